// The running games: their ticks, what players send into them, and setting
// aside the games nobody plays or whose tick failed.

#include <algorithm>
#include <exception>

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
  g->Sim->Paused = !g->Sim->Paused;
  broadcast(*g,
            SharedText(protocol::Encode("PauseState", 0, protocol::PauseState{g->Sim->Paused})));
}

void Lobby::command(SessionId id, Session& s, const std::string& type, const std::string& payload) {
  Game* g = find(s.GameID);
  if (!g || !g->Running || !g->Sim || s.PlayerID.empty())
    return error(id, CodeNotInLobby, "not in a game");
  if (g->Ended()) return error(id, CodeNotInLobby, "the game has ended");
  Command cmd;
  if (auto refusal = DecodeCommand(type, payload, cmd))
    return error(id, refusal->Code, refusal->Message);
  if (auto refusal = ApplyCommand(*g->Sim, s.PlayerID, std::move(cmd)))
    error(id, refusal->Code, refusal->Message);
}

void Lobby::Tick() {
  if (stopped_) return;
  Call call(*this);
  ++clock_;
  // Games are stopped or set aside after the loop, never while it runs
  // over them.
  std::vector<std::pair<std::string, std::string>> failed;
  std::vector<std::string> idle;
  for (auto& [gid, g] : games_) {
    if (!g->Running || !g->Sim || g->Ended()) continue;
    try {
      tickGame(*g);
    } catch (const std::exception& e) {
      failed.emplace_back(gid, e.what());
      continue;
    } catch (...) {
      failed.emplace_back(gid, "unknown exception");
      continue;
    }
    g->IdleTicks = g->Members.empty() ? g->IdleTicks + 1 : 0;
    if (g->IdleTicks >= options_.SleepAfterTicks) idle.push_back(gid);
  }
  for (const auto& [gid, what] : failed) stopAfterFault(gid, "its tick failed: " + what);
  for (const auto& gid : idle)
    if (Game* g = find(gid)) sleep(*g);
  if (++sinceSave_ >= options_.SaveEveryTicks) {
    sinceSave_ = 0;
    SaveAll();
    forgetAbandoned();
    forgetEnded();
  }
}

void Lobby::tickGame(Game& g) {
  World& w = *g.Sim;
  if (w.Paused) {
    // Commands given while paused still show at once.
    TickOutput out = TakeChanges(w);
    if (!out.Delta.Empty()) broadcast(g, SharedText(protocol::Encode("StateDelta", 0, out.Delta)));
    return;
  }
  if (options_.BeforeTick) options_.BeforeTick(g.ID, w);
  RunBots(w);
  Step(w);
  ++ticks_[g.ID];
  TickOutput out = TakeChanges(w);
  if (!g.Members.empty()) {
    broadcast(g, SharedText(protocol::Encode("StateDelta", 0, out.Delta)));
    for (const auto& m : out.Movements)
      broadcast(g, SharedText(protocol::Encode("MovementOrder", 0, m)));
  }
  // The last tick's changes went out first, so that the standings agree
  // with the world the players saw last.
  if (g.LengthTicks > 0 && w.Tick >= g.LengthTicks) endGame(g);
}

void Lobby::endGame(Game& g) {
  g.Result = Standings(*g.Sim);
  g.Result->GameID = g.ID;
  g.EndedAt = now();
  Log("game " + g.ID + " ended after " + std::to_string(g.Result->Seconds) + " s, won by " +
      g.Result->WinnerID);
  broadcast(g, SharedText(protocol::Encode("GameEnded", 0, *g.Result)));
  saveGame(g);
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
  return f;
}

std::map<std::string, int64_t> Lobby::TickCounts() const {
  return ticks_;
}

}  // namespace server
