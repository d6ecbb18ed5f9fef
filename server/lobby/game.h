#pragma once
// A game as the lobby knows it: its seats, who created it and, once it runs,
// its world. Its seats are the save store's own records, so a save keeps
// them as they are.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/base/session_id.h"
#include "server/store/save_store.h"
#include "server/world/world.h"

namespace server {

// Colours on offer; also the most players a game can have.
inline constexpr int32_t PaletteSize = 6;

struct Game {
  std::string ID;
  std::string Name;
  std::string CreatorHash;
  std::string CreatorName;
  int32_t MaxPlayers = PaletteSize;
  bool Running = false;
  std::vector<SeatInfo> Seats;
  std::unique_ptr<World> Sim;   // present once the game runs
  std::set<SessionId> Members;  // connections in its waiting room or playing it

  SeatInfo* SeatOf(const std::string& clientHash);
  SeatInfo* SeatByPlayer(const std::string& playerId);
  int32_t Bots() const;
  // The preferred colour if no one else has it, else the lowest free one.
  int32_t FreeColor(int32_t preferred) const;
};

}  // namespace server
