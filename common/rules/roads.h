#pragma once
// Whether a path is a road a player may lay: a chain of neighbouring tiles
// of the player's own land, over walkable ground or a bridge (built or being
// built by the player), past no building, joining other roads only at its
// ends and adding at least one tile that is not road yet. The per-player
// limit on roads is the server's bookkeeping and not part of it.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "common/catalog/buildings.h"
#include "common/catalog/terrain.h"
#include "common/hex/hex.h"
#include "common/rules/world_view.h"

namespace rules {

// Longest road one command may lay.
inline constexpr size_t MaxRoadLength = 64;

// Why a path is no road, in the order the checks are made.
enum class RoadFault {
  TooShort,
  TooLong,
  OutsideMap,
  CrossesItself,
  Gap,
  OutsideTerritory,
  WaterWithoutBridge,
  Impassable,
  BuildingInTheWay,
  AlreadyThere,
};

// The refusal's wording, as the server sends it.
std::string_view Describe(RoadFault f);

namespace detail {

// The checks of one tile of the map that a road would cross; `end` for its
// first and last tile, where it may join a road already there.
template <WorldView V>
std::optional<RoadFault> roadTile(const V& v, hexmap::Hex h, const types::Terrain& t, bool end) {
  if (!v.Owns(h)) return RoadFault::OutsideTerritory;
  const protocol::Building* b = v.BuildingAt(h);
  if (t == types::TerrainWater) {
    // Water is crossed only over a bridge, built or being built.
    const bool bridge =
        v.HasBridge(h) || (b && b->OwnerID == v.PlayerID() && b->Type == types::BuildingBridge);
    if (!bridge) return RoadFault::WaterWithoutBridge;
    return std::nullopt;
  }
  if (!t.Walkable()) return RoadFault::Impassable;
  if (b) return RoadFault::BuildingInTheWay;
  // Joining an existing road is fine at the ends; running along it is not.
  if (!end && v.HasRoad(h)) return RoadFault::AlreadyThere;
  return std::nullopt;
}

}  // namespace detail

// Empty when the player of `v` may lay a road along `path`.
template <WorldView V>
std::optional<RoadFault> CheckRoad(const V& v, std::span<const hexmap::Hex> path) {
  if (path.size() < 2) return RoadFault::TooShort;
  if (path.size() > MaxRoadLength) return RoadFault::TooLong;
  for (size_t i = 0; i < path.size(); ++i) {
    const hexmap::Hex h = path[i];
    const types::Terrain* t = v.TerrainAt(h);
    if (!t) return RoadFault::OutsideMap;
    // At most MaxRoadLength tiles: looking back costs less than a set.
    if (std::find(path.begin(), path.begin() + ptrdiff_t(i), h) != path.begin() + ptrdiff_t(i))
      return RoadFault::CrossesItself;
    if (i > 0 && path[i - 1].Distance(h) != 1) return RoadFault::Gap;
    if (auto f = detail::roadTile(v, h, *t, i == 0 || i + 1 == path.size())) return f;
  }
  // Both ends on roads with nothing new between them adds no tile; accepted,
  // the same road sent again and again would only grow the road lists.
  if (std::all_of(path.begin(), path.end(), [&](hexmap::Hex h) { return v.HasRoad(h); }))
    return RoadFault::AlreadyThere;
  return std::nullopt;
}

// Whether a road may begin at `h`: the checks of CheckRoad for an end tile,
// for a road of which only the first tile is chosen yet.
template <WorldView V>
bool CanStartRoad(const V& v, hexmap::Hex h) {
  const types::Terrain* t = v.TerrainAt(h);
  return t && !detail::roadTile(v, h, *t, true);
}

}  // namespace rules
