#include "client/state/game.h"

#include <algorithm>
#include <atomic>

namespace state {
namespace {

template <typename Map, typename Record>
void putAll(Map& table, const std::vector<Record>& records) {
  for (const Record& r : records) table.insert_or_assign(r.ID, r);
}

template <typename Map, typename Record>
Map byID(const std::vector<Record>& records) {
  Map table;
  putAll(table, records);  // a later duplicate id overwrites an earlier one
  return table;
}

template <typename Table>
void replaceListed(Table& stored, const Table& changes) {
  for (const auto& [player, list] : changes) stored.insert_or_assign(player, list);
}

// A count below zero from the server means no trees; it must neither record a
// felling on an empty tile nor stay in the table.
int32_t treeCount(int32_t n) {
  return std::max(n, 0);
}

}  // namespace

void Game::ApplySnapshot(const protocol::WorldSnapshot& s) {
  Tick = s.Tick;
  estTick_ = static_cast<double>(s.Tick);
  if (s.TickHz > 0) TickHz = s.TickHz;
  MapRadius = s.MapRadius;
  YouID = s.YouID;
  Paused = s.Paused;
  ++Snapshots;
  ++Revision;

  Tiles.clear();
  Trees.clear();
  for (const protocol::Tile& t : s.Tiles) {
    Tiles.insert_or_assign(t.Hex, t.Terrain);
    if (t.Trees > 0) {
      Trees.insert_or_assign(t.Hex, t.Trees);
    } else {
      Trees.erase(t.Hex);  // a later duplicate of the tile without trees wins
    }
  }
  ground_.Assign(Tiles);
  tileRevision_ = newTileRevision();

  Players = byID<decltype(Players)>(s.Players);
  Buildings = byID<decltype(Buildings)>(s.Buildings);
  Settlers = byID<decltype(Settlers)>(s.Settlers);
  Animals = byID<decltype(Animals)>(s.Animals);
  Donkeys = byID<decltype(Donkeys)>(s.Donkeys);

  Territory = s.Territory;
  Roads = s.Roads;
  Bridges = {s.Bridges.begin(), s.Bridges.end()};
  rebuildRoadTiles();
  Deposits.clear();
  for (const protocol::Deposit& d : s.Deposits) Deposits.insert_or_assign(d.Hex, d.Ore);

  Movements.clear();
  Completions.clear();
}

void Game::ApplyDelta(const protocol::StateDelta& d) {
  ++Revision;
  // Deltas may arrive out of order; the estimate never runs backwards so that
  // figures do not jump back.
  Tick = d.Tick;
  if (static_cast<double>(d.Tick) > estTick_) estTick_ = static_cast<double>(d.Tick);

  bool tilesChanged = false;
  for (const protocol::Tile& t : d.Tiles) {
    auto stored = Trees.find(t.Hex);
    int32_t before = stored == Trees.end() ? 0 : stored->second;
    int32_t after = treeCount(t.Trees);
    if (after < before) Fells.insert_or_assign(t.Hex, AnimTime);
    // Most tiles in deltas only change their trees; only a new tile or a new
    // terrain changes what the ground looks like.
    auto [tile, added] = Tiles.try_emplace(t.Hex, t.Terrain);
    if (added || tile->second != t.Terrain) {
      tile->second = t.Terrain;
      ground_.Set(t.Hex, GroundOf(t.Terrain));
      tilesChanged = true;
    }
    if (after > 0) {
      Trees.insert_or_assign(t.Hex, after);
    } else if (stored != Trees.end()) {
      Trees.erase(stored);
    }
  }

  putAll(Players, d.Players);

  for (const protocol::Building& b : d.Buildings) {
    auto stored = Buildings.find(b.ID);
    if (stored == Buildings.end()) {
      // A building first seen already complete was finished out of view.
      Buildings.emplace(b.ID, b);
      continue;
    }
    if (!stored->second.Done() && b.Done()) Completions.insert_or_assign(b.ID, AnimTime);
    stored->second = b;
  }
  for (const std::string& id : d.RemovedBuildings) {
    Buildings.erase(id);
    Completions.erase(id);
  }

  putAll(Settlers, d.Settlers);
  for (const std::string& id : d.RemovedSettlers) {
    Settlers.erase(id);
    Movements.erase(id);
  }

  putAll(Animals, d.Animals);
  for (const std::string& id : d.RemovedAnimals) Animals.erase(id);

  putAll(Donkeys, d.Donkeys);
  for (const std::string& id : d.RemovedDonkeys) {
    Donkeys.erase(id);
    Movements.erase(id);
  }

  replaceListed(Territory, d.Territory);
  replaceListed(Roads, d.Roads);
  // A present list, even an empty one, is the complete new set; an absent one
  // means the bridges did not change.
  if (d.Bridges) Bridges = {d.Bridges->begin(), d.Bridges->end()};
  if (!d.Roads.empty()) rebuildRoadTiles();
  if (tilesChanged) tileRevision_ = newTileRevision();
  for (const protocol::Deposit& dep : d.Deposits) Deposits.insert_or_assign(dep.Hex, dep.Ore);
}

void Game::ApplyMovement(const protocol::MovementOrder& m) {
  Movements.insert_or_assign(m.EntityID, Movement{m.FromHex, m.ToHex, m.StartTick, m.ArriveTick});
}

void Game::Advance(double dt) {
  if (Paused) return;
  AnimTime += dt;
  estTick_ += dt * TickHz;
  std::erase_if(Movements, [&](const auto& entry) {
    return static_cast<double>(entry.second.ArriveTick) <= estTick_;
  });
  std::erase_if(Completions,
                [&](const auto& entry) { return AnimTime - entry.second > CompletionSeconds; });
}

void Game::SetTile(hexmap::Hex h, const types::Terrain& terrain) {
  Tiles.insert_or_assign(h, terrain);
  ground_.Set(h, GroundOf(terrain));
  tileRevision_ = newTileRevision();
}

double Game::GameTime() const {
  return estTick_ / (TickHz > 0 ? TickHz : 10);
}

bool Game::IsRoad(hexmap::Hex h) const {
  return roadTiles_.count(h) > 0 || Bridges.count(h) > 0;
}

const protocol::Player* Game::You() const {
  auto it = Players.find(YouID);
  return it == Players.end() ? nullptr : &it->second;
}

FracHex Game::InterpPos(const std::string& id, hexmap::Hex h) const {
  auto it = Movements.find(id);
  if (it == Movements.end()) return {static_cast<double>(h.Q), static_cast<double>(h.R)};
  const Movement& m = it->second;
  // Ticks and coordinates come from the network: subtract in floating point so
  // that no pair of values can overflow.
  double start = static_cast<double>(m.StartTick);
  double span = static_cast<double>(m.ArriveTick) - start;
  double t = span > 0 ? (estTick_ - start) / span : 0;
  t = std::clamp(t, 0.0, 1.0);
  double fromQ = static_cast<double>(m.From.Q), fromR = static_cast<double>(m.From.R);
  return {fromQ + (static_cast<double>(m.To.Q) - fromQ) * t,
          fromR + (static_cast<double>(m.To.R) - fromR) * t};
}

uint64_t Game::newTileRevision() {
  // The one counter of all worlds. It is atomic, so that worlds made on a
  // thread other than the game's still never share a value.
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Game::rebuildRoadTiles() {
  roadTiles_.clear();
  for (const auto& [player, roads] : Roads) {
    for (const auto& road : roads) roadTiles_.insert(road.begin(), road.end());
  }
}

}  // namespace state
