// Frame workload of the 2D framework on the headless GL context: a 1280 × 800
// target with 20 000 anti-aliased shapes, 2 000 sprite draws from 20 pictures
// and 300 text runs. Reports GL draw calls and vertices per frame, the CPU time
// our code spends recording, the submission (buffer upload and draw calls; on
// llvmpipe this includes the driver's vertex work, which runs in the calling
// thread) and the whole frame with glFinish.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/asset_store.h"
#include "platform/debug_font.h"
#include "platform/gl_device.h"
#include "platform/headless.h"
#include "platform/text.h"
#include "platform/vector.h"

// Declared outside the unnamed namespace below: in there the name would get internal linkage and
// no longer refer to the function defined elsewhere.
platform::EmbeddedFiles kolta_assets_platform();

namespace {

using namespace platform;

// Holds what the frames draw with. Everything is built once in the constructor, so pixel
// generation and font parsing stay out of the timed loop.
struct Scene {
  Image target = Image::New(1280, 800);
  std::vector<Image> sprites;
  std::shared_ptr<Face> face;

  Scene() {
    // Sizes run from 24 × 32 for the first picture to 81 × 70 for the last, so the pictures all
    // differ in size.
    for (int i = 0; i < 20; ++i) {
      const int w = 24 + i * 3, h = 32 + i * 2;
      std::vector<uint8_t> px(size_t(w) * h * 4);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          uint8_t* p = &px[(size_t(y) * w + x) * 4];
          p[0] = uint8_t(x * 255 / w), p[1] = uint8_t(y * 255 / h), p[2] = uint8_t(i * 12);
          // Opaque within w / 2 of the middle, transparent outside. For w = 24 and h = 32 the
          // limit is 144: pixel (12, 16) is at distance 0 and opaque, pixel (0, 16) is at exactly
          // 144 and transparent.
          p[3] = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < w * w / 4 ? 255 : 0;
        }
      sprites.push_back(Image::FromPixels(w, h, px));
    }
    AssetStore store(kolta_assets_platform());
    auto font = FontData::Parse(*store.Read("fonts/DejaVuSansMono.ttf"));
    face = *Face::New(*font, 16);
  }

  // The picture depends on `frame` alone. It moves shapes and sprites right by a pixel per frame,
  // wrapping round, while the number of draws stays the same, so frames differ but remain
  // comparable.
  void Record(int frame) {
    target.Fill({30, 40, 50, 255});
    for (int i = 0; i < 20000; ++i) {
      const float x = float((i * 37 + frame) % 1280), y = float((i * 53) % 800);
      const Color c{uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29), 255};
      // The kinds alternate, 5000 of each, so no two neighbouring shapes are of the same kind.
      switch (i % 4) {
        case 0:
          FillCircle(target, x, y, 3 + i % 7, c);
          break;
        case 1:
          FillRect(target, x, y, 8, 5 + i % 9, c);
          break;
        case 2:
          StrokeLine(target, x, y, x + 14, y + 9, 1.5f, c);
          break;
        default:
          StrokeCircle(target, x, y, 6, 1, c);
          break;
      }
    }
    for (int i = 0; i < 2000; ++i) {
      DrawImageOptions o;
      o.geom.Translate((i * 61 + frame) % 1240, (i * 29) % 760);
      o.filter = Filter::Linear;
      // Neighbouring draws use different pictures; picture 0 returns only at draw 20.
      target.DrawImage(sprites[size_t(i) % sprites.size()], o);
    }
    for (int i = 0; i < 300; ++i) {
      TextOptions o;
      o.geom.Translate((i * 97) % 1100, (i * 31) % 780);
      face->Draw(target, "Holzfäller 12  Bretter 7", o);
    }
  }
};

void BM_Frame(benchmark::State& state) {
  auto gl = HeadlessGL::Create();
  if (!gl) {
    state.SkipWithError(gl.error().message.c_str());
    return;
  }
  {
    // The inner block destroys the scene, with its images and face, while `gl` still exists.
    Scene scene;
    scene.Record(0);  // warm the glyph cache and the atlas
    // Submits and finishes the warm-up frame so that none of its work falls into the first
    // measured one.
    detail::Dev().Flush();
    glFinish();
    auto& stats = detail::Dev().Stats();
    int frame = 0;
    double recordMs = 0, cpuMs = 0, fullMs = 0;
    int calls = 0, verts = 0, frames = 0;
    for (auto _ : state) {
      // The counters run on from frame to frame, so a frame's share is the difference from these
      // starting values.
      const int c0 = stats.drawCalls, v0 = stats.vertices;
      const auto t0 = std::chrono::steady_clock::now();
      scene.Record(++frame);
      const auto tr = std::chrono::steady_clock::now();
      detail::Dev().Flush();
      const auto t1 = std::chrono::steady_clock::now();
      // Waits until GL has completed the frame, so t2 - t0 includes the rasterising that may still
      // be going on at t1.
      glFinish();
      const auto t2 = std::chrono::steady_clock::now();
      recordMs += std::chrono::duration<double, std::milli>(tr - t0).count();
      cpuMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
      fullMs += std::chrono::duration<double, std::milli>(t2 - t0).count();
      calls += stats.drawCalls - c0;
      verts += stats.vertices - v0;
      ++frames;
    }
    state.counters["draw_calls"] = double(calls) / frames;
    state.counters["vertices"] = double(verts) / frames;
    state.counters["record_ms"] = recordMs / frames;
    state.counters["cpu_ms"] = cpuMs / frames;
    state.counters["frame_ms"] = fullMs / frames;
    // The library may call the function several times with growing iteration counts, and each call
    // prints its own line.
    std::printf(
        "per frame: %.0f GL draw calls, %.0f vertices, %.2f ms recording, %.2f ms "
        "recording+submission, %.2f ms with glFinish\n",
        double(calls) / frames, double(verts) / frames, recordMs / frames, cpuMs / frames,
        fullMs / frames);
  }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
