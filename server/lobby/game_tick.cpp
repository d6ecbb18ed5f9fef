/*
 * Carries one game through one tick: waiting edits first, then the bots and the step unless the
 * world is paused, and last the deltas, snapshots and copy, so these show the edits already
 * applied. An exception skips the stages after it. The outcome is returned even then, with Failure
 * set.
 */
#include "server/lobby/game_tick.h"

#include <exception>

#include "common/protocol/envelope.h"
#include "server/bots/bot.h"
#include "server/lobby/shared_text.h"
#include "server/world/simulation.h"

namespace server {

TickOutcome RunGameTick(TickJob& job) {
  const auto start = std::chrono::steady_clock::now();
  TickOutcome out;
  out.GameID = job.GameID;
  out.Sim = job.Sim.get();
  try {
    World& w = *job.Sim;
    w.Paused = job.Paused;
    // The pause is tested after the edits, so an edit that sets Paused decides whether this very
    // tick steps.
    for (WorldEdit& edit : job.Edits) edit(w, out);
    if (!w.Paused) {
      if (job.BeforeTick && *job.BeforeTick) (*job.BeforeTick)(job.GameID, w);
      RunBots(w);
      Step(w);
      out.Stepped = true;
    }
    TickOutput changes = TakeChanges(w);
    // A paused game sends only what its players' commands changed; a
    // running one sends a delta every tick, which is its players' clock.
    if (job.Encode && (out.Stepped || !changes.Delta.Empty())) {
      out.Broadcast.push_back(SharedText(protocol::Encode("StateDelta", 0, changes.Delta)));
      for (const auto& m : changes.Movements)
        out.Broadcast.push_back(SharedText(protocol::Encode("MovementOrder", 0, m)));
    }
    for (auto& [to, player] : job.Snapshots)
      out.Snapshots.push_back(
          {to, player, w.Paused,
           SharedText(protocol::Encode("StateSnapshot", 0, Snapshot(w, player)))});
    if (job.Copy) out.Copy = std::make_shared<const World>(w);
  } catch (const std::exception& e) {
    out.Failure = e.what();
  } catch (...) {
    out.Failure = "unknown exception";
  }
  // Covers the edits, encoding and copying as well as the step, and is set for a failed tick too.
  out.Took = std::chrono::steady_clock::now() - start;
  return out;
}

}  // namespace server
