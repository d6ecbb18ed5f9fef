#pragma once
// Generation of a new world from a seed: terrain, rivers and lakes, ore
// deposits, fair start positions with a headquarters and territory each, the
// first stock and some wildlife.

#include <cstdint>
#include <string>
#include <vector>

#include "server/world/world.h"

namespace server {

// One player taking part, in seat order.
struct Seat {
  std::string PlayerID;
  std::string Name;
  int32_t Color = 0;  // palette index
  bool IsBot = false;
};

// The map grows with the number of players so that each has room.
int32_t MapRadiusFor(size_t players);

// Tiles of territory around a headquarters.
inline constexpr int32_t HomeRadius = 8;
// Settlers a player may have before houses add more.
inline constexpr int32_t BasePopulationCap = 20;

// `radius` 0 picks MapRadiusFor(seats.size()).
World GenerateWorld(uint64_t seed, const std::vector<Seat>& seats, std::string gameName,
                    int32_t radius = 0);

// The starting goods of every player.
types::ResourceTable InitialStock();

// A well-mixed 64-bit hash for per-tile decisions, so that a seed always
// gives the same world.
uint64_t Mix(uint64_t a, uint64_t b);

}  // namespace server
