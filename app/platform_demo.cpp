// kolta-platform-demo: a window that shows what the 2D framework draws —
// anti-aliased shapes, text in both weights and the block font, a shader
// rectangle and a scaled, rotated, tinted picture. With --screenshot PATH it
// saves the third second's frame as PNG and quits, for looking at it under Xvfb.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/asset_store.h"
#include "platform/debug_font.h"
#include "platform/game_loop.h"
#include "platform/png.h"
#include "platform/shader.h"
#include "platform/text.h"
#include "platform/vector.h"

// Shows a set of drawing features in one animated window, which makes it a quick visual check of
// the platform library. The loop calls Update for input, timing and first-time loading, and Draw
// paints the whole picture anew from the tick count. The two talk through flags: Update asks for a
// screenshot, Draw takes it because only Draw has the screen, and the next Update ends a run
// started for a screenshot. Loading must come before drawing, so Draw paints nothing until setUp
// has run.
platform::EmbeddedFiles kolta_assets_demo_fonts();
platform::EmbeddedFiles kolta_assets_demo_art();

namespace {

using namespace platform;

// The product of sine and cosine stays within -1 to 1, so w runs from 0 to 1 and mix never leaves
// the range between the two blues.
constexpr const char* kSkyShader = R"(
uniform float Time;
vec4 Fragment(vec2 dst, vec2 src, vec4 color) {
  float w = 0.5 + 0.5 * sin(src.x * 0.05 + Time * 2.0) * cos(src.y * 0.07 - Time);
  vec3 deep = vec3(0.10, 0.28, 0.45), light = vec3(0.35, 0.65, 0.85);
  return vec4(mix(deep, light, w), 1.0) * color;
}
)";

class Demo final : public Game {
 public:
  explicit Demo(std::string screenshot) : screenshot_(std::move(screenshot)) {
    assets_.Mount(kolta_assets_demo_fonts());
    assets_.Mount(kolta_assets_demo_art());
  }

  UpdateResult Update(Runtime& rt) override {
    // Runs once, on the first tick.
    if (!ready_) setUp();
    ++ticks_;
    fps_ = rt.ActualFPS();
    if (rt.Input().KeyPressed(Key::Escape)) return UpdateResult::Terminate;
    if (rt.Input().KeyPressed(Key::F12)) wantShot_ = true;
    // Equality, not "at least", makes this a single request. Draw counts 30 ticks as a second, so
    // tick 90 is its t = 3.0.
    if (!screenshot_.empty() && ticks_ == 90) wantShot_ = true;
    // Set by Draw once the picture has been handled, so the run ends one update after the
    // screenshot, not in the middle of a frame.
    if (done_) return UpdateResult::Terminate;
    return UpdateResult::Continue;
  }

  void Draw(Image& screen) override {
    if (!ready_) return;
    const float t = ticks_ / 30.0f;
    screen.Fill({24, 28, 36, 255});
    if (shader_.Valid()) {
      DrawShaderOptions o;
      // The key has to match the uniform's name in kSkyShader, or the waves get no time to move
      // by.
      o.uniforms = {{"Time", {t}}};
      o.geom.Translate(40, 40);
      DrawRectShader(screen, 360, 220, shader_, o);
    }
    // A small hex field of the grass texture with outlines.
    if (grass_.Valid()) {
      for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 4; ++q) {
          DrawImageOptions o;
          o.geom.Scale(0.5, 0.5);
          // Odd rows shift by 30, half the column step of 60, which makes the hexes interlock. Row
          // 1, column 0 lands at (490, 92).
          o.geom.Translate(460 + q * 60 + (r % 2) * 30, 40 + r * 52);
          o.filter = Filter::Linear;
          screen.DrawImage(grass_, o);
        }
    }
    // Anti-aliased shapes: circles, a star, strokes of many widths.
    for (int i = 0; i < 12; ++i) {
      // 0.5236 is a twelfth of a full turn in radians, so the twelve circles are spread evenly
      // around the ring.
      const float a = t + i * 0.5236f;
      // The colour sums must fit in a byte: at i = 11 red is 230 and green is 68. More circles
      // would need smaller steps.
      FillCircle(screen, 160 + 90 * std::cos(a), 420 + 90 * std::sin(a), 14,
                 {uint8_t(120 + i * 10), uint8_t(200 - i * 12), 90, 255});
    }
    Path star;
    for (int i = 0; i < 10; ++i) {
      // Ten points, a tenth of a turn apart, alternate between the outer radius 70 and the inner
      // 28. The start at minus a quarter turn puts the first tip straight up, at (160, 350) when t
      // is 0.
      const float r = i % 2 ? 28 : 70, a = -1.5708f + i * 0.6283f + t * 0.3f;
      if (i == 0)
        star.MoveTo(160 + r * std::cos(a), 420 + r * std::sin(a));
      else
        star.LineTo(160 + r * std::cos(a), 420 + r * std::sin(a));
    }
    // Joins the last inner point to the first tip; without it the outline would lack its tenth
    // edge.
    star.Close();
    FillPath(screen, star, {250, 220, 90, 255});
    StrokePath(screen, star, 2, {120, 80, 20, 255});
    for (int i = 0; i < 8; ++i)
      StrokeLine(screen, 320, 330 + i * 22, 560, 300 + i * 30, 0.5f + i, {235, 240, 245, 255});
    StrokeCircle(screen, 160, 420, 110, 3, {90, 110, 130, 255});
    FillRect(screen, 600, 320, 120, 80, {60, 90, 130, 220}, false);
    StrokeRect(screen, 600, 320, 120, 80, 1.5f, {90, 110, 130, 255});
    // A glow: channels above alpha lighten what lies below.
    FillCircle(screen, 660, 360, 30, {90, 70, 20, 0});

    // The castle picture, scaled, rotated and tinted.
    if (hq_.Valid()) {
      DrawImageOptions o;
      // The order of these steps matters. Moving the picture's middle to the origin first makes it
      // turn and grow about its own centre, which the last step places at (900, 200).
      o.geom.Translate(-hq_.Width() / 2.0, -hq_.Height() / 2.0);
      o.geom.Rotate(std::sin(t) * 0.3);
      o.geom.Scale(1.2, 1.2);
      o.geom.Translate(900, 200);
      o.filter = Filter::Linear;
      o.colorScale = {1.0f, 0.85f, 0.75f, 1.0f};
      screen.DrawImage(hq_, o);
      DrawImageOptions s;
      s.geom.Scale(1.5, 1.5);
      s.geom.Translate(1080, 140);
      s.filter = Filter::Linear;
      screen.DrawImage(settler_, s);
    }

    TextOptions to;
    to.geom.Translate(40, 600);
    to.colorScale = ColorScale::FromColor({235, 240, 245, 255});
    if (title_) title_->Draw(screen, "Kolta2D – Siedler, Sägewerk, Bäckerei", to);
    // Start from a fresh transform, since Translate adds to what is there: the second line would
    // otherwise land at (80, 1250).
    to.geom = GeoM{};
    to.geom.Translate(40, 650);
    to.colorScale = ColorScale::FromColor({250, 220, 90, 255});
    if (body_)
      body_->Draw(screen, "Regular text at 18 px: lumberjacks, sawmills, farms and mills.", to);
    FillRect(screen, 34, 700, 420, 60, {0, 0, 0, 165}, false);
    DebugPrint(screen, "Block text: 6 px advance, 16 px lines.\nUmlaute: ÄÖÜ äöü ß  Ж→box", 40,
               706);
    char fps[64];
    std::snprintf(fps, sizeof fps, "FPS %.0f", fps_);
    DebugPrint(screen, fps, screen.Width() - 80, 8);

    // Stays last in Draw so that the saved picture holds everything painted above.
    if (wantShot_) {
      wantShot_ = false;
      auto px = Unpremultiply(screen.Width(), screen.Height(), screen.ReadPixels());
      // Byte 3 of each four is alpha; setting it to 255 makes the saved picture fully opaque.
      for (size_t i = 3; i < px.rgba.size(); i += 4) px.rgba[i] = 255;
      const std::string path = screenshot_.empty() ? "kolta-demo.png" : screenshot_;
      auto w = WriteFile(path, EncodePNG(px));
      std::printf("%s\n", w ? ("screenshot: " + path).c_str() : w.error().message.c_str());
      // A failed write ends the run as well, after printing its error, so a scripted run does not
      // hang. F12 without a path leaves the window open.
      if (!screenshot_.empty()) done_ = true;
    }
  }

  ScreenSize Layout(int w, int h) override { return {w, h}; }

 private:
  void setUp() {
    // Set before loading, so a resource that fails is not tried again on every tick.
    ready_ = true;
    auto shader = Shader::Compile(kSkyShader);
    if (shader)
      shader_ = *shader;
    else
      std::fprintf(stderr, "demo: %s\n", shader.error().message.c_str());
    auto reg = assets_.Read("fonts/DejaVuSans.ttf");
    auto bold = assets_.Read("fonts/DejaVuSans-Bold.ttf");
    // Both weights must load and parse before either face is made; otherwise title_ and body_ stay
    // null and Draw leaves those lines out.
    if (reg && bold) {
      auto r = FontData::Parse(*reg);
      auto b = FontData::Parse(*bold);
      if (r && b) {
        if (auto f = Face::New(*b, 40)) title_ = *f;
        if (auto f = Face::New(*r, 18)) body_ = *f;
      }
    }
    // A file that cannot be read or decoded becomes an empty Image instead of an error.
    auto load = [&](const char* path) {
      auto bytes = assets_.Read(path);
      if (!bytes) return Image();
      auto img = LoadImage(*bytes);
      return img ? *img : Image();
    };
    hq_ = load("objects/hq.png");
    settler_ = load("objects/settler2.png");
    grass_ = load("tiles/grass_05.png");
  }

  AssetStore assets_;
  std::string screenshot_;
  bool ready_ = false, wantShot_ = false, done_ = false;
  // Counts updates, not frames, so the animation's speed does not depend on how often Draw is
  // called.
  int ticks_ = 0;
  double fps_ = 0;
  Shader shader_;
  std::shared_ptr<Face> title_, body_;
  Image hq_, settler_, grass_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string shot;
  for (int i = 1; i < argc; ++i) {
    // A trailing --screenshot without a path fails this test and gets the usage text.
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      shot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--screenshot PATH]\n", argv[0]);
      return 2;
    }
  }
  Demo demo(shot);
  platform::RunOptions o;
  o.title = "Kolta2D platform demo";
  auto r = platform::RunGame(demo, o);
  if (!r) {
    std::fprintf(stderr, "demo error: %s\n", r.error().message.c_str());
    return 1;
  }
  return 0;
}
