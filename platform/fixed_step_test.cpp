#include "platform/fixed_step.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = FixedStep::Clock;

// Any origin will do; an hour in keeps the arithmetic away from the epoch.
const Clock::time_point t0{1h};

// One second divided into ticks, in whole nanoseconds of the clock.
Clock::duration tickOf(int ticksPerSecond) {
  return std::chrono::nanoseconds(1s) / ticksPerSecond;
}

// Frames of a fixed length, or (frameTicks 0) frames that take no time at
// all, the loop napping a millisecond between instants. At every frame the
// updates run so far must be exactly one for each tick begun, counting the
// one at the start: never behind, never ahead.
TEST(FixedStep, EveryTickBegunHasItsUpdateWhateverAFrameCosts) {
  struct Case {
    int ticksPerSecond;
    int frameTicks;
  };
  const Case cases[] = {{30, 0}, {30, 1}, {30, 3}, {60, 0}, {60, 1}, {60, 3}, {25, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.ticksPerSecond << " per second, frames of " << c.frameTicks << " ticks");
    const Clock::duration tick = tickOf(c.ticksPerSecond);
    FixedStep step(c.ticksPerSecond, t0);
    ASSERT_EQ(step.Tick(), tick);
    int total = 0;
    std::vector<int> perFrame;
    for (Clock::time_point t = t0; t <= t0 + 90 * tick;) {
      perFrame.push_back(step.Due(t));
      total += perFrame.back();
      ASSERT_EQ(total, 1 + (t - t0) / tick) << "at " << (t - t0).count() << " ns";
      if (c.frameTicks == 0) {
        EXPECT_EQ(step.Due(t), 0);  // a second frame at the same instant
        t += 1ms;
      } else {
        t += c.frameTicks * tick;
      }
    }
    if (c.frameTicks == 0) {
      EXPECT_EQ(total, 90);  // the last frame comes less than a millisecond before tick 90
      continue;
    }
    EXPECT_EQ(total, 91);  // ticks 0 to 90
    // Drawing slower than the updates does not slow them: each frame after the
    // first runs as many updates as it took ticks.
    for (size_t i = 1; i < perFrame.size(); ++i) ASSERT_EQ(perFrame[i], c.frameTicks) << i;
  }
}

TEST(FixedStep, AStallCatchesUpAtMostOneSecond) {
  const Clock::duration tick = tickOf(30);
  struct Case {
    Clock::duration stall;
    int wantDue;
  };
  const Case cases[] = {
      {900ms, 27},  // shorter than the cap: every tick begun is caught up
      {1s, 30},     // the cap itself: 30 ticks fit into one second
      {10s, 31},    // a second's worth, from one second back up to now
      {1h, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.stall / 1ms) << " ms");
    FixedStep step(30, t0);
    Clock::time_point t = t0;
    for (int i = 0; i < 10; ++i, t += tick) ASSERT_EQ(step.Due(t), 1);
    t += c.stall - tick;  // the frame at tick 9 took this long
    EXPECT_EQ(step.Due(t), c.wantDue);
    // Then the rhythm is back: one update per tick and no backlog left over.
    for (int i = 0; i < 5; ++i) {
      t += tick;
      EXPECT_EQ(step.Due(t), 1) << i;
    }
  }
}

TEST(FixedStep, RatesBelowOneMeanOnePerSecond) {
  for (int rate : {0, -5}) {
    FixedStep step(rate, t0);
    EXPECT_EQ(step.Tick(), 1s) << rate;
    EXPECT_EQ(step.Due(t0 + 999ms), 1) << rate;
    EXPECT_EQ(step.Due(t0 + 1s), 1) << rate;
  }
}

TEST(FixedStep, ANewRateHoldsFromTheUpdateAfterTheLastOneDue) {
  struct Case {
    int from, to;
  };
  const Case cases[] = {{30, 60}, {30, 120}, {120, 30}, {60, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
    FixedStep step(c.from, t0);
    Clock::time_point t = t0;
    for (int i = 0; i < 5; ++i, t += tickOf(c.from)) ASSERT_EQ(step.Due(t), 1);
    // The last update ran at t - one old tick; the next is one new tick on.
    const Clock::time_point last = t - tickOf(c.from);
    step.SetRate(c.to);
    EXPECT_EQ(step.Tick(), tickOf(c.to));
    EXPECT_EQ(step.Next(), last + tickOf(c.to));
    EXPECT_EQ(step.Due(last + tickOf(c.to) - 1ns), 0);
    // A second at the new rate holds exactly that many updates.
    EXPECT_EQ(step.Due(last + 1s), c.to);
  }
}

}  // namespace
}  // namespace platform
