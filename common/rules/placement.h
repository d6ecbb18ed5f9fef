#pragma once
// Where a building kind may stand for a player: the ground under every tile
// of its footprint, what already stands or runs there, the territory, the
// neighbours the kind needs and the Schloss that metal work needs. Neither
// the materials nor the per-player limits are part of it: the client checks
// its stock, and what other sites have claimed only the server knows.

#include <optional>
#include <string_view>

#include "common/catalog/buildings.h"
#include "common/catalog/terrain.h"
#include "common/hex/hex.h"
#include "common/protocol/entities.h"
#include "common/rules/world_view.h"

namespace rules {

// Why a kind may not stand somewhere, in the order the checks are made.
enum class SiteFault {
  UnknownKind,
  Headquarters,
  OutsideMap,
  NeedsWater,
  NeedsDeposit,
  NotBuildable,
  Taken,
  RoadOnTile,
  OutsideTerritory,
  NeedsForest,
  NeedsMountain,
  NeedsWaterBeside,
  NeedsSchloss,
};

// The refusal's wording, as the server sends it.
std::string_view Describe(SiteFault f);

namespace detail {

template <WorldView V>
bool touches(const V& v, const protocol::FootprintTiles& footprint, std::string_view terrain) {
  for (hexmap::Hex h : footprint)
    for (int d = 0; d < 6; ++d) {
      const types::Terrain* t = v.TerrainAt(h.Neighbor(d));
      if (t && *t == terrain) return true;
    }
  return false;
}

}  // namespace detail

// The rule for one kind, its properties looked up once: the build help asks
// it about every hex on screen.
class SiteRule {
 public:
  // The kind's properties live as long as the program.
  explicit SiteRule(const types::BuildingType& kind)
      : props_(kind.Props()), headquarters_(kind == types::BuildingHeadquarters) {}

  // Empty when the player of `v` may place the kind with its anchor at `at`.
  template <WorldView V>
  std::optional<SiteFault> At(const V& v, hexmap::Hex at) const;

 private:
  const types::BuildingProps& props_;
  bool headquarters_;
};

template <WorldView V>
std::optional<SiteFault> SiteRule::At(const V& v, hexmap::Hex at) const {
  const types::BuildingProps& props = props_;
  if (props.Footprint == 0) return SiteFault::UnknownKind;
  if (headquarters_) return SiteFault::Headquarters;
  const protocol::FootprintTiles footprint = protocol::FootprintOf(props.Footprint, at);
  for (hexmap::Hex h : footprint) {
    const types::Terrain* t = v.TerrainAt(h);
    if (!t) return SiteFault::OutsideMap;
    if (props.OnWater) {
      if (*t != types::TerrainWater) return SiteFault::NeedsWater;
    } else if (props.OnDeposit) {
      // Deposits lie in the mountains, where nothing else may be built.
      if (!v.HasDeposit(h)) return SiteFault::NeedsDeposit;
    } else if (!t->Buildable()) {
      return SiteFault::NotBuildable;
    }
    if (v.IsCovered(h)) return SiteFault::Taken;
    if (v.HasRoad(h) || v.HasBridge(h)) return SiteFault::RoadOnTile;
    if (!v.Owns(h)) return SiteFault::OutsideTerritory;
  }
  if (props.RequiresAdjacentForest && !detail::touches(v, footprint, types::TerrainForest))
    return SiteFault::NeedsForest;
  if (props.RequiresAdjacentMountain && !detail::touches(v, footprint, types::TerrainMountains))
    return SiteFault::NeedsMountain;
  if (props.RequiresAdjacentWater && !detail::touches(v, footprint, types::TerrainWater))
    return SiteFault::NeedsWaterBeside;
  if (props.RequiresSchloss && !v.HasFinishedSchloss()) return SiteFault::NeedsSchloss;
  return std::nullopt;
}

// Empty when the player of `v` may place `kind` with its anchor at `at`.
template <WorldView V>
std::optional<SiteFault> CheckSite(const V& v, const types::BuildingType& kind, hexmap::Hex at) {
  return SiteRule(kind).At(v, at);
}

}  // namespace rules
