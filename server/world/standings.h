#pragma once
// How a game is won. A game lasts a set time of game time; when it is over,
// every player is scored on what stands in the world at that moment, and the
// best score wins. Read on the thread that ticks the world.

#include <cstdint>

#include "common/protocol/messages.h"
#include "server/world/world.h"

namespace server {

// What each figure is worth. Population is what the economy is for, but
// births cap it at one every 15 seconds, so strong players end level on it
// alone; the finished buildings tell a working economy from a stalled one,
// land tells how far a player spread, and the Schloss, the dearest building
// and the gate to the metal chain, is the late game's goal.
inline constexpr int32_t ScorePerSettler = 1;
inline constexpr int32_t ScorePerBuilding = 2;
inline constexpr int32_t LandTilesPerPoint = 10;
inline constexpr int32_t ScoreForSchloss = 25;

// How long a game lasts unless the server is told otherwise: an hour of
// game time, time enough for a middle bot's whole economy.
inline constexpr int32_t DefaultGameSeconds = 3600;

// Every player's standing, best first: by score, then by population, then
// in seat order, so that the same world always gives the same winner.
// The game's id is left for the caller to fill in.
protocol::GameEnded Standings(const World& w);

}  // namespace server
