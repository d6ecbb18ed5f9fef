#include "platform/fixed_step.h"

#include <algorithm>

namespace platform {

FixedStep::FixedStep(int ticksPerSecond, Clock::time_point start)
    : tick_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / std::max(1, ticksPerSecond)))),
      next_(start) {}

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
