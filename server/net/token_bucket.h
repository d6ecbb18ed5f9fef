#pragma once
// The flood control of one connection: every message costs a token, and
// tokens grow back at a steady rate up to a burst. It only does arithmetic on
// the time points it is given, so tests drive it with their own; the session
// that owns it uses it on the serving thread only.

#include <chrono>

namespace server {

class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts full, with `burst` tokens.
  TokenBucket(double perSecond, double burst, Clock::time_point start);

  // Pays for one message received at `now` and returns how long the next
  // read must wait: zero while a token was left for this one, otherwise until
  // the debt has grown back.
  Clock::duration Take(Clock::time_point now);

 private:
  double perSecond_, burst_, tokens_;
  Clock::time_point refilled_;
};

}  // namespace server
