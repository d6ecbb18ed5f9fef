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

bool nearAnyHome(const World& w, Hex h) {
  for (const auto& [id, b] : w.Buildings)
    if (b.Type == types::BuildingHeadquarters && b.Hex.Distance(h) <= HomeRadius) return true;
  return false;
}

void addAnimal(World& w, Hex at, std::string kind) {
  protocol::Animal a{w.NewId('a'), at, std::move(kind)};
  w.Pending.Animals.insert(a.ID);
  w.Animals[a.ID] = std::move(a);
}

// Wildlife breeds slowly: now and then an animal with one of its kind close
// by has a young one beside it, until the map holds as many as it started
// with. Where hunters have nearly emptied the map, a stray wanders in from
// the wild now and then, far from every headquarters.
void breedWildlife(World& w) {
  if (w.Tick % WildlifeTicks != 0 || w.Tiles.empty()) return;
  const int32_t count = static_cast<int32_t>(w.Animals.size());
  if (count >= w.WildlifeTarget) return;
  uint64_t k = Mix(w.Seed ^ 0xfa7, static_cast<uint64_t>(w.Tick));
  if (count >= 2) {
    auto parent = std::next(w.Animals.begin(), static_cast<std::ptrdiff_t>(k % w.Animals.size()));
    const protocol::Animal& a = parent->second;
    bool mate = std::any_of(w.Animals.begin(), w.Animals.end(), [&](const auto& other) {
      return other.first != a.ID && other.second.Kind == a.Kind &&
             other.second.Hex.Distance(a.Hex) <= MateDistance;
    });
    Hex nest = a.Hex.Neighbor(static_cast<int>((k >> 12) % 6));
    if (mate && WildGround(w, nest)) addAnimal(w, nest, a.Kind);
    if (count * 4 >= w.WildlifeTarget) return;
  }
  if (w.Tick % (WildlifeTicks * StrayEvery) != 0) return;
  static const char* kinds[] = {"deer", "hare", "boar"};
  for (uint64_t attempt = 0; attempt < 20; ++attempt) {
    uint64_t r = Mix(k, attempt);
    const protocol::Tile& t = w.Tiles[r % w.Tiles.size()];
    if (!WildGround(w, t.Hex) || nearAnyHome(w, t.Hex)) continue;
    addAnimal(w, t.Hex, kinds[(r >> 20) % 3]);
    return;
  }
}

}  // namespace

bool WildGround(const World& w, Hex h) {
  const protocol::Tile* t = w.TileAt(h);
  return t && (t->Terrain == types::TerrainForest || t->Terrain == types::TerrainMeadow) &&
         !w.Covered.count(h);
}

void RunNature(World& w) {
  births(w);
  growTrees(w);
  restWater(w);
  breedWildlife(w);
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
