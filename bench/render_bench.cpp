// The world frame on the headless GL context: a radius-40 map from the
// server's generator with six players, roads crossing rivers on bridges,
// settlers and donkeys, drawn at hex sizes 28 and 48 into a 1280 × 800 world
// buffer with full detail, a storm at night, rain and the day/night pass.
// Prints per frame the CPU time our code spends recording, GL draw calls and
// vertices, the submission (on llvmpipe including the driver's vertex work)
// and the whole frame with glFinish.
//
//   render_bench [--frames N] [--shots DIR]
//
// With --shots it also writes screenshots: near and far, day and night, a
// storm, and a river with a bridge.

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/render/atmosphere.h"
#include "client/render/primitives.h"
#include "client/render/sprites.h"
#include "client/render/world.h"
#include "platform/asset_store.h"
#include "platform/gl_device.h"
#include "platform/headless.h"
#include "platform/png.h"
#include "server/world/world_gen.h"

platform::EmbeddedFiles kolta_assets_render_bench_art();

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Times of the fixed clock: a storm at night, a clear noon, a clear midnight
// and a storm at dusk.
constexpr double kStormNight = 600.9, kNoon = 150, kMidnight = 0, kStormDusk = 2046.3;

struct BenchWorld {
  state::Game g;
  hexmap::Hex firstBridge{};
  bool hasBridge = false;

  BenchWorld() {
    std::vector<server::Seat> seats;
    for (int i = 0; i < 6; ++i)
      seats.push_back({"p" + std::to_string(i + 1), "Player " + std::to_string(i + 1), i, i > 0});
    server::World w = server::GenerateWorld(7, seats, "bench", 40);
    addRoads(w);
    addFigures(w);
    g.ApplySnapshot(server::Snapshot(w, "p1"));
    addDonkeys();
  }

  // From every headquarters a road runs out in three directions to the map's
  // edge; where it meets water it crosses on a bridge.
  void addRoads(server::World& w) {
    for (const auto& [id, b] : w.Buildings) {
      if (b.Type != "Headquarters") continue;
      for (int d : {0, 2, 4}) {
        std::vector<hexmap::Hex> path;
        for (hexmap::Hex h = b.Hex.Neighbor(d); w.InMap(h); h = h.Neighbor(d)) {
          const protocol::Tile* t = w.TileAt(h);
          if (!t || w.BuildingAt(h)) break;
          path.push_back(h);
          if (t->Terrain.Name == "Water") {
            w.Bridges.push_back(h);
            if (!hasBridge) firstBridge = h, hasBridge = true;
          }
        }
        if (path.size() > 1) w.Roads[b.OwnerID].push_back(path);
      }
    }
  }

  // Forty settlers around each headquarters.
  void addFigures(server::World& w) {
    std::vector<protocol::Building> hqs;
    for (const auto& [id, b] : w.Buildings)
      if (b.Type == "Headquarters") hqs.push_back(b);
    for (const protocol::Building& hq : hqs) {
      for (int i = 0; i < 40; ++i) {
        protocol::Settler s;
        s.ID = w.NewId('s');
        s.OwnerID = hq.OwnerID;
        s.Role = i % 3 ? "Carrier" : "Builder";
        s.Hex = {hq.Hex.Q + (i % 9) - 4, hq.Hex.R + (i / 9) - 2};
        if (i % 4 == 0) s.Carrying = types::ResourceType("Planks");
        w.Settlers[s.ID] = s;
      }
    }
  }

  // A donkey on every fifth hex of the first roads.
  void addDonkeys() {
    int n = 0;
    for (const auto& [owner, paths] : g.Roads)
      for (const auto& path : paths)
        for (size_t i = 2; i < path.size(); i += 5) {
          protocol::Donkey d;
          d.ID = "d" + std::to_string(++n);
          d.OwnerID = owner;
          d.Hex = path[i];
          d.Cargo = {types::ResourceType("Stone")};
          g.Donkeys[d.ID] = d;
        }
  }
};

struct Figures {
  double cpuMs = 0, submitMs = 0, frameMs = 0;
  double calls = 0, verts = 0;
};

class Bench {
 public:
  explicit Bench(const platform::AssetStore& assets)
      : sprites_(render::GenerateSprites(assets)),
        buf_(platform::Image::New(1280, 800)),
        screen_(platform::Image::New(1280, 800)) {
    cam_.SetScreen(1280, 800);
  }

  void Frame(double hexSize, double t, double panX = 0) {
    cam_.HexSize = hexSize;
    cam_.OffsetX = panX;
    cam_.ClampToMap(world_.g.MapRadius);
    world_.g.AnimTime = t;
    buf_.Fill({18, 22, 28, 255});
    render::DrawWorld(buf_, world_.g, cam_, sprites_, cam_.HexAtPixel(640, 400), true, false);
    render::DrawRain(buf_, t);
    sky_.Draw(screen_, buf_, t);
  }

  Figures Measure(double hexSize, int frames) {
    auto& dev = platform::detail::Dev();
    Frame(hexSize, kStormNight);  // warm caches, shaders and the atlas
    dev.Flush();
    glFinish();
    Figures f;
    for (int i = 0; i < frames; ++i) {
      const int c0 = dev.Stats().drawCalls, v0 = dev.Stats().vertices;
      const auto t0 = Clock::now();
      // A slow pan and running clocks: every frame differs like in play.
      Frame(hexSize, kStormNight + i / 30.0, -2.0 * i);
      const auto t1 = Clock::now();
      dev.Flush();
      const auto t2 = Clock::now();
      glFinish();
      const auto t3 = Clock::now();
      f.cpuMs += ms(t1 - t0);
      f.submitMs += ms(t2 - t1);
      f.frameMs += ms(t3 - t0);
      f.calls += dev.Stats().drawCalls - c0;
      f.verts += dev.Stats().vertices - v0;
    }
    for (double* v : {&f.cpuMs, &f.submitMs, &f.frameMs, &f.calls, &f.verts}) *v /= frames;
    return f;
  }

  // The day/night pass alone: one full-screen shader pass, whole with glFinish.
  double SkyPassMs(int frames) {
    auto& dev = platform::detail::Dev();
    dev.Flush();
    glFinish();
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
      sky_.Draw(screen_, buf_, kStormNight + i / 30.0);
      dev.Flush();
      glFinish();
    }
    return ms(Clock::now() - t0) / frames;
  }

  bool Shot(const std::string& path, double hexSize, double t, hexmap::Hex centre = {}) {
    const hexmap::Point p = hexmap::Layout{hexSize, 0, 0}.ToPixel(centre);
    cam_.HexSize = hexSize;
    cam_.OffsetX = -p.X;
    cam_.OffsetY = -p.Y;
    world_.g.AnimTime = t;
    buf_.Fill({18, 22, 28, 255});
    render::DrawWorld(buf_, world_.g, cam_, sprites_, centre, false, false);
    render::DrawRain(buf_, t);
    sky_.Draw(screen_, buf_, t);
    const auto px = platform::Unpremultiply(1280, 800, screen_.ReadPixels());
    if (auto r = platform::WriteFile(path, platform::EncodePNG(px)); !r) {
      std::fprintf(stderr, "render_bench: %s: %s\n", path.c_str(), r.error().message.c_str());
      return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
  }

  const BenchWorld& World() const { return world_; }

 private:
  BenchWorld world_;
  render::Sprites sprites_;
  render::Camera cam_;
  render::Atmosphere sky_;
  platform::Image buf_, screen_;
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 40;
  std::string shots;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
      frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc)
      shots = argv[++i];
    else {
      std::fprintf(stderr, "usage: render_bench [--frames N] [--shots DIR]\n");
      return 2;
    }
  }
  auto gl = platform::HeadlessGL::Create();
  if (!gl) {
    std::fprintf(stderr, "render_bench: %s\n", gl.error().message.c_str());
    return 1;
  }
  platform::AssetStore assets;
  assets.Mount(kolta_assets_render_bench_art());
  render::SetReducedDetail(false);
  render::SetWeatherEnabled(true);
  Bench bench(assets);
  const state::Game& g = bench.World().g;
  std::printf(
      "world: radius %d, %zu tiles, %zu buildings, %zu settlers, %zu donkeys, %zu bridges\n",
      g.MapRadius, g.Tiles.size(), g.Buildings.size(), g.Settlers.size(), g.Donkeys.size(),
      g.Bridges.size());
  std::printf("storm %.2f, nightness %.2f\n", render::WeatherIntensity(kStormNight),
              render::Nightness(kStormNight));
  for (double hs : {28.0, 48.0}) {
    const Figures f = bench.Measure(hs, frames);
    std::printf(
        "HexSize %.0f: %.2f ms CPU in our code, %.0f GL draw calls, %.0f vertices, "
        "%.2f ms submission, %.2f ms whole frame with glFinish\n",
        hs, f.cpuMs, f.calls, f.verts, f.submitMs, f.frameMs);
  }
  std::printf("of which the day/night pass alone: %.2f ms\n", bench.SkyPassMs(frames));
  if (!shots.empty()) {
    const hexmap::Hex river = bench.World().firstBridge;
    bool ok = bench.Shot(shots + "/near_day.png", 56, kNoon) &&
              bench.Shot(shots + "/far_day.png", 12, kNoon) &&
              bench.Shot(shots + "/mid_night.png", 34, kMidnight) &&
              bench.Shot(shots + "/storm.png", 34, kStormDusk) &&
              bench.Shot(shots + "/river_bridge.png", 48, kNoon + 5, river);
    if (!ok) return 1;
  }
  return 0;
}
