// What grows on its own: people while there is food and room, planted
// trees, fish in rested water and wildlife; and the land a player's
// buildings claim.

#include <algorithm>
#include <functional>

#include "server/world/economy.h"
#include "server/world/settlers.h"
#include "server/world/world_gen.h"

namespace server {
namespace {

void births(World& w) {
  for (auto& p : w.Players) {
    int64_t& next = w.NextBirth[p.ID];
    if (w.Tick < next) continue;
    next = w.Tick + BirthTicks;
    if (!w.HeadquartersOf(p.ID) || PopulationOf(w, p.ID) >= p.PopulationCap) continue;
    // A birth costs one unit of food from the stock.
    for (const auto& food : FoodKinds()) {
      auto it = p.Stock.find(food);
      if (it == p.Stock.end() || it->second <= 0) continue;
      --it->second;
      ++w.Idle[p.ID];
      w.Pending.Players.insert(p.ID);
      break;
    }
  }
}

void growTrees(World& w) {
  for (auto it = w.Saplings.begin(); it != w.Saplings.end();) {
    if (it->second > w.Tick) {
      ++it;
      continue;
    }
    protocol::Tile* t = w.TileAt(it->first);
    if (!t || !(t->Terrain == types::TerrainForest) || t->Trees <= 0) {
      it = w.Saplings.erase(it);  // felled or built over meanwhile
      continue;
    }
    ++t->Trees;
    w.Pending.Tiles.push_back(it->first);
    if (t->Trees >= GrownTrees) {
      it = w.Saplings.erase(it);
    } else {
      it->second = w.Tick + GrowTicks;
      ++it;
    }
  }
}

void restWater(World& w) {
  if (w.Tick % FishRecoverTicks != 0) return;
  for (auto it = w.FishTaken.begin(); it != w.FishTaken.end();)
    it = --it->second <= 0 ? w.FishTaken.erase(it) : std::next(it);
}

// One new animal at a time, on open ground away from every headquarters.
void refillWildlife(World& w) {
  if (w.Tick % WildlifeTicks != 0 || w.Tiles.empty()) return;
  if (static_cast<int32_t>(w.Animals.size()) >= w.WildlifeTarget) return;
  static const char* kinds[] = {"deer", "hare", "boar"};
  for (uint64_t attempt = 0; attempt < 20; ++attempt) {
    uint64_t k = Mix(w.Seed ^ 0xfa7, static_cast<uint64_t>(w.Tick) * 31 + attempt);
    const protocol::Tile& t = w.Tiles[k % w.Tiles.size()];
    if (!t.Terrain.Walkable() || w.Covered.count(t.Hex)) continue;
    bool nearHome = false;
    for (const auto& [id, b] : w.Buildings)
      nearHome |= b.Type == types::BuildingHeadquarters && b.Hex.Distance(t.Hex) <= HomeRadius;
    if (nearHome) continue;
    protocol::Animal a{w.NewId('a'), t.Hex, kinds[(k >> 20) % 3]};
    w.Pending.Animals.insert(a.ID);
    w.Animals[a.ID] = std::move(a);
    return;
  }
}

}  // namespace

void RunNature(World& w) {
  births(w);
  growTrees(w);
  restWater(w);
  refillWildlife(w);
}

int32_t ClaimRadius(const types::BuildingType& kind) {
  if (kind == types::BuildingHeadquarters) return HomeRadius;
  if (kind == types::BuildingSchloss) return 6;
  if (kind == types::BuildingBridge) return 0;
  return 3;
}

void ClaimTerritory(World& w, const protocol::Building& b) {
  int32_t radius = ClaimRadius(b.Type);
  if (radius <= 0) return;
  std::vector<Hex> land = w.Territory[b.OwnerID];
  size_t before = land.size();
  for (int64_t dq = -radius; dq <= radius; ++dq)
    for (int64_t dr = -radius; dr <= radius; ++dr) {
      Hex h = b.Hex.Add({dq, dr});
      if (Hex{dq, dr}.Length() > radius || !w.InMap(h) || w.Owner.count(h)) continue;
      land.push_back(h);
    }
  if (land.size() != before) w.SetTerritory(b.OwnerID, std::move(land));
}

}  // namespace server
