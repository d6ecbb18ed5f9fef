#pragma once
// One tick of one game as it runs on a tick thread: what the lobby hands
// over with the world, and what comes back to the serving thread. A job
// owns its world for as long as it runs and touches nothing of the lobby, so
// games tick side by side with no lock between them; the messages are
// encoded here too, which leaves the serving thread only to send them.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/base/session_id.h"
#include "server/world/world.h"

namespace server {

struct TickOutcome;

// A change to the world that waits for the game's next tick: a player's
// command, or a seat a person took over while the world was ticking.
using WorldEdit = std::function<void(World&, TickOutcome&)>;

struct TickJob {
  std::string GameID;
  std::shared_ptr<World> Sim;
  // The lobby's word on pausing, which the world takes first.
  bool Paused = false;
  std::vector<WorldEdit> Edits;
  // Somebody watches, so the changes are encoded.
  bool Encode = false;
  // A copy of the world after the tick is wanted for a save.
  bool Copy = false;
  // Snapshots wanted after the tick: connection and player.
  std::vector<std::pair<SessionId, std::string>> Snapshots;
  // Runs before the step, on the tick thread; may be empty.
  const std::function<void(const std::string& gameId, World&)>* BeforeTick = nullptr;
};

struct TickOutcome {
  std::string GameID;
  // Which world ticked: a game removed and made anew under the same id
  // while its tick ran must not take the old one's outcome.
  const World* Sim = nullptr;
  bool Stepped = false;
  // Set when the tick threw; the world may be half changed.
  std::optional<std::string> Failure;
  // For every player of the game, in order.
  std::vector<std::shared_ptr<const std::string>> Broadcast;
  // For one connection each: refusals of commands.
  struct Reply {
    SessionId To = 0;
    std::shared_ptr<const std::string> Text;
  };
  std::vector<Reply> Replies;
  struct Snap {
    SessionId To = 0;
    std::string PlayerID;
    bool Paused = false;  // as the snapshot shows it
    std::shared_ptr<const std::string> Text;
  };
  std::vector<Snap> Snapshots;
  std::shared_ptr<const World> Copy;
  std::chrono::nanoseconds Took{0};
};

// Applies the edits, steps the world unless it is paused (bots first) and
// collects what the lobby sends. Exceptions end up in Failure.
TickOutcome RunGameTick(TickJob& job);

}  // namespace server
