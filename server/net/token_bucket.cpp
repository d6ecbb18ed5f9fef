/*
 * Keeps a balance that may fall below zero: growth is capped at the burst before the cost comes
 * off, so debt carries over to the next call.
 */
#include "server/net/token_bucket.h"

#include <algorithm>

namespace server {

TokenBucket::TokenBucket(double perSecond, double burst, Clock::time_point start)
    : perSecond_(perSecond), burst_(burst), tokens_(burst), refilled_(start) {}

TokenBucket::Clock::duration TokenBucket::Take(Clock::time_point now, double cost) {
  const double seconds = std::chrono::duration<double>(now - refilled_).count();
  refilled_ = now;
  tokens_ = std::min(burst_, tokens_ + seconds * perSecond_) - cost;
  if (tokens_ >= 0) return Clock::duration::zero();
  // At 100 per second, a balance of -1 waits 10 ms.
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(-tokens_ / perSecond_));
}

}  // namespace server
