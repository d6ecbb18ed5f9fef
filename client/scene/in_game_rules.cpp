/*
 * Answers the in-game controls' questions by reading the client's world model, without changing it
 * or keeping state between calls. Placement and road checks wrap the world in a LocalView and hand
 * that to the shared rules, whose complaint, if there is one, becomes a plain no. For many hexes,
 * a caller builds a PlacementIndex once and passes it in, which replaces the walks over buildings
 * and territory with set lookups; it must be built again when the world changes. The remaining
 * functions list costs, missing materials and stored goods for display.
 */
#include "client/scene/in_game_rules.h"

#include <algorithm>

#include "client/i18n/i18n.h"
#include "common/catalog/resources.h"
#include "common/rules/placement.h"
#include "common/rules/roads.h"

namespace scene {
namespace {

// Used by both the index and the direct scan in LocalView, so the two cannot disagree on what
// counts.
bool isFinishedSchloss(const state::Game& world, const protocol::Building& b) {
  return b.OwnerID == world.YouID && b.Type == types::BuildingSchloss && b.Done();
}

}  // namespace

// The pointer leads into world.Buildings, so it must not be kept once that record may be gone.
const protocol::Building* buildingAt(const state::Game& world, hexmap::Hex h) {
  for (const auto& [id, b] : world.Buildings)
    if (b.Covers(h)) return &b;
  return nullptr;
}

bool ownsHex(const state::Game& world, hexmap::Hex h) {
  auto it = world.Territory.find(world.YouID);
  // No territory record for the player means nothing is owned.
  if (it == world.Territory.end()) return false;
  return std::find(it->second.begin(), it->second.end(), h) != it->second.end();
}

int availableLocal(const state::Game& world, const types::ResourceType& res) {
  const protocol::Player* you = world.You();
  if (!you) return 0;
  auto it = you->Avail.find(res);
  return it == you->Avail.end() ? 0 : it->second;
}

PlacementIndex placementIndex(const state::Game& world) {
  PlacementIndex index;
  for (const auto& [id, b] : world.Buildings) {
    for (const hexmap::Hex& h : protocol::FootprintOf(b.Type, b.Hex)) index.covered.insert(h);
    // Accumulates with |=, so an unfinished or foreign building visited later cannot clear a
    // Schloss already found.
    index.schloss |= isFinishedSchloss(world, b);
  }
  if (auto it = world.Territory.find(world.YouID); it != world.Territory.end())
    index.owned.insert(it->second.begin(), it->second.end());
  return index;
}

const protocol::Building* LocalView::BuildingAt(hexmap::Hex h) const {
  // The index only rules out free hexes quickly; a covered one still needs the scan to find its
  // record.
  if (index_ && !index_->covered.count(h)) return nullptr;
  return buildingAt(world_, h);
}

bool LocalView::HasFinishedSchloss() const {
  if (index_) return index_->schloss;
  for (const auto& [id, b] : world_.Buildings)
    if (isFinishedSchloss(world_, b)) return true;
  return false;
}

bool canAfford(const state::Game& world, const types::BuildingType& bt) {
  // A resource without a record counts as 0: a cost of 5 fails at 4 or at no record, while a cost
  // of 0 passes.
  for (const auto& [res, amount] : bt.Props().Cost)
    if (availableLocal(world, res) < amount) return false;
  return true;
}

bool siteAllowed(const state::Game& world, const types::BuildingType& bt, hexmap::Hex h,
                 const PlacementIndex* index) {
  return !rules::CheckSite(LocalView(world, index), bt, h);
}

bool canPlaceLocally(const state::Game& world, const types::BuildingType& bt, hexmap::Hex h,
                     const PlacementIndex* index) {
  return siteAllowed(world, bt, h, index) && canAfford(world, bt);
}

bool roadPathValid(const state::Game& world, const std::vector<hexmap::Hex>& path) {
  if (path.empty()) return false;
  const LocalView view(world);
  // A single hex has no step to judge yet, so only the rule for starting a road is asked.
  if (path.size() == 1) return rules::CanStartRoad(view, path[0]);
  return !rules::CheckRoad(view, path);
}

std::vector<hexmap::Hex> roadAfterClick(std::vector<hexmap::Hex> path, hexmap::Hex h) {
  // Tested before the distance, as the last hex is 0 away from itself and would otherwise restart
  // the road.
  if (!path.empty() && h == path.back()) return path;
  if (!path.empty() && h.Distance(path.back()) == 1) {
    path.push_back(h);
  } else {
    // A click away from the end starts a new road there.
    path.assign(1, h);
  }
  return path;
}

bool canDemolish(const state::Game& world, hexmap::Hex h) {
  // A building decides the answer alone: with a foreign one on h, the roads are not looked at.
  if (const protocol::Building* b = buildingAt(world, h))
    return b->OwnerID == world.YouID && b->Type.Name != "Headquarters";
  auto roads = world.Roads.find(world.YouID);
  if (roads == world.Roads.end()) return false;
  for (const auto& path : roads->second)
    if (std::find(path.begin(), path.end(), h) != path.end()) return true;
  return false;
}

bool canSetPriority(const state::Game& world, hexmap::Hex h) {
  const protocol::Building* b = buildingAt(world, h);
  return b && b->OwnerID == world.YouID && !b->Done();
}

std::vector<types::BuildingType> buildOptionsFor(const types::Terrain& t) {
  if (t.Name == "Water") return {types::BuildingType(types::BuildingBridge)};
  const auto& all = types::PlaceableBuildings();
  return {all.begin(), all.end()};
}

std::vector<CostEntry> costList(const types::BuildingType& bt) {
  std::vector<CostEntry> out;
  const types::ResourceTable& cost = bt.Props().Cost;
  // Walking the catalogue rather than the cost table gives the order; amounts below 1 are left
  // out.
  for (const types::ResourceType& r : types::AllResources()) {
    auto it = cost.find(r);
    if (it != cost.end() && it->second >= 1) out.push_back({r, it->second});
  }
  return out;
}

std::string missingMaterials(const protocol::Building& b) {
  std::string out;
  const types::ResourceTable& cost = b.Type.Props().Cost;
  const auto& all = types::AllResources();
  for (size_t i = 0; i < all.size(); ++i) {
    auto it = cost.find(all[i]);
    // Build is indexed by position in AllResources, so both must keep the same order. With a cost
    // of 5 and 3 delivered, 2 are listed; a surplus gives a negative number and is skipped.
    const int miss = (it == cost.end() ? 0 : it->second) - b.Build[i];
    if (miss <= 0) continue;
    if (!out.empty()) out += ", ";
    out += std::to_string(miss) + " " + i18n::ResourceName(all[i]);
  }
  return out;
}

std::vector<std::string> storedGoods(const state::Game& world, const protocol::Building& b) {
  std::vector<std::string> lines;
  // The headquarters shows its owner's whole Stock, not the Avail amounts that canAfford checks.
  // An unknown owner or an empty stock gives the single "game.empty" line.
  if (b.Type.Name == "Headquarters") {
    auto owner = world.Players.find(b.OwnerID);
    if (owner != world.Players.end()) {
      for (const types::ResourceType& r : types::AllResources()) {
        auto it = owner->second.Stock.find(r);
        if (it != owner->second.Stock.end() && it->second > 0)
          lines.push_back(i18n::ResourceName(r) + ": " + std::to_string(it->second));
      }
    }
    if (lines.empty()) lines.push_back(i18n::T("game.empty"));
    return lines;
  }
  // Other kinds list only what their properties call for, so the result can be empty.
  const types::BuildingProps& p = b.Type.Props();
  if (!p.Consume.Empty())
    lines.push_back(i18n::T("game.stored.in", b.Input, i18n::ResourceName(p.Consume)));
  if (!p.Produce.Empty())
    lines.push_back(i18n::T("game.stored.out", b.Output, i18n::ResourceName(p.Produce)));
  if (p.NeedsWorker) lines.push_back(i18n::T("game.stored.food", b.Food));
  return lines;
}

}  // namespace scene
