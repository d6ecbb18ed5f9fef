// The world frame on the headless GL context: a radius-40 map from the
// server's generator with six players, roads crossing rivers on bridges,
// settlers and donkeys, drawn at hex sizes 28 and 48 onto a 1280 × 800 screen
// with full detail, a storm at night, rain and darkened edges; and
// a village of every building kind, sites among them, at hex size 48.
// Prints per frame the CPU time our code spends recording, GL draw calls and
// vertices, the submission (on llvmpipe including the driver's vertex work)
// and the whole frame with glFinish. Then the HUD with the minimap over that
// world: its GL draw calls and the CPU time of our code per frame, with the
// minimap's terrain picture made once beforehand.
//
// Then the busy world (bench/busy_world.h) at night in a storm, at hex size
// 28 and at the widest zoom, with the same figures; and the build help over
// it, with the own territory grown to the middle of the map: the CPU time of
// working out and recording the marks of a farm per frame, once with the
// world changing every frame (every mark worked out again) and once with it
// standing still (the kept marks drawn).
//
//   render_bench [--frames N] [--shots DIR] [--busy]
//
// With --shots it also writes screenshots: near and far, day and night, a
// storm, a river with a bridge, the village by day and at night, a gallery
// of every building kind, animal and donkey by day and at night, and the
// busy world at four zoom levels, the widest included, by day, at night and in
// the rain. --busy
// measures and shoots the busy world only.

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "client/render/atmosphere.h"
#include "client/render/ground_overlays.h"
#include "client/render/primitives.h"
#include "client/render/sprites.h"
#include "client/render/world.h"
#include "client/scene/build_help.h"
#include "client/scene/hud.h"
#include "platform/asset_store.h"
#include "platform/gl_device.h"
#include "platform/headless.h"
#include "platform/png.h"
#include "server/world/world_gen.h"

#include "busy_world.h"

platform::EmbeddedFiles kolta_assets_render_bench_art();
platform::EmbeddedFiles kolta_assets_render_bench_fonts();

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
  hexmap::Hex village{};
  protocol::WorldSnapshot snapshot;

  BenchWorld() {
    std::vector<server::Seat> seats;
    for (int i = 0; i < 6; ++i)
      seats.push_back({"p" + std::to_string(i + 1), "Player " + std::to_string(i + 1), i, i > 0});
    server::World w = server::GenerateWorld(7, seats, "bench", 40);
    addRoads(w);
    addVillage(w);
    addFigures(w);
    snapshot = server::Snapshot(w, "p1");
    g.ApplySnapshot(snapshot);
    addDonkeys();
  }

  // Sets the game clock, which drives the day and the lights in windows, to
  // t seconds. Deltas only move it forward; going back replays the snapshot.
  void SetGameTime(double t) {
    const auto tick = int64_t(t * g.TickHz);
    if (double(tick) >= g.EstTick()) {
      protocol::StateDelta d;
      d.Tick = tick;
      g.ApplyDelta(d);
      return;
    }
    snapshot.Tick = tick;
    g.ApplySnapshot(snapshot);
    addDonkeys();
    // A name far wider than the player list, as another player may choose.
    g.Players["p4"].Name = "Wilhelmina Augusta von Hohenzollern-Sigmaringen und Veringen";
    g.Players["p1"].LaborShortage = true;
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

  // Around the first player's headquarters a village of every kind: most
  // finished, occupied and stocked, some still building sites with materials
  // on them, and a second mill away from (or beside) water so that both mill
  // pictures show.
  void addVillage(server::World& w) {
    const protocol::Building* hq = w.HeadquartersOf("p1");
    if (!hq) return;
    village = hq->Hex;
    std::vector<types::BuildingType> kinds(types::AllBuildings().begin(),
                                           types::AllBuildings().end());
    for (const char* again : {"Mill", "Bakery", "SmallHouse", "Farm", "Sawmill"})
      kinds.emplace_back(again);
    int n = 0;
    for (const types::BuildingType& kind : kinds) {
      if (kind == "Headquarters" || kind == "Bridge") continue;
      const auto spot = freeSpot(w, kind, hq->Hex);
      if (!spot) continue;
      protocol::Building b;
      b.ID = w.NewId('b');
      b.OwnerID = "p1";
      b.Type = kind;
      b.Hex = *spot;
      b.Occupied = kind.Props().NeedsWorker;
      const int k = n++;
      b.Construction = k % 5 == 4 ? 20 * (k % 3) + 15 : 100;
      b.Priority = k % 10 == 4;
      if (!b.Done()) b.Build = {k % 4, 3, 2, 1};
      b.Output = k % 4;
      b.Input = kind.Props().ConsumeAmount * (k % 3);
      b.Food = k % 3;
      w.Buildings[b.ID] = b;
      for (hexmap::Hex h : b.Footprint()) w.Covered[h] = b.ID;
    }
  }

  // The nearest hex to `near` where a building of `kind` fits on dry land
  // with a free ring around it.
  static std::optional<hexmap::Hex> freeSpot(const server::World& w,
                                             const types::BuildingType& kind, hexmap::Hex near) {
    for (int radius = 2; radius < 9; ++radius)
      for (int dq = -radius; dq <= radius; ++dq)
        for (int dr = -radius; dr <= radius; ++dr) {
          const hexmap::Hex h{near.Q + dq, near.R + dr};
          if (h.Distance(near) != radius) continue;
          bool ok = true;
          for (hexmap::Hex f : protocol::Footprint(kind, h)) {
            const protocol::Tile* t = w.TileAt(f);
            ok = ok && t && t->Terrain.Name != "Water" && t->Terrain.Name != "Mountains" &&
                 t->Terrain.Name != "HighMountains" && !w.IsBridge(f);
            for (int d = 0; d < 6 && ok; ++d) ok = !w.Covered.count(f.Neighbor(d));
            ok = ok && !w.Covered.count(f);
            for (const auto& [owner, paths] : w.Roads)
              for (const auto& path : paths)
                ok = ok && std::find(path.begin(), path.end(), f) == path.end();
          }
          if (ok) return h;
        }
    return std::nullopt;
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
          // Appended rather than concatenated: GCC 12 warns wrongly about
          // the temporary string of `"d" + ...` here (-Wrestrict).
          d.ID = "d";
          d.ID += std::to_string(++n);
          d.OwnerID = owner;
          d.Hex = path[i];
          d.Cargo = {types::ResourceType("Stone")};
          g.Donkeys[d.ID] = d;
        }
  }
};

// Every building kind on a meadow, finished and busy, a second mill beside a
// pond, three building sites, and walking and idle animals and donkeys: the
// picture to look at when the drawing of one kind changes.
state::Game GalleryWorld() {
  state::Game g;
  g.Players["p1"].Color = 0;
  for (int r = -5; r <= 5; ++r)
    for (int q = -12; q <= 12; ++q) g.SetTile({q, r}, types::Terrain{"Meadow"});
  std::vector<hexmap::Hex> slots;
  for (int r = -3; r <= 3; r += 2)
    for (int k = 0; k < 7; ++k) slots.push_back({-6 + 2 * k - (r + 1) / 2, r});
  size_t next = 0;
  auto add = [&](const std::string& kind, int construction) {
    protocol::Building b;
    b.ID = "g" + std::to_string(next);
    b.OwnerID = "p1";
    b.Type = types::BuildingType(kind);
    b.Hex = slots[next++];
    b.Construction = construction;
    const types::BuildingProps& p = b.Type.Props();
    b.Occupied = p.NeedsWorker;
    b.Input = p.ConsumeAmount;
    b.Output = int(next % 5);
    b.Food = int(next % 4);
    if (construction == 45) b.Build = {3, 4, 2, 5, 6}, b.Priority = true;
    g.Buildings[b.ID] = b;
    return b.Hex;
  };
  for (const types::BuildingType& kind : types::AllBuildings())
    if (kind.Props().Footprint == 1 && kind != "Bridge") add(kind.Name, 100);
  g.SetTile(add("Mill", 100).Add({1, 0}), types::Terrain{"Water"});
  for (int c : {0, 45, 90}) add("Bakery", c);
  const char* kinds[] = {"deer", "hare", "boar", "deer"};
  for (int i = 0; i < 4; ++i) {
    const hexmap::Hex h = slots[next++];
    const std::string id = "a" + std::to_string(i);
    g.Animals[id] = {id, h, kinds[i]};
    // A walk that has not begun yet: the animal stands at its start, stepping.
    if (i < 3) g.Movements[id] = {h, h.Add({i % 2 ? -1 : 1, 0}), 1 << 30, int64_t(1) << 31};
  }
  std::vector<types::ResourceType> cargo;
  for (const char* r : {"Wood", "Planks", "Stone", "Grain", "Flour", "Bread"})
    cargo.emplace_back(r);
  for (int i = 0; next < slots.size(); ++i) {
    const hexmap::Hex h = slots[next++];
    const std::string id = "d" + std::to_string(i);
    g.Donkeys[id] = {id, "p1", h, {cargo.begin(), cargo.begin() + 2 + 4 * (i % 2)}};
    if (i % 2) g.Movements[id] = {h, h.Add({-1, 0}), 1 << 30, int64_t(1) << 31};
  }
  return g;
}

struct Figures {
  double cpuMs = 0, submitMs = 0, frameMs = 0;
  // The processor time of the whole process over the frame, the driver's
  // rasterising threads included: on a machine shared with other work it
  // says more about the cost of a frame than the wall clock does.
  double processMs = 0;
  // The recording thread's own processor time over our code: what the wall
  // clock says less the time other programs had the processor.
  double threadMs = 0;
  double calls = 0, verts = 0;
  // Tiles of the kept ground painted per frame.
  double tilesPainted = 0;
};

double clockMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
double processNowMs() {
  return clockMs(CLOCK_PROCESS_CPUTIME_ID);
}
double threadNowMs() {
  return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

class Bench {
 public:
  explicit Bench(const platform::AssetStore& assets)
      : sprites_(render::GenerateSprites(assets)), screen_(platform::Image::New(1280, 800)) {
    cam_.SetScreen(1280, 800);
  }

  void Frame(double hexSize, double t, double panX, hexmap::Hex centre) {
    FrameOf(world_, hexSize, t, panX, centre);
  }

  template <typename World>
  void FrameOf(World& w, double hexSize, double t, double panX, hexmap::Hex centre) {
    const hexmap::Point p = hexmap::Layout{hexSize, 0, 0}.ToPixel(centre);
    cam_.HexSize = hexSize;
    cam_.OffsetX = panX - p.X;
    cam_.OffsetY = -p.Y;
    cam_.ClampToMap(w.g.MapRadius);
    w.g.AnimTime = t;
    w.SetGameTime(t);
    DrawFrame(w.g, t, cam_.HexAtPixel(640, 400), true);
  }

  // The world as the game draws it: in the light of the hour with darker
  // edges, rained on.
  void DrawFrame(const state::Game& g, double t, hexmap::Hex hover, bool hasHover) {
    const bool weather = renderer_.Fx.Weather;
    platform::Image lit = render::Lit(screen_, t, weather);
    lit.Fill({18, 22, 28, 255});
    renderer_.DrawWorld(lit, g, cam_, sprites_, hover, hasHover, false);
    render::DrawRain(lit, t, weather);
  }

  // The effect switches every frame is drawn with.
  render::Effects& Fx() { return renderer_.Fx; }
  render::Renderer& Renderer() { return renderer_; }

  Figures Measure(double hexSize, int frames, hexmap::Hex centre = {}) {
    return MeasureOf(world_, hexSize, frames, centre);
  }

  template <typename World>
  Figures MeasureOf(World& w, double hexSize, int frames, hexmap::Hex centre) {
    auto& dev = platform::detail::Dev();
    // Warm caches, shaders and the atlas; the second frame at the same size
    // paints the kept ground, as the game's second frame after a zoom does.
    FrameOf(w, hexSize, kStormNight, 0, centre);
    FrameOf(w, hexSize, kStormNight, 0, centre);
    dev.Flush();
    glFinish();
    Figures f;
    const int painted0 = renderer_.Cache().TilesPainted();
    for (int i = 0; i < frames; ++i) {
      const int c0 = dev.Stats().drawCalls, v0 = dev.Stats().vertices;
      const double s0 = dev.Stats().submitMs, sth0 = dev.Stats().submitThreadMs;
      const double p0 = processNowMs(), th0 = threadNowMs();
      const auto t0 = Clock::now();
      // A slow pan and running clocks: every frame differs like in play.
      FrameOf(w, hexSize, kStormNight + i / 30.0, -2.0 * i, centre);
      const auto t1 = Clock::now();
      // The world hands parts of the frame to the driver while it records;
      // that time is the driver's, counted with the submission.
      const double handedOver = dev.Stats().submitMs - s0;
      f.threadMs += threadNowMs() - th0 - (dev.Stats().submitThreadMs - sth0);
      dev.Flush();
      const auto t2 = Clock::now();
      glFinish();
      const auto t3 = Clock::now();
      f.cpuMs += ms(t1 - t0) - handedOver;
      f.submitMs += ms(t2 - t1) + handedOver;
      f.frameMs += ms(t3 - t0);
      f.processMs += processNowMs() - p0;
      f.calls += dev.Stats().drawCalls - c0;
      f.verts += dev.Stats().vertices - v0;
    }
    f.tilesPainted = renderer_.Cache().TilesPainted() - painted0;
    for (double* v : {&f.cpuMs, &f.threadMs, &f.submitMs, &f.frameMs, &f.processMs, &f.calls,
                      &f.verts, &f.tilesPainted})
      *v /= frames;
    return f;
  }

  bool Shot(const std::string& path, double hexSize, double t, hexmap::Hex centre = {}) {
    world_.g.AnimTime = t;
    world_.SetGameTime(t);
    return ShotOf(world_.g, path, hexSize, t, centre);
  }

  bool BusyShot(const std::string& path, double hexSize, double t) {
    busy_.g.AnimTime = t;
    busy_.SetGameTime(t);
    return ShotOf(busy_.g, path, hexSize, t, busy_.centre);
  }

  Figures MeasureBusy(double hexSize, int frames) {
    return MeasureOf(busy_, hexSize, frames, busy_.centre);
  }

  // The busy world with parts taken away, to see where a frame goes.
  struct Part {
    state::Game g;
    void SetGameTime(double t) {
      protocol::StateDelta d;
      d.Tick = int64_t(t * g.TickHz);
      g.ApplyDelta(d);
    }
  };
  Figures MeasureBusyWithout(double hexSize, int frames,
                             const std::function<void(state::Game&)>& takeAway) {
    busy_.SetGameTime(kStormNight);
    Part part{busy_.g};
    takeAway(part.g);
    return MeasureOf(part, hexSize, frames, busy_.centre);
  }
  const state::Game& Busy() const { return busy_.g; }

  struct HelpFigures {
    double cpuMs = 0, calls = 0, marks = 0;
    int updates = 0;
  };
  // The build help of a farm over the busy world, whose own territory is
  // every hex within 20 of the middle and whose stock pays for anything.
  HelpFigures MeasureBuildHelp(double hexSize, int frames, bool worldChanges) {
    auto& dev = platform::detail::Dev();
    busy_.SetGameTime(kNoon);
    state::Game g = busy_.g;
    std::vector<hexmap::Hex>& own = g.Territory[g.YouID];
    own.clear();
    for (const auto& [h, t] : g.Tiles)
      if (h.Distance(busy_.centre) <= 20) own.push_back(h);
    for (const types::ResourceType& r : types::AllResources()) g.Players[g.YouID].Avail[r] = 999;
    const types::BuildingType farm("Farm");
    const hexmap::Point p = hexmap::Layout{hexSize, 0, 0}.ToPixel(busy_.centre);
    cam_.HexSize = hexSize;
    cam_.OffsetX = -p.X;
    cam_.OffsetY = -p.Y;
    scene::BuildHelp help;
    render::DrawBuildHelp(screen_, cam_, help.Marks(g, cam_, farm));  // warm the scratch
    dev.Flush();
    glFinish();
    HelpFigures fig;
    for (int i = 0; i < frames; ++i) {
      protocol::StateDelta tick;
      tick.Tick = g.Tick + 1;
      if (worldChanges) g.ApplyDelta(tick);
      cam_.OffsetX = -p.X - 2.0 * i;  // the slow pan of the other figures
      const int c0 = dev.Stats().drawCalls;
      const auto t0 = Clock::now();
      const std::vector<hexmap::Hex>& marks = help.Marks(g, cam_, farm);
      render::DrawBuildHelp(screen_, cam_, marks);
      const auto t1 = Clock::now();
      dev.Flush();
      fig.cpuMs += ms(t1 - t0);
      fig.calls += dev.Stats().drawCalls - c0;
      fig.marks += double(marks.size());
    }
    for (double* v : {&fig.cpuMs, &fig.calls, &fig.marks}) *v /= frames;
    fig.updates = help.Updates() - 1;
    return fig;
  }

  // The gallery at time t; its clock only runs forward.
  bool GalleryShot(const std::string& path, double t) {
    gallery_.AnimTime = t;
    protocol::StateDelta d;
    d.Tick = int64_t(t * gallery_.TickHz);
    gallery_.ApplyDelta(d);
    return ShotOf(gallery_, path, 52, t, {0, 0});
  }

  bool ShotOf(const state::Game& g, const std::string& path, double hexSize, double t,
              hexmap::Hex centre) {
    const hexmap::Point p = hexmap::Layout{hexSize, 0, 0}.ToPixel(centre);
    cam_.HexSize = hexSize;
    cam_.OffsetX = -p.X;
    cam_.OffsetY = -p.Y;
    // Twice, as a player sees it once the zoom has settled: the first frame
    // at a size draws the ground anew, the second from the kept pictures.
    DrawFrame(g, t, centre, false);
    DrawFrame(g, t, centre, false);
    const auto px = platform::Unpremultiply(1280, 800, screen_.ReadPixels());
    if (auto r = platform::WriteFile(path, platform::EncodePNG(px)); !r) {
      std::fprintf(stderr, "render_bench: %s: %s\n", path.c_str(), r.error().message.c_str());
      return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
  }

  // The HUD over the last world frame: draw calls and CPU time per frame.
  Figures MeasureHud(scene::UiFonts& fonts, int frames, int* rebuilds) {
    auto& dev = platform::detail::Dev();
    scene::Hud hud(&fonts);
    scene::HudFrame f;
    f.world = &world_.g;
    f.cam = &cam_;
    f.sprites = &sprites_;
    f.screenW = 1280;
    f.screenH = 800;
    f.selectedBuild = 3;
    f.errMsg = "Not enough resources";
    f.fps = 58;
    f.musicOn = true;
    f.online = true;
    f.latencyMS = 12;
    Frame(28, kNoon, 0, {});
    hud.Draw(screen_, f);  // the glyphs, the faces and the minimap's picture
    dev.Flush();
    glFinish();
    Figures fig;
    for (int i = 0; i < frames; ++i) {
      Frame(28, kNoon + i / 30.0, -2.0 * i, {});
      dev.Flush();
      const int c0 = dev.Stats().drawCalls, v0 = dev.Stats().vertices;
      const auto t0 = Clock::now();
      hud.Draw(screen_, f);
      const auto t1 = Clock::now();
      dev.Flush();
      fig.cpuMs += ms(t1 - t0);
      fig.calls += dev.Stats().drawCalls - c0;
      fig.verts += dev.Stats().vertices - v0;
    }
    for (double* v : {&fig.cpuMs, &fig.calls, &fig.verts}) *v /= frames;
    *rebuilds = hud.Map().Rebuilds();
    return fig;
  }

  const BenchWorld& World() const { return world_; }

 private:
  BenchWorld world_;
  bench::BusyWorld busy_;
  state::Game gallery_ = GalleryWorld();
  render::Sprites sprites_;
  render::Camera cam_;
  render::Renderer renderer_;
  platform::Image screen_;
};

void printFigures(const char* what, const Figures& f) {
  std::printf(
      "%s: %.2f ms CPU in our code (%.2f ms on its thread's clock), %.0f GL draw calls, %.0f "
      "vertices, %.2f ms submission, %.2f ms whole frame with glFinish (%.2f ms of processor "
      "time), %.2f ground tiles painted\n",
      what, f.cpuMs, f.threadMs, f.calls, f.verts, f.submitMs, f.frameMs, f.processMs,
      f.tilesPainted);
}

// The busy world at night in a storm, at the usual zoom and the widest, and
// its screenshots.
int busyRun(Bench& bench, int frames, const std::string& shots) {
  const state::Game& g = bench.Busy();
  std::printf(
      "busy world: radius %d, %zu tiles, %zu buildings, %zu settlers, %zu animals, %zu donkeys\n",
      g.MapRadius, g.Tiles.size(), g.Buildings.size(), g.Settlers.size(), g.Animals.size(),
      g.Donkeys.size());
  printFigures("Busy at HexSize 28", bench.MeasureBusy(28, frames));
  printFigures("Busy at HexSize 8 (widest)", bench.MeasureBusy(render::kMinHexSize, frames));
  struct Without {
    const char* what;
    std::function<void(state::Game&)> takeAway;
  };
  const Without parts[] = {
      {"  without settlers", [](state::Game& w) { w.Settlers.clear(); }},
      {"  without buildings", [](state::Game& w) { w.Buildings.clear(); }},
      {"  without animals and donkeys",
       [](state::Game& w) { w.Animals.clear(), w.Donkeys.clear(); }},
      {"  ground and plants only",
       [](state::Game& w) {
         w.Settlers.clear(), w.Buildings.clear(), w.Animals.clear(), w.Donkeys.clear();
       }},
      {"  ground and plants with the water as meadow",
       [](state::Game& w) {
         w.Settlers.clear(), w.Buildings.clear(), w.Animals.clear(), w.Donkeys.clear();
         std::vector<hexmap::Hex> water;
         for (const auto& [h, t] : w.Tiles)
           if (t.Name == "Water") water.push_back(h);
         for (hexmap::Hex h : water) w.SetTile(h, types::Terrain{"Meadow"});
       }},
      {"  nothing but the background and rain",
       [](state::Game& w) {
         w = state::Game{};
         w.MapRadius = 40;
       }},
  };
  std::printf("where the busy frame at HexSize 28 goes:\n");
  for (const Without& p : parts)
    printFigures(p.what, bench.MeasureBusyWithout(28, frames, p.takeAway));
  bench.Fx().Weather = false;
  printFigures("  without weather", bench.MeasureBusyWithout(28, frames, [](state::Game&) {}));
  bench.Fx().Weather = true;
  for (double hs : {28.0, double(render::kMinHexSize)}) {
    for (bool changes : {true, false}) {
      const Bench::HelpFigures f = bench.MeasureBuildHelp(hs, frames, changes);
      std::printf(
          "Build help at HexSize %.0f, %s: %.3f ms CPU in our code, %.0f GL draw calls, %.0f "
          "marks per frame; marks worked out %d time(s) in %d frames\n",
          hs, changes ? "world changing every frame" : "world standing still", f.cpuMs, f.calls,
          f.marks, f.updates, frames);
    }
  }
  if (shots.empty()) return 0;
  struct Light {
    const char* name;
    double t;
  };
  for (const Light& l :
       {Light{"day", kNoon + 0.5}, {"night", kMidnight + 300.5}, {"rain", kStormDusk}})
    for (double hs : {56.0, 28.0, 12.0, double(render::kMinHexSize)}) {
      const std::string path = shots + "/busy_" + l.name + "_" + std::to_string(int(hs)) + ".png";
      if (!bench.BusyShot(path, hs, l.t)) return 1;
    }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 40;
  std::string shots;
  bool busyOnly = false;
  bool groundCache = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
      frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc)
      shots = argv[++i];
    else if (!std::strcmp(argv[i], "--busy"))
      busyOnly = true;
    else if (!std::strcmp(argv[i], "--no-ground-cache"))
      groundCache = false;
    else {
      std::fprintf(stderr,
                   "usage: render_bench [--frames N] [--shots DIR] [--busy] [--no-ground-cache]\n");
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
  Bench bench(assets);
  bench.Renderer().CacheGround = groundCache;
  if (busyOnly) return busyRun(bench, frames, shots);
  const state::Game& g = bench.World().g;
  std::printf(
      "world: radius %d, %zu tiles, %zu buildings, %zu settlers, %zu animals, %zu donkeys, %zu "
      "bridges\n",
      g.MapRadius, g.Tiles.size(), g.Buildings.size(), g.Settlers.size(), g.Animals.size(),
      g.Donkeys.size(), g.Bridges.size());
  std::printf("storm %.2f, nightness %.2f\n", render::WeatherIntensity(kStormNight, true),
              render::Nightness(kStormNight));
  for (double hs : {28.0, 48.0}) {
    const Figures f = bench.Measure(hs, frames);
    std::printf(
        "HexSize %.0f: %.2f ms CPU in our code, %.0f GL draw calls, %.0f vertices, "
        "%.2f ms submission, %.2f ms whole frame with glFinish\n",
        hs, f.cpuMs, f.calls, f.verts, f.submitMs, f.frameMs);
  }
  {
    const Figures f = bench.Measure(48, frames, bench.World().village);
    std::printf(
        "Village at HexSize 48: %.2f ms CPU in our code, %.0f GL draw calls, %.0f vertices, "
        "%.2f ms submission, %.2f ms whole frame with glFinish\n",
        f.cpuMs, f.calls, f.verts, f.submitMs, f.frameMs);
  }
  {
    platform::AssetStore fontStore;
    fontStore.Mount(kolta_assets_render_bench_fonts());
    scene::UiFonts fonts(&fontStore);
    int rebuilds = 0;
    const Figures f = bench.MeasureHud(fonts, frames, &rebuilds);
    std::printf(
        "HUD with minimap at 1280x800: %.3f ms CPU in our code, %.0f GL draw calls, %.0f "
        "vertices per frame; minimap picture made %d time(s) in %d frames\n",
        f.cpuMs, f.calls, f.verts, rebuilds, frames + 1);
  }
  if (!shots.empty()) {
    const hexmap::Hex river = bench.World().firstBridge;
    bool ok =
        bench.Shot(shots + "/near_day.png", 56, kNoon) &&
        bench.Shot(shots + "/far_day.png", 12, kNoon) &&
        bench.Shot(shots + "/mid_night.png", 34, kMidnight) &&
        bench.Shot(shots + "/storm.png", 34, kStormDusk) &&
        bench.Shot(shots + "/river_bridge.png", 48, kNoon + 5, river) &&
        bench.Shot(shots + "/village_day.png", 56, kNoon, bench.World().village) &&
        bench.Shot(shots + "/village_night.png", 56, kMidnight + 0.4, bench.World().village) &&
        bench.Shot(shots + "/village_close_day.png", 100, kNoon + 0.7,
                   bench.World().village.Add({1, -1})) &&
        bench.Shot(shots + "/village_close_night.png", 100, kMidnight + 300.7,
                   bench.World().village.Add({1, -1})) &&
        bench.GalleryShot(shots + "/gallery_day.png", kNoon + 0.3) &&
        bench.GalleryShot(shots + "/gallery_night.png", kMidnight + 300.3);
    if (!ok) return 1;
  }
  return busyRun(bench, frames, shots);
}
