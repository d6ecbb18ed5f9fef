#pragma once
// What the shared rules ask of a world, seen by one player. The server's
// world and the client's model each answer through a thin adapter of their
// own; the rules are templates over it, so that a check of one hex costs a
// few lookups and no call through a pointer or allocation.

#include <concepts>
#include <string_view>

#include "common/catalog/terrain.h"
#include "common/hex/hex.h"
#include "common/protocol/entities.h"

namespace rules {

template <typename V>
concept WorldView = requires(const V& v, hexmap::Hex h) {
  // The tile's terrain; nullptr where the map has no tile.
  { v.TerrainAt(h) } -> std::same_as<const types::Terrain*>;
  // An ore deposit lies under the tile.
  { v.HasDeposit(h) } -> std::same_as<bool>;
  // The tile belongs to the player's territory.
  { v.Owns(h) } -> std::same_as<bool>;
  // A building of any player covers the tile: asked for every hex a
  // building could go, so it must not need to find the building itself.
  { v.IsCovered(h) } -> std::same_as<bool>;
  // The building of any player whose footprint covers the tile, or nullptr.
  { v.BuildingAt(h) } -> std::same_as<const protocol::Building*>;
  // A road of any player runs over the tile; a bridge alone is no road.
  { v.HasRoad(h) } -> std::same_as<bool>;
  // A finished bridge spans the tile.
  { v.HasBridge(h) } -> std::same_as<bool>;
  // The player owns a finished Schloss.
  { v.HasFinishedSchloss() } -> std::same_as<bool>;
  // The player whose view this is.
  { v.PlayerID() } -> std::convertible_to<std::string_view>;
};

}  // namespace rules
