#pragma once
// The client's own checks on the world model for the in-game controls: what
// lies under a hex, what the player owns and can afford, and whether a
// placement, road, demolition or priority would be accepted. The server
// decides every command; these only colour the previews and decide which
// rows the pick menu offers. Game thread only.

#include <string>
#include <string_view>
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
// One of h's six neighbours is a known tile of terrain `want`.
bool hasAdjacentTerrain(const state::Game& world, hexmap::Hex h, std::string_view want);
// The own player's available amount of a resource; 0 without a record.
int availableLocal(const state::Game& world, const types::ResourceType& res);

// Every hex a building covers and every hex of the own territory, as sets:
// the two questions of the placement check that otherwise walk the building
// and territory lists, answered at once for checks of many hexes.
struct PlacementIndex {
  std::unordered_set<hexmap::Hex> covered;
  std::unordered_set<hexmap::Hex> owned;
};
PlacementIndex placementIndex(const state::Game& world);

// Whether the placement ghost shows kind bt on h as valid: a known buildable
// tile, free, own, with the neighbours the kind needs and affordable. The
// further hexes of a large footprint, water, deposits, the castle rule and
// the population are left to the server. An index of the same world answers
// the same, faster.
bool canPlaceLocally(const state::Game& world, const types::BuildingType& bt, hexmap::Hex h,
                     const PlacementIndex* index = nullptr);
// Whether the road ghost shows the path as valid: every hex known, and every
// land hex walkable, own and free. Water passes for bridges.
bool roadPathValid(const state::Game& world, const std::vector<hexmap::Hex>& path);
// An own building other than the headquarters, or an own road without one.
bool canDemolish(const state::Game& world, hexmap::Hex h);
// An own building still under construction.
bool canSetPriority(const state::Game& world, hexmap::Hex h);
// What can be built on a terrain: only a bridge on water, else every kind.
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
