/*
 * Stores just the time of the next update and steps it forward tick by tick.
 */
#include "platform/fixed_step.h"

#include <algorithm>

namespace platform {

namespace {

FixedStep::Clock::duration tickOf(int ticksPerSecond) {
  return std::chrono::duration_cast<FixedStep::Clock::duration>(
      std::chrono::duration<double>(1.0 / std::max(1, ticksPerSecond)));
}

}  // namespace

FixedStep::FixedStep(int ticksPerSecond, Clock::time_point start)
    : tick_(tickOf(ticksPerSecond)), next_(start) {}

void FixedStep::SetRate(int ticksPerSecond) {
  const Clock::duration tick = tickOf(ticksPerSecond);
  // Subtracting the old tick gives the last update's time, and the new tick is added to that.
  next_ += tick - tick_;
  tick_ = tick;
}

int FixedStep::Due(Clock::time_point now) {
  if (now - next_ > kMaxBacklog) next_ = now - kMaxBacklog;
  int due = 0;
  while (next_ <= now) {
    ++due;
    next_ += tick_;
  }
  return due;
}

}  // namespace platform
