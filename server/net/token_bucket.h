#pragma once
// The flood control of one connection: every message costs tokens (one, or
// its size in bytes for a bucket that counts bytes), and tokens grow back at
// a steady rate up to a burst. It only does arithmetic on
// the time points it is given, so tests drive it with their own; the session
// that owns it uses it on the serving thread only.

#include <chrono>

namespace server {

class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts full, with `burst` tokens.
  TokenBucket(double perSecond, double burst, Clock::time_point start);

  // Pays `cost` tokens for one message received at `now` and returns how
  // long the next read must wait: zero while tokens were left for this one,
  // otherwise until the debt has grown back.
  Clock::duration Take(Clock::time_point now, double cost = 1);

 private:
  double perSecond_, burst_, tokens_;
  Clock::time_point refilled_;
};

}  // namespace server
