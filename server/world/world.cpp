#include "server/world/world.h"

#include <algorithm>
#include <queue>

namespace server {

const protocol::Tile* World::TileAt(Hex h) const {
  auto it = TileIndex.find(h);
  return it == TileIndex.end() ? nullptr : &Tiles[it->second];
}

protocol::Tile* World::TileAt(Hex h) {
  auto it = TileIndex.find(h);
  return it == TileIndex.end() ? nullptr : &Tiles[it->second];
}

protocol::Player* World::FindPlayer(const std::string& id) {
  for (auto& p : Players)
    if (p.ID == id) return &p;
  return nullptr;
}

const protocol::Player* World::FindPlayer(const std::string& id) const {
  for (const auto& p : Players)
    if (p.ID == id) return &p;
  return nullptr;
}

const protocol::Building* World::BuildingAt(Hex h) const {
  auto it = Covered.find(h);
  if (it == Covered.end()) return nullptr;
  auto b = Buildings.find(it->second);
  return b == Buildings.end() ? nullptr : &b->second;
}

const protocol::Building* World::HeadquartersOf(const std::string& playerId) const {
  for (const auto& [id, b] : Buildings)
    if (b.OwnerID == playerId && b.Type == types::BuildingHeadquarters) return &b;
  return nullptr;
}

bool World::IsBridge(Hex h) const {
  return std::find(Bridges.begin(), Bridges.end(), h) != Bridges.end();
}

std::string World::OwnerOf(Hex h) const {
  auto it = Owner.find(h);
  return it == Owner.end() ? std::string() : it->second;
}

std::string World::NewId(char prefix) {
  std::string id = std::to_string(NextId++);
  id.insert(id.begin(), prefix);
  return id;
}

void World::RebuildIndex() {
  TileIndex.clear();
  for (size_t i = 0; i < Tiles.size(); ++i) TileIndex[Tiles[i].Hex] = i;
  Owner.clear();
  for (const auto& [player, tiles] : Territory)
    for (Hex h : tiles) Owner[h] = player;
  Covered.clear();
  for (const auto& [id, b] : Buildings)
    for (Hex h : b.Footprint()) Covered[h] = id;
  RoadOwner.clear();
  for (const auto& [player, roads] : Roads)
    for (const auto& road : roads)
      for (Hex h : road) RoadOwner[h] = player;
  Ore.clear();
  for (const auto& d : Deposits) Ore[d.Hex] = d.Ore;
}

void World::SetTerritory(const std::string& playerId, std::vector<Hex> tiles) {
  auto& list = Territory[playerId];
  for (Hex h : list) Owner.erase(h);
  list = std::move(tiles);
  for (Hex h : list) Owner[h] = playerId;
  Pending.Territory.insert(playerId);
}

int32_t StepTicks(const World& w, Hex to) {
  // Roads and bridges are the fast way; open ground costs what its terrain says.
  if (w.RoadOwner.count(to) || w.IsBridge(to)) return RoadStepTicks;
  const protocol::Tile* t = w.TileAt(to);
  int cost = t ? t->Terrain.Props().MoveCost : 0;
  return cost > 0 ? 2 * cost : 4;
}

namespace {

bool passable(const World& w, Hex h) {
  const protocol::Tile* t = w.TileAt(h);
  if (!t) return false;
  return t->Terrain.Walkable() || w.IsBridge(h);
}

}  // namespace

std::optional<std::vector<Hex>> FindPath(const World& w, Hex from, Hex to) {
  if (from == to) return std::vector<Hex>{};
  if (!w.TileAt(to) || !w.TileAt(from)) return std::nullopt;
  // A* with the hex distance as an admissible estimate (every step costs at
  // least a road's ticks).
  using Item = std::pair<int64_t, Hex>;
  auto cmp = [](const Item& a, const Item& b) { return a.first > b.first; };
  std::priority_queue<Item, std::vector<Item>, decltype(cmp)> open(cmp);
  std::unordered_map<Hex, int64_t> cost;
  std::unordered_map<Hex, Hex> came;
  cost[from] = 0;
  open.push({RoadStepTicks * from.Distance(to), from});
  while (!open.empty()) {
    auto [f, h] = open.top();
    open.pop();
    if (h == to) break;
    int64_t g = cost[h];
    if (f - RoadStepTicks * h.Distance(to) > g) continue;  // stale entry
    for (int d = 0; d < 6; ++d) {
      Hex n = h.Neighbor(d);
      if (n != to && !passable(w, n)) continue;
      if (!w.TileAt(n)) continue;
      int64_t ng = g + StepTicks(w, n);
      auto it = cost.find(n);
      if (it != cost.end() && it->second <= ng) continue;
      cost[n] = ng;
      came[n] = h;
      open.push({ng + RoadStepTicks * n.Distance(to), n});
    }
  }
  if (!came.count(to)) return std::nullopt;
  std::vector<Hex> path;
  for (Hex h = to; h != from; h = came[h]) path.push_back(h);
  std::reverse(path.begin(), path.end());
  return path;
}

protocol::WorldSnapshot Snapshot(const World& w, const std::string& youId) {
  protocol::WorldSnapshot s;
  s.Tick = w.Tick;
  s.TickHz = TickHz;
  s.MapRadius = w.Radius;
  s.YouID = youId;
  s.GameName = w.GameName;
  s.Paused = w.Paused;
  s.Tiles = w.Tiles;
  s.Players = w.Players;
  for (const auto& [id, b] : w.Buildings) s.Buildings.push_back(b);
  for (const auto& [id, st] : w.Settlers) s.Settlers.push_back(st);
  for (const auto& [id, a] : w.Animals) s.Animals.push_back(a);
  s.Territory = w.Territory;
  s.Roads = w.Roads;
  s.Bridges = w.Bridges;
  s.Deposits = w.Deposits;
  return s;
}

World FromSnapshot(const protocol::WorldSnapshot& s, uint64_t seed, uint64_t nextId) {
  World w;
  w.Radius = s.MapRadius;
  w.Tick = s.Tick;
  w.Paused = s.Paused;
  w.GameName = s.GameName;
  w.Seed = seed;
  w.NextId = nextId;
  w.Tiles = s.Tiles;
  w.Players = s.Players;
  for (const auto& b : s.Buildings) w.Buildings[b.ID] = b;
  for (const auto& st : s.Settlers) w.Settlers[st.ID] = st;
  for (const auto& a : s.Animals) w.Animals[a.ID] = a;
  w.Territory = s.Territory;
  w.Roads = s.Roads;
  w.Bridges = s.Bridges;
  w.Deposits = s.Deposits;
  w.RebuildIndex();
  return w;
}

}  // namespace server
