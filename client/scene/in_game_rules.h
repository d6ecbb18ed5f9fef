#pragma once
// The client's own checks on the world model for the in-game controls: what
// lies under a hex, what the player owns and can afford, and whether a
// placement, road, demolition or priority would be accepted. Placements and
// roads are judged by the rules the server shares (common/rules), asked of
// this model, so that a green ghost is what the server accepts. The server
// still decides every command; these only colour the previews and decide
// which rows the pick menu offers. Game thread only.

#include <string>
#include <unordered_set>
#include <vector>

#include "client/state/game.h"
#include "common/catalog/buildings.h"
#include "common/hex/hex.h"
#include "common/protocol/entities.h"

namespace scene {

// The building whose footprint covers h, or nullptr. Footprints never
// overlap, so the first one found is the only one.
const protocol::Building* buildingAt(const state::Game& world, hexmap::Hex h);
// h lies in this client's own territory.
bool ownsHex(const state::Game& world, hexmap::Hex h);
// The own player's available amount of a resource; 0 without a record.
int availableLocal(const state::Game& world, const types::ResourceType& res);

// Every hex a building covers and every hex of the own territory, and
// whether the own player has a finished Schloss: the questions of the
// placement rule that otherwise walk the building and territory lists,
// answered at once for checks of many hexes. It holds no pointers into the
// world, so that an index kept past a change of its world is out of date but
// never reads freed records.
struct PlacementIndex {
  std::unordered_set<hexmap::Hex> covered;
  std::unordered_set<hexmap::Hex> owned;
  bool schloss = false;
};
PlacementIndex placementIndex(const state::Game& world);

// The client's world as the shared rules ask about it, seen by this client's
// player; with an index of the same world it answers the same, faster. Only
// the road rule asks for a building's record, which the index does not
// hold: roads are checked a path at a time.
class LocalView {
 public:
  explicit LocalView(const state::Game& world, const PlacementIndex* index = nullptr)
      : world_(world), index_(index) {}

  const types::Terrain* TerrainAt(hexmap::Hex h) const {
    auto it = world_.Tiles.find(h);
    return it == world_.Tiles.end() ? nullptr : &it->second;
  }
  bool HasDeposit(hexmap::Hex h) const { return world_.Deposits.count(h) > 0; }
  bool Owns(hexmap::Hex h) const {
    return index_ ? index_->owned.count(h) > 0 : ownsHex(world_, h);
  }
  bool IsCovered(hexmap::Hex h) const {
    return index_ ? index_->covered.count(h) > 0 : buildingAt(world_, h) != nullptr;
  }
  const protocol::Building* BuildingAt(hexmap::Hex h) const;
  bool HasRoad(hexmap::Hex h) const { return world_.HasRoad(h); }
  bool HasBridge(hexmap::Hex h) const { return world_.Bridges.count(h) > 0; }
  bool HasFinishedSchloss() const;
  const std::string& PlayerID() const { return world_.YouID; }

 private:
  const state::Game& world_;
  const PlacementIndex* index_;
};

// The own stock covers the kind's cost.
bool canAfford(const state::Game& world, const types::BuildingType& bt);
// Whether kind bt may stand with its anchor on h, by the rule the server
// decides by; the stock is not asked.
bool siteAllowed(const state::Game& world, const types::BuildingType& bt, hexmap::Hex h,
                 const PlacementIndex* index = nullptr);
// Whether the placement ghost shows kind bt on h as valid: the site is
// allowed and affordable. Only the server knows what other sites have claimed
// of the stock and whether a settler is free, so those are left to it.
bool canPlaceLocally(const state::Game& world, const types::BuildingType& bt, hexmap::Hex h,
                     const PlacementIndex* index = nullptr);
// Whether the road ghost shows the path as valid, by the rule the server
// decides by. A single hex is a road just begun: valid where a road may
// start.
bool roadPathValid(const state::Game& world, const std::vector<hexmap::Hex>& path);
// The road being drawn after a click on h in road mode: the last hex again
// changes nothing, a neighbour of the last hex extends it, and any other hex
// starts a new road there.
std::vector<hexmap::Hex> roadAfterClick(std::vector<hexmap::Hex> path, hexmap::Hex h);
// An own building other than the headquarters, or an own road without one.
bool canDemolish(const state::Game& world, hexmap::Hex h);
// An own building still under construction.
bool canSetPriority(const state::Game& world, hexmap::Hex h);
// What the pick menu offers on a terrain: only a bridge on water, else every
// kind, also on occupied or foreign land; the server refuses what cannot be.
std::vector<types::BuildingType> buildOptionsFor(const types::Terrain& t);

// A building's cost in catalogue order, one entry per resource it needs.
struct CostEntry {
  types::ResourceType res;
  int amount = 0;
};
std::vector<CostEntry> costList(const types::BuildingType& bt);

// The hover box's lines for a building: what a site still lacks, and what a
// finished one holds.
std::string missingMaterials(const protocol::Building& b);
std::vector<std::string> storedGoods(const state::Game& world, const protocol::Building& b);

}  // namespace scene
