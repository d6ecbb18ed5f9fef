#include "platform/game_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/vector.h"

namespace platform {
namespace {

// A game that counts updates and ends after a given wall time, drawing at a
// chosen speed.
struct CountingGame : Game {
  std::chrono::milliseconds drawCost{0};
  double runFor = 1.0;
  int updates = 0, draws = 0, layouts = 0;
  int lastW = 0, lastH = 0;
  double fps = 0;
  std::chrono::steady_clock::time_point start;

  UpdateResult Update(Runtime& rt) override {
    if (updates == 0) start = std::chrono::steady_clock::now();
    ++updates;
    fps = rt.ActualFPS();
    const double t =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return t >= runFor ? UpdateResult::Terminate : UpdateResult::Continue;
  }
  void Draw(Image& screen) override {
    ++draws;
    FillRect(screen, 10, 10, 100, 100, {200, 50, 50, 255});
    std::this_thread::sleep_for(drawCost);
  }
  ScreenSize Layout(int w, int h) override {
    ++layouts;
    lastW = w;
    lastH = h;
    return {w, h};
  }
};

bool haveDisplay() {
  return std::getenv("DISPLAY") != nullptr;
}

TEST(GameLoop, ThirtyUpdatesPerSecondWhetherDrawingIsSlowOrFast) {
  if (!haveDisplay()) GTEST_SKIP() << "needs a display (Xvfb)";
  for (int cost : {0, 90}) {
    CountingGame g;
    g.drawCost = std::chrono::milliseconds(cost);
    RunOptions o;
    o.width = 320;
    o.height = 200;
    o.vsync = false;
    auto r = RunGame(g, o);
    ASSERT_TRUE(r) << r.error().message;
    // Updates 0..30 span one second: 31 updates, the last one ends the game.
    EXPECT_NEAR(g.updates, 31, 1) << "draw cost " << cost << " ms";
    EXPECT_EQ(g.layouts, 1);
    EXPECT_EQ(g.lastW, 320);
    EXPECT_EQ(g.lastH, 200);
    if (cost == 90) {
      EXPECT_LE(g.draws, 13);  // slow drawing: several updates per frame
    } else {
      EXPECT_GE(g.draws, 25);
      EXPECT_GT(g.fps, 10);
    }
  }
}

TEST(GameLoop, ConfigurableRate) {
  if (!haveDisplay()) GTEST_SKIP() << "needs a display (Xvfb)";
  CountingGame g;
  g.runFor = 0.5;
  RunOptions o;
  o.width = 200;
  o.height = 100;
  o.ticksPerSecond = 60;
  o.vsync = false;
  ASSERT_TRUE(RunGame(g, o));
  EXPECT_NEAR(g.updates, 31, 2);
}

}  // namespace
}  // namespace platform
