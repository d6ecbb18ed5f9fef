#pragma once
// The game loop's fixed-step schedule: which updates are due at a moment of
// the loop's clock. It only does arithmetic on the time points it is given,
// so tests can drive it through any sequence of frames. Not thread-safe; the
// loop's thread owns it.

#include <chrono>

namespace platform {

class FixedStep {
 public:
  using Clock = std::chrono::steady_clock;

  // After a stall (a breakpoint, a dragged window) the schedule catches up at
  // most this far instead of running a burst of updates.
  static constexpr Clock::duration kMaxBacklog = std::chrono::seconds(1);

  // The first update is due at `start`, the following ones one tick apart.
  // A rate below one counts as one update per second.
  FixedStep(int ticksPerSecond, Clock::time_point start);

  // The number of updates due by `now`, each of which is then taken as done.
  // Zero when the next update lies in the future.
  int Due(Clock::time_point now);

  // SetRate changes the rate from the next update on: it comes one new tick
  // after the last one due, so that a faster rate is felt at once and a
  // slower one does not skip an update. Rates below one count as one.
  void SetRate(int ticksPerSecond);

  Clock::time_point Next() const { return next_; }
  Clock::duration Tick() const { return tick_; }

 private:
  Clock::duration tick_;
  Clock::time_point next_;
};

}  // namespace platform
