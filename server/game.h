#pragma once
// A game as the lobby knows it: its seats, who created it and, once it runs,
// its world. Shared by the lobby and the save store.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/world.h"

namespace server {

// Connections are known by a number the network layer hands out.
using SessionId = uint64_t;

// Colours on offer; also the most players a game can have.
inline constexpr int32_t PaletteSize = 6;

struct SeatInfo {
  std::string PlayerID;
  std::string Name;
  int32_t Color = 0;  // palette index
  bool IsBot = false;
  // Hash of the installation id of the person in this seat; empty for bots.
  // The id itself is never stored.
  std::string ClientHash;

  friend bool operator==(const SeatInfo&, const SeatInfo&) = default;
};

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
