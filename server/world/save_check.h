#pragma once
// The check of a saved world before it is brought back. A save is our own
// file, but a damaged or hand-edited one must cost only its own game: records
// outside the map or of kinds this build does not know would otherwise be
// looked up by a simulation that takes them for granted.

#include "common/protocol/entities.h"
#include "common/result.h"

namespace server {

// Largest map radius a save may have; generated maps stay far below it.
inline constexpr int32_t MaxSavedRadius = 64;

// Fails with the first record that is out of range: the radius, more players
// than `maxPlayers`, a tile, building, figure, road, territory, bridge or
// deposit outside the map, a kind of terrain, building or goods this build
// does not know, or an owner that is not a player of the game.
common::Result<void> CheckSavedWorld(const protocol::WorldSnapshot& s, size_t maxPlayers);

}  // namespace server
