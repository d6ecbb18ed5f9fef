#pragma once
// The way back into a running game after its connection dropped: when to dial
// again, which step the attempt is at and what the banner says meanwhile.
// Plain state driven by the time the scene passes in (seconds of its clock),
// so that tests step time instead of waiting for it. Game thread only.

#include <string>
#include <vector>

namespace scene {

// The wait before redial number `attempt` (counted from 1): half a second
// before the first, doubling up to eight. A brief drop is bridged at once,
// while a server that stays away is asked every eight seconds rather than
// on every frame.
double RedialDelay(int attempt);

class Reconnect {
 public:
  enum class Step {
    Idle,       // no reconnect under way
    Waiting,    // until the next dial is due
    Dialling,   // a dial is running
    Rejoining,  // connected and introduced; the game's snapshot is awaited
  };

  // The connection of game `gameID` was lost for `reason`; the first dial
  // is due after RedialDelay(1).
  void Start(double now, std::string gameID, std::string reason);
  // True once when the next dial is due: the attempt is counted and the
  // step becomes Dialling.
  bool DialDue(double now);
  // The dial succeeded and the client introduced itself again.
  void Connected();
  // The dial failed, or the new connection dropped before the game came
  // back: the next dial waits one delay longer than the last.
  void Failed(double now, std::string why);
  // Back in the game, or given up.
  void Stop();

  bool Active() const { return step_ != Step::Idle; }
  Step Current() const { return step_; }
  // Dials started since the connection was lost.
  int Attempts() const { return attempts_; }
  // Seconds until the next dial while waiting for it; 0 otherwise.
  double NextIn(double now) const;
  const std::string& GameID() const { return gameID_; }
  // Why the game's connection ended: what giving up reports.
  const std::string& Reason() const { return reason_; }
  // Why the last attempt failed; empty before the first failure.
  const std::string& LastError() const { return lastError_; }

 private:
  Step step_ = Step::Idle;
  int attempts_ = 0;
  double nextAt_ = 0;
  std::string gameID_, reason_, lastError_;
};

// The banner's lines in the current language: the heading, the attempt's
// progress and, once an attempt has failed, why. The way out is the scene's
// to add, in the wording of the device in use.
std::vector<std::string> BannerLines(const Reconnect& r, double now);

}  // namespace scene
