#pragma once
// For the tests and benchmarks: running games as a restart finds them in
// the saves, with fixed ids throughout, so that the same numbers give the
// same games whenever and wherever they are played.

#include <string>
#include <vector>

#include "common/protocol/envelope.h"
#include "server/bots/bot.h"
#include "server/lobby/ids.h"
#include "server/store/save_store.h"
#include "server/world/economy_save.h"
#include "server/world/simulation.h"
#include "server/world/world_gen.h"

namespace server::testing {

inline std::string SavedGameId(int n) {
  return "g-" + std::to_string(n);
}
inline std::string InstallationOf(int n) {
  return "id-" + std::to_string(n);
}

// Game SavedGameId(n) with `players` seats: the first belongs to the person
// of installation InstallationOf(n), the others are bots. Its world comes
// from seed n + 1 (`radius` 0 is the size for the players) and has run
// `ticks` ticks with bots playing every seat, the person's too, so that a
// grown game has grown everywhere.
inline SavedGame SavedRunningGame(int n, int players, int64_t ticks, int32_t radius = 0) {
  const std::string hash = HashClientId(InstallationOf(n));
  std::vector<Seat> seats;
  std::vector<SeatInfo> infos;
  for (int i = 0; i < players; ++i) {
    const std::string id = "p" + std::to_string(n) + "-" + std::to_string(i);
    const std::string name = i == 0 ? "Player " + std::to_string(n) : "Bot " + std::to_string(i);
    seats.push_back({id, name, i, true});
    infos.push_back({id, name, i, i > 0, i == 0 ? hash : ""});
  }
  World w = GenerateWorld(static_cast<uint64_t>(n) + 1, seats, SavedGameId(n), radius);
  for (int64_t t = 0; t < ticks; ++t) {
    RunBots(w);
    Step(w);
    TakeChanges(w);
  }
  w.Players[0].IsBot = false;
  SavedGame g;
  g.ID = SavedGameId(n);
  g.Name = SavedGameId(n);
  g.CreatorHash = hash;
  g.CreatorName = infos[0].Name;
  g.MaxPlayers = players;
  g.Running = true;
  g.Seats = infos;
  g.Seed = w.Seed;
  g.NextId = w.NextId;
  g.WorldJson = protocol::ToJson(Snapshot(w, "")).value_or("");
  g.EconomyJson = EconomyJson(w).value_or("");
  return g;
}

}  // namespace server::testing
