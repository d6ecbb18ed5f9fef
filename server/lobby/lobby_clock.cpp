// The running games: their ticks, handed to the tick threads and taken back
// on the serving thread, what players send into them, and setting aside the
// games nobody plays or whose tick failed.

#include <algorithm>
#include <utility>

#include "common/protocol/envelope.h"
#include "server/base/log.h"
#include "server/bots/bot.h"
#include "server/lobby/lobby.h"
#include "server/lobby/shared_text.h"
#include "server/world/commands.h"
#include "server/world/economy_save.h"
#include "server/world/simulation.h"

namespace server {
namespace {

constexpr const char* CodeGameNotFound = "game_not_found";
constexpr const char* CodeNotInLobby = "not_in_lobby";

}  // namespace

void Lobby::pause(SessionId id, Session& s) {
  Game* g = find(s.GameID);
  if (!g || !g->Running || !g->Sim || s.PlayerID.empty())
    return error(id, CodeNotInLobby, "not in a game");
  if (g->Ended()) return error(id, CodeNotInLobby, "the game has ended");
  // Every toggle goes to every player of the game, so one player may not
  // toggle faster than people can see.
  Game::PauseBudget& b =
      g->Pauses.try_emplace(s.PlayerID, Game::PauseBudget{options_.PauseBurst, clock_})
          .first->second;
  b.Left =
      std::min(options_.PauseBurst,
               b.Left + static_cast<double>(clock_ - b.At) /
                            static_cast<double>(std::max<int64_t>(options_.PauseRefillTicks, 1)));
  b.At = clock_;
  if (b.Left < 1) return error(id, CodeLimitReached, "wait a moment before pausing again");
  b.Left -= 1;
  // Decided here and answered at once; a world that is out on a tick thread
  // takes it at its next tick.
  g->Paused = !g->Paused;
  if (!g->Ticking) g->Sim->Paused = g->Paused;
  broadcast(*g, SharedText(protocol::Encode("PauseState", 0, protocol::PauseState{g->Paused})));
}

// Commands wait for the game's next tick and are applied at its start, on
// the thread that ticks it: the serving thread spends nothing on them but
// reading them, and a game gets its commands at the same ticks however many
// threads there are. A refusal comes back with that tick's outcome.
void Lobby::command(SessionId id, Session& s, const std::string& type, const std::string& payload) {
  Game* g = find(s.GameID);
  if (!g || !g->Running || !g->Sim || s.PlayerID.empty())
    return error(id, CodeNotInLobby, "not in a game");
  if (g->Ended()) return error(id, CodeNotInLobby, "the game has ended");
  Command cmd;
  if (auto refusal = DecodeCommand(type, payload, cmd))
    return error(id, refusal->Code, refusal->Message);
  g->Edits.push_back([id, player = s.PlayerID, cmd = std::move(cmd)](World& w,
                                                                     TickOutcome& out) mutable {
    if (auto refusal = ApplyCommand(w, player, std::move(cmd)))
      out.Replies.push_back(
          {id, SharedText(protocol::Encode(
                   "Error", 0, protocol::Error{std::string(refusal->Code), refusal->Message}))});
  });
}

void Lobby::editWorld(Game& g, WorldEdit edit) {
  if (g.Ticking) return g.Edits.push_back(std::move(edit));
  TickOutcome unused;
  edit(*g.Sim, unused);
}

void Lobby::Tick() {
  if (stopped_) return;
  Call call(*this);
  ++clock_;
  const bool saveDue = ++sinceSave_ >= options_.SaveEveryTicks;
  if (saveDue) {
    sinceSave_ = 0;
    // The running worlds are copied by the ticks handed out below, on their
    // tick threads.
    saveAll(true);
  }
  for (auto& [gid, g] : games_) {
    if (!g->Running || !g->Sim || g->Ended()) continue;
    if (!g->Ticking) {
      startTick(*g);
    } else if (g->TicksBehind < TickHz) {
      ++g->TicksBehind;
    } else {
      // A game this far behind would make up its lost time in a rush its
      // players could not follow; it runs slower instead.
      ++skipped_;
    }
  }
  // Without a pool the ticks have run; their outcomes are handled now that
  // the loop over the games is done, since they may stop or set aside one.
  if (!pool_) takeOutcomes();
  if (saveDue) {
    forgetAbandoned();
    forgetEnded();
  }
}

void Lobby::startTick(Game& g) {
  TickJob job;
  job.GameID = g.ID;
  job.Sim = g.Sim;
  job.Paused = g.Paused;
  job.Edits = std::exchange(g.Edits, {});
  job.Encode = !g.Members.empty();
  job.Copy = std::exchange(g.SaveWanted, false) && writer_;
  job.Snapshots = std::exchange(g.SnapshotsWanted, {});
  job.BeforeTick = &options_.BeforeTick;
  g.Ticking = true;
  ++ticking_;
  const bool pooled = pool_ != nullptr;
  auto run = [this, pooled, job = std::move(job)]() mutable {
    TickOutcome out = RunGameTick(job);
    // From here on the serving thread alone holds the world.
    job = TickJob{};
    gameTicks_.Observe(out.Took);
    {
      std::lock_guard lock(outcomesMu_);
      outcomes_.push_back(std::move(out));
    }
    outcomesReady_.notify_all();
    if (pooled) options_.Post([this] { takeOutcomes(); });
  };
  if (pooled)
    pool_->Run(std::move(run));
  else
    run();
}

void Lobby::takeOutcomes() {
  if (stopped_) return;
  Call call(*this);
  for (;;) {
    std::vector<TickOutcome> ready;
    {
      std::lock_guard lock(outcomesMu_);
      ready.swap(outcomes_);
    }
    if (ready.empty()) return;
    for (TickOutcome& out : ready) finished(std::move(out));
  }
}

void Lobby::finished(TickOutcome out) {
  --ticking_;
  Game* g = find(out.GameID);
  // Removed, or stopped after a fault, while it ticked.
  if (!g || g->Sim.get() != out.Sim) return;
  g->Ticking = false;
  if (out.Failure) return stopAfterFault(g->ID, "its tick failed: " + *out.Failure);
  if (out.Stepped) ++ticks_[g->ID];
  // The world went out with the pause as it was then.
  g->Sim->Paused = g->Paused;
  for (auto& text : out.Broadcast) broadcast(*g, std::move(text));
  for (auto& reply : out.Replies) send(reply.To, std::move(reply.Text));
  for (auto& snap : out.Snapshots) {
    auto it = sessions_.find(snap.To);
    // Only for a member still in the seat it was taken for. Each JoinGame
    // gets its snapshot, as when the world is in.
    if (it == sessions_.end() || it->second.GameID != g->ID || it->second.PlayerID != snap.PlayerID)
      continue;
    g->AwaitingSnapshot.erase(snap.To);
    send(snap.To, std::move(snap.Text));
    if (snap.Paused != g->Paused)
      send(snap.To, SharedText(protocol::Encode("PauseState", 0, protocol::PauseState{g->Paused})));
  }
  if (out.Copy) putWorld(*g, std::move(out.Copy));
  // The last tick's changes went out first, so that the standings agree
  // with the world the players saw last.
  if (out.Stepped && g->LengthTicks > 0 && g->Sim->Tick >= g->LengthTicks) return endGame(*g);
  g->IdleTicks = g->Members.empty() ? g->IdleTicks + 1 : 0;
  if (g->IdleTicks >= options_.SleepAfterTicks) return sleep(*g);
  if (g->TicksBehind > 0 && !settling_) {
    --g->TicksBehind;
    startTick(*g);
  }
}

// Serving thread, with the world back from its tick: the standings are taken,
// told to every player and saved with the game, which ticks no more.
void Lobby::endGame(Game& g) {
  g.Result = Standings(*g.Sim);
  g.Result->GameID = g.ID;
  g.EndedAt = now();
  Log("game " + g.ID + " ended after " + std::to_string(g.Result->Seconds) + " s, won by " +
      g.Result->WinnerID);
  broadcast(g, SharedText(protocol::Encode("GameEnded", 0, *g.Result)));
  saveGame(g);
}

void Lobby::Settle() {
  settling_ = true;
  while (ticking_ > 0) {
    {
      std::unique_lock lock(outcomesMu_);
      outcomesReady_.wait(lock, [&] { return !outcomes_.empty(); });
    }
    const size_t before = ticking_;
    takeOutcomes();
    // Stopped meanwhile: nothing is handled any more.
    if (ticking_ == before) break;
  }
  settling_ = false;
}

// A tick that threw may have left the world half changed, so it is neither
// run on nor saved: the game leaves this process, and its last save brings
// it back at the next start. The same goes for a world that cannot be woken.
void Lobby::stopAfterFault(std::string gameId, const std::string& what) {
  if (!find(gameId)) return;
  Log("game " + gameId + " stopped: " + what + "; its last save stays for the next start");
  for (auto& [other, os] : sessions_) {
    if (os.GameID != gameId && os.OfferGame != gameId) continue;
    os.GameID.clear();
    os.PlayerID.clear();
    os.OfferGame.clear();
    error(other, CodeGameNotFound, "the game stopped after an error");
  }
  ticks_.erase(gameId);
  games_.erase(gameId);
}

void Lobby::sleep(Game& g) {
  auto world = protocol::ToJson(Snapshot(*g.Sim, ""));
  auto economy = EconomyJson(*g.Sim);
  if (!world || !economy) {
    // It runs on rather than losing what it cannot write down.
    Log("game " + g.ID + ": world could not be written, so it is not set aside");
    g.IdleTicks = 0;
    return;
  }
  g.Sleeping = SleepingWorld{g.Sim->Seed, g.Sim->NextId, std::move(*world), std::move(*economy)};
  g.Sim.reset();
  g.IdleTicks = 0;
  g.TicksBehind = 0;
  g.SaveWanted = false;
  g.Edits.clear();
  g.SnapshotsWanted.clear();
  g.AwaitingSnapshot.clear();
  saveGame(g);
  Log("game " + g.ID + " set aside: nobody has played it for " +
      std::to_string(options_.SleepAfterTicks / TickHz) + " s");
}

bool Lobby::wake(Game& g) {
  if (g.Sim) return true;
  if (!g.Sleeping) return false;
  auto world = loadWorld(*g.Sleeping, g.Strength);
  if (!world) {
    Log("game " + g.ID + " cannot be woken: " + world.error().message);
    return false;
  }
  g.Sim = std::move(*world);
  g.Paused = g.Sim->Paused;
  g.Sleeping.reset();
  g.IdleTicks = 0;
  Log("game " + g.ID + " woken");
  return true;
}

size_t Lobby::SleepingCount() const {
  size_t n = 0;
  for (const auto& [gid, g] : games_) n += g->Sleeping.has_value();
  return n;
}

LobbyFigures Lobby::Figures() const {
  LobbyFigures f;
  for (const auto& [gid, g] : games_) {
    if (!g->Running)
      ++f.Waiting;
    else if (g->Sleeping)
      ++f.Sleeping;
    else
      ++f.Running;
  }
  for (const auto& [id, s] : sessions_) f.Players += s.Hello;
  f.TickThreads = pool_ ? pool_->Threads() : 0;
  f.Ticking = ticking_;
  for (const auto& [gid, g] : games_) f.TicksBehind += g->TicksBehind;
  f.TicksSkipped = skipped_;
  return f;
}

std::map<std::string, int64_t> Lobby::TickCounts() const {
  return ticks_;
}

}  // namespace server
