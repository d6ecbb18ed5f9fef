/*
 * Derives the world's lookup tables from its records, answers queries from them, finds walks over
 * the ground and turns a world into a snapshot and back. RebuildIndex must run after records are
 * filled in directly, as FromSnapshot does last. Step costs sit in a table that GroundCosts
 * rebuilds on first use after GroundChanged; StepTicks, WalkableFrom and FindPath all read it, so
 * a change to terrain, roads or bridges without that call leaves them on the old ground.
 */
#include "server/world/world.h"

#include <algorithm>
#include <cstdlib>
#include <queue>

namespace server {

// Null where the map has no tile. The pointer leads into the Tiles vector, so it does not survive
// tiles being added.
const protocol::Tile* World::TileAt(Hex h) const {
  auto it = TileIndex.find(h);
  return it == TileIndex.end() ? nullptr : &Tiles[it->second];
}

// Whoever changes the terrain through this pointer must also call GroundChanged, as nothing here
// notices the write.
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

// Covered lists every tile of a footprint, so any of them finds the building; an id no longer in
// Buildings gives null.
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

// One counter serves all prefixes: after "b1" the next animal is "a2", so a number is not used
// twice.
std::string World::NewId(char prefix) {
  std::string id = std::to_string(NextId++);
  id.insert(id.begin(), prefix);
  return id;
}

void World::RebuildIndex() {
  GroundChanged();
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
  // The old tiles are cleared before the new ones are entered; the other way round, a tile in both
  // lists would end up without an owner.
  for (Hex h : list) Owner.erase(h);
  list = std::move(tiles);
  for (Hex h : list) Owner[h] = playerId;
  Pending.Territory.insert(playerId);
}

const std::vector<int16_t>& World::GroundCosts() const {
  if (!GroundStale) return Ground;
  const int64_t side = 2 * static_cast<int64_t>(Radius) + 1;
  // The grid is square, 25 by 25 for radius 12, and slots outside the hexagon keep the 0 that
  // means no tile.
  Ground.assign(static_cast<size_t>(side * side), 0);
  for (const auto& t : Tiles) {
    if (!InMap(t.Hex)) continue;
    // Roads and bridges are the fast way; open ground costs what its
    // terrain says.
    bool fast = RoadOwner.count(t.Hex) || IsBridge(t.Hex);
    int cost = t.Terrain.Props().MoveCost;
    // Move cost 3 gives 6 ticks, a road or bridge on the same tile gives 2, and a terrain without
    // a positive cost gives 4.
    int16_t ticks = static_cast<int16_t>(fast ? RoadStepTicks : cost > 0 ? 2 * cost : 4);
    bool passable = t.Terrain.Walkable() || IsBridge(t.Hex);
    // The sign bars the way while the size keeps the ticks, so the last step onto such a tile
    // still has its price.
    Ground[static_cast<size_t>(Slot(t.Hex))] = passable ? ticks : static_cast<int16_t>(-ticks);
  }
  GroundStale = false;
  return Ground;
}

int32_t StepTicks(const World& w, Hex to) {
  if (!w.InMap(to)) return 4;
  int16_t v = w.GroundCosts()[static_cast<size_t>(w.Slot(to))];
  return v == 0 ? 4 : std::abs(v);
}

namespace {

// The search's bookkeeping, kept between calls so that a search costs no
// allocation; a slot counts as visited only when it carries this search's
// stamp.
struct SearchSpace {
  std::vector<uint32_t> stamp;
  std::vector<int32_t> cost;
  std::vector<int32_t> came;
  uint32_t current = 0;

  void begin(size_t slots) {
    // Raising the stamp forgets the last search without clearing the arrays. They are reset only
    // for a new grid size or when the counter wraps to 0, the value that marks untouched slots.
    if (stamp.size() != slots || ++current == 0) {
      stamp.assign(slots, 0);
      cost.assign(slots, 0);
      came.assign(slots, -1);
      current = 1;
    }
  }
  bool seen(size_t i) const { return stamp[i] == current; }
};

}  // namespace

// Flood fill over passable tiles. The bound is the straight hex distance from the start, not the
// length of the walk. An impassable tile other than the start is not flagged, even though FindPath
// may end there.
std::vector<uint8_t> WalkableFrom(const World& w, Hex from, int32_t bound) {
  const std::vector<int16_t>& ground = w.GroundCosts();
  std::vector<uint8_t> seen(ground.size(), 0);
  if (!w.InMap(from)) return seen;
  std::vector<Hex> todo{from};
  seen[static_cast<size_t>(w.Slot(from))] = 1;
  while (!todo.empty()) {
    Hex h = todo.back();
    todo.pop_back();
    for (int d = 0; d < 6; ++d) {
      Hex n = h.Neighbor(d);
      if (!w.InMap(n) || (bound >= 0 && n.Distance(from) > bound)) continue;
      auto slot = static_cast<size_t>(w.Slot(n));
      if (seen[slot] || ground[slot] <= 0) continue;
      seen[slot] = 1;
      todo.push_back(n);
    }
  }
  return seen;
}

std::optional<std::vector<Hex>> FindPath(const World& w, Hex from, Hex to) {
  // An empty path means already there; nullopt means no way exists.
  if (from == to) return std::vector<Hex>{};
  if (!w.InMap(to) || !w.InMap(from)) return std::nullopt;
  const std::vector<int16_t>& ground = w.GroundCosts();
  const size_t goal = static_cast<size_t>(w.Slot(to));
  const size_t start = static_cast<size_t>(w.Slot(from));
  if (ground[goal] == 0 || ground[start] == 0) return std::nullopt;
  thread_local SearchSpace space;
  space.begin(ground.size());
  // A* with the hex distance as an admissible estimate (every step costs at
  // least a road's ticks).
  using Item = std::pair<int64_t, Hex>;
  auto cmp = [](const Item& a, const Item& b) { return a.first > b.first; };
  std::priority_queue<Item, std::vector<Item>, decltype(cmp)> open(cmp);
  space.stamp[start] = space.current;
  space.cost[start] = 0;
  space.came[start] = -1;
  open.push({RoadStepTicks * from.Distance(to), from});
  bool reached = false;
  while (!open.empty()) {
    auto [f, h] = open.top();
    open.pop();
    if (h == to) {
      reached = true;
      break;
    }
    const size_t here = static_cast<size_t>(w.Slot(h));
    int64_t g = space.cost[here];
    // Taking the estimate off again gives the cost this entry was pushed with. If a tile went in
    // at 10 and was later reached at 6, the entry with 10 is skipped.
    if (f - RoadStepTicks * h.Distance(to) > g) continue;  // stale entry
    for (int d = 0; d < 6; ++d) {
      Hex n = h.Neighbor(d);
      if (!w.InMap(n)) continue;
      const size_t next = static_cast<size_t>(w.Slot(n));
      int16_t v = ground[next];
      // Impassable tiles (negative) may only be the end of the walk.
      if (v == 0 || (v < 0 && next != goal)) continue;
      int32_t ng = static_cast<int32_t>(g) + std::abs(v);
      if (space.seen(next) && space.cost[next] <= ng) continue;
      space.stamp[next] = space.current;
      space.cost[next] = ng;
      space.came[next] = static_cast<int32_t>(here);
      open.push({ng + RoadStepTicks * n.Distance(to), n});
    }
  }
  if (!reached) return std::nullopt;
  const int64_t side = 2 * static_cast<int64_t>(w.Radius) + 1;
  std::vector<Hex> path;
  // Follows the predecessors back from the goal, leaving out the start, and undoes Slot: with
  // radius 12, slot 312 is 312 / 25 - 12 = 0 and 312 % 25 - 12 = 0, the centre.
  for (int64_t i = static_cast<int64_t>(goal); i != static_cast<int64_t>(start);
       i = space.came[static_cast<size_t>(i)])
    path.push_back({i / side - w.Radius, i % side - w.Radius});
  std::reverse(path.begin(), path.end());
  return path;
}

// Copies the same records for every reader; youId is only noted in the result. Walks, the economy,
// the seed and the id counter are not included.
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
  for (const auto& [id, d] : w.Donkeys) s.Donkeys.push_back(d);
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
  for (const auto& d : s.Donkeys) w.Donkeys[d.ID] = d;
  w.Territory = s.Territory;
  w.Roads = s.Roads;
  w.Bridges = s.Bridges;
  w.Deposits = s.Deposits;
  // Comes last because it reads the tiles, buildings, territory, roads and deposits restored
  // above.
  w.RebuildIndex();
  return w;
}

}  // namespace server
