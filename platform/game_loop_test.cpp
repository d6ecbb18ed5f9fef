#include "platform/game_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/vector.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The loop's clock in these tests: time passes only while the game draws and
// while the loop naps, so every run sees the same instants however busy the
// machine is.
struct FakeTime {
  Clock::time_point t{1h};
  void Drive(RunOptions& o) {
    o.now = [this] { return t; };
    o.sleep = [this](Clock::duration d) { t += d; };
  }
};

// A game whose drawing takes a chosen time of the fake clock. It notes how
// many updates ran before each frame and checks, at every frame, that they
// are exactly one for each tick begun since the loop started.
struct CountingGame : Game {
  FakeTime* time = nullptr;
  Clock::time_point start;
  Clock::duration tick{}, drawCost{};
  int updates = 0, draws = 0, layouts = 0;
  int lastW = 0, lastH = 0;
  std::vector<int> updatesPerFrame;
  int sinceDraw = 0;
  // The first frame whose updates were behind or ahead of the clock.
  int offFrame = -1, offUpdates = 0, offWant = 0;
  double tps = 0, fps = 0;

  UpdateResult Update(Runtime& rt) override {
    ++updates;
    ++sinceDraw;
    tps = rt.ActualTPS();
    fps = rt.ActualFPS();
    return UpdateResult::Continue;
  }
  void Draw(Image& screen) override {
    const int want = int(1 + (time->t - start) / tick);
    if (updates != want && offFrame < 0) {
      offFrame = draws;
      offUpdates = updates;
      offWant = want;
    }
    ++draws;
    updatesPerFrame.push_back(sinceDraw);
    sinceDraw = 0;
    FillRect(screen, 10, 10, 100, 100, {200, 50, 50, 255});
    time->t += drawCost;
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

TEST(GameLoop, UpdatesKeepToTheClockWhetherDrawingIsSlowOrFast) {
  if (!haveDisplay()) GTEST_SKIP() << "needs a display (Xvfb)";
  struct Case {
    int ticksPerSecond;
    // Ticks a frame's drawing takes. 0: a millisecond, far less than a tick.
    // Nothing can take no time at all: the loop would spin at one instant.
    int drawTicks;
  };
  const Case cases[] = {{30, 0}, {30, 1}, {30, 3}, {60, 0}, {60, 1}, {60, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.ticksPerSecond << " per second, drawing takes " << c.drawTicks << " ticks");
    FakeTime time;
    CountingGame g;
    g.time = &time;
    g.start = time.t;
    g.tick = std::chrono::nanoseconds(1s) / c.ticksPerSecond;
    g.drawCost = c.drawTicks > 0 ? c.drawTicks * g.tick : 1ms;
    RunOptions o;
    o.width = 320;
    o.height = 200;
    o.vsync = false;
    o.ticksPerSecond = c.ticksPerSecond;
    o.maxSeconds = 2;
    time.Drive(o);
    auto r = RunGame(g, o);
    ASSERT_TRUE(r) << r.error().message;

    EXPECT_EQ(g.offFrame, -1) << "frame " << g.offFrame << " came after " << g.offUpdates
                              << " updates, not " << g.offWant;
    // The run ends after the first frame that reaches two seconds of the
    // loop's clock (give or take a nap on either side of that frame).
    EXPECT_GE(time.t - g.start, 2s);
    EXPECT_LT(time.t - g.start, 2s + g.drawCost + 2ms);
    const int ticks = 2 * c.ticksPerSecond;
    EXPECT_GE(g.updates, ticks - 1);
    EXPECT_LE(g.updates, ticks + 1);
    // The measured rates count the last second of the same clock. A window
    // of one second can hold one frame more than a second's worth, and with
    // slow drawing each frame brings several updates at one instant.
    EXPECT_NEAR(g.tps, c.ticksPerSecond, std::max(1, c.drawTicks));
    // Each frame draws once, after the updates it owes: as many as the
    // drawing of the frame before took ticks when drawing is slow, at most
    // one when it is fast.
    EXPECT_EQ(g.updatesPerFrame.front(), 1);
    if (c.drawTicks > 0) {
      for (size_t i = 1; i < g.updatesPerFrame.size(); ++i)
        ASSERT_EQ(g.updatesPerFrame[i], c.drawTicks) << "frame " << i;
      EXPECT_NEAR(g.fps, double(c.ticksPerSecond) / c.drawTicks, 1);
    } else {
      for (size_t i = 1; i < g.updatesPerFrame.size(); ++i)
        ASSERT_LE(g.updatesPerFrame[i], 1) << "frame " << i;
      EXPECT_GT(g.draws, 2 * g.updates);
    }
    EXPECT_EQ(g.layouts, 1);
    EXPECT_EQ(g.lastW, 320);
    EXPECT_EQ(g.lastH, 200);
  }
}

// A game that asks for another update rate in its update at one second of
// the loop's clock, and counts its updates before and after.
struct RateChanger : Game {
  FakeTime* time = nullptr;
  Clock::time_point start;
  int newRate = 0;
  bool asked = false;
  int before = 0, after = 0;
  UpdateResult Update(Runtime& rt) override {
    (asked ? after : before)++;
    if (!asked && time->t - start >= 1s) {
      rt.SetTicksPerSecond(newRate);
      asked = true;
    }
    return UpdateResult::Continue;
  }
  void Draw(Image&) override { time->t += 1ms; }
  ScreenSize Layout(int w, int h) override { return {w, h}; }
};

TEST(GameLoop, AnUpdateRateAskedForHoldsFromTheNextUpdate) {
  if (!haveDisplay()) GTEST_SKIP() << "needs a display (Xvfb)";
  for (int rate : {60, 120, 15}) {
    SCOPED_TRACE(rate);
    FakeTime time;
    RateChanger g;
    g.time = &time;
    g.start = time.t;
    g.newRate = rate;
    RunOptions o;
    o.width = 320;
    o.height = 200;
    o.vsync = false;
    o.ticksPerSecond = 30;
    o.maxSeconds = 3;
    time.Drive(o);
    auto r = RunGame(g, o);
    ASSERT_TRUE(r) << r.error().message;
    // A second at 30, the update that asks included; then two seconds at the
    // new rate, give or take the update at either end.
    EXPECT_EQ(g.before, 31);
    EXPECT_NEAR(g.after, 2 * rate, 1);
  }
}

// A game that notes, for every update, what the first gamepad shows.
struct PadWatcher : Game {
  FakeTime* time = nullptr;
  Clock::duration drawCost{};
  int updates = 0;
  std::vector<int> aPressed, rbPressed, leaning;  // update numbers, from 1
  UpdateResult Update(Runtime& rt) override {
    ++updates;
    const auto& pads = rt.Input().Gamepads();
    if (pads.empty()) return UpdateResult::Continue;
    const Gamepad& p = pads.front();
    if (p.pressed[int(GamepadButton::A)]) aPressed.push_back(updates);
    if (p.pressed[int(GamepadButton::RightShoulder)]) rbPressed.push_back(updates);
    if (p.axes[int(GamepadAxis::LeftX)] < -0.5f) leaning.push_back(updates);
    return UpdateResult::Continue;
  }
  void Draw(Image&) override { time->t += drawCost; }
  ScreenSize Layout(int w, int h) override { return {w, h}; }
};

// The scripted gamepad of the end-to-end runs counts updates, not frames or
// time: a step comes every nine updates after the first 45, and the stick
// leans for three updates, however many updates each frame brings.
TEST(GameLoop, ScriptedGamepadStepsByUpdatesWhateverTheFramePace) {
  if (!haveDisplay()) GTEST_SKIP() << "needs a display (Xvfb)";
  for (int drawTicks : {0, 1, 4}) {
    SCOPED_TRACE(::testing::Message() << "drawing takes " << drawTicks << " ticks");
    FakeTime time;
    PadWatcher g;
    g.time = &time;
    g.drawCost = drawTicks > 0 ? drawTicks * (std::chrono::nanoseconds(1s) / 30) : 1ms;
    RunOptions o;
    o.width = 160;
    o.height = 100;
    o.vsync = false;
    o.maxSeconds = 3;
    o.virtualGamepadScript = "a,wait,rb,stick-left,a";
    time.Drive(o);
    auto r = RunGame(g, o);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(g.aPressed, (std::vector<int>{45, 81}));
    EXPECT_EQ(g.rbPressed, (std::vector<int>{63}));
    EXPECT_EQ(g.leaning, (std::vector<int>{72, 73, 74}));
  }
}

}  // namespace
}  // namespace platform
