// Workplaces at work: harvesters walk out to a tile, work it and carry the
// yield home; workshops turn their inputs into products at home; mines dig
// the ore of the deposit they stand on. Every cycle is measured in ticks of
// work, and the worker's food and tool set how much work a tick is worth.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "server/world/economy.h"
#include "server/world/settlers.h"
#include "server/world/simulation.h"

namespace server {
namespace {

using types::BuildingType;
using types::ResourceType;

// Work per tick: a fed worker does Fed, a hungry one half of it, and a tool
// adds a quarter on top.
constexpr int32_t FedRate = 4, HungryRate = 2, ToolBonus = 1;

enum class Job { None, Fell, Plant, Quarry, Farm, Hunt, Fish, Process, Recipe, Mine };

Job jobOf(const BuildingType& kind) {
  if (kind == types::BuildingLumberjackHut) return Job::Fell;
  if (kind == types::BuildingForester) return Job::Plant;
  if (kind == types::BuildingStonemason) return Job::Quarry;
  if (kind == types::BuildingFarm) return Job::Farm;
  if (kind == types::BuildingHuntingLodge) return Job::Hunt;
  if (kind == types::BuildingFisher) return Job::Fish;
  if (kind == types::BuildingMine) return Job::Mine;
  if (!kind.Props().Recipes.empty()) return Job::Recipe;
  if (!kind.Props().Consume.Empty()) return Job::Process;
  return Job::None;
}

bool harvests(Job j) {
  return j == Job::Fell || j == Job::Plant || j == Job::Quarry || j == Job::Farm ||
         j == Job::Hunt || j == Job::Fish;
}

int32_t total(const types::ResourceTable& t) {
  int32_t n = 0;
  for (const auto& [r, v] : t) n += v;
  return n;
}

void take(types::ResourceTable& t, const ResourceType& r, int32_t n) {
  auto it = t.find(r);
  if (it == t.end()) return;
  it->second -= n;
  if (it->second <= 0) t.erase(it);
}

// Offsets within HuntRadius, nearest first, so every search scans outwards
// and ties are broken the same way every time.
const std::vector<Hex>& offsets() {
  static const std::vector<Hex> all = [] {
    std::vector<Hex> out;
    for (int64_t q = -HuntRadius; q <= HuntRadius; ++q)
      for (int64_t r = -HuntRadius; r <= HuntRadius; ++r)
        if (Hex{q, r}.Length() <= HuntRadius && (q != 0 || r != 0)) out.push_back({q, r});
    std::stable_sort(out.begin(), out.end(), [](Hex a, Hex b) { return a.Length() < b.Length(); });
    return out;
  }();
  return all;
}

// The nearest tile within `radius` of `from` that `ok` accepts.
template <typename F>
std::optional<Hex> nearest(const World& w, Hex from, int32_t radius, F&& ok) {
  for (Hex d : offsets()) {
    if (d.Length() > radius) break;
    Hex h = from.Add(d);
    if (w.InMap(h) && ok(h)) return h;
  }
  return std::nullopt;
}

// Whether the worker of a workplace at `from` can walk to h without going
// more than two tiles beyond `radius`, round a pond for instance. The nearest
// tree or rock is not always one the worker can reach (across water, behind
// high mountains), and picking it every time would keep the worker at home
// for good while reachable ones stand further away.
struct Reach {
  Reach(const World& w, Hex from, int32_t radius) : w(w), seen(WalkableFrom(w, from, radius + 2)) {}
  bool operator()(Hex h) const { return w.InMap(h) && seen[static_cast<size_t>(w.Slot(h))]; }
  const World& w;
  std::vector<uint8_t> seen;
};

// Tiles other harvesters are already working or walking to.
std::unordered_set<Hex> claimedSpots(const World& w) {
  std::unordered_set<Hex> out;
  for (const auto& [id, ws] : w.Workshops) {
    if (ws.Phase != WorkPhase::Out && ws.Phase != WorkPhase::Working) continue;
    // Workshops at work at home have no spot out there.
    auto b = w.Buildings.find(id);
    if (b != w.Buildings.end() && harvests(jobOf(b->second.Type))) out.insert(ws.Spot);
  }
  return out;
}

bool freeGround(const World& w, Hex h) {
  return !w.Covered.count(h) && !w.RoadOwner.count(h) && !w.IsBridge(h);
}

bool terrainIs(const World& w, Hex h, std::string_view terrain) {
  const protocol::Tile* t = w.TileAt(h);
  return t && t->Terrain == terrain;
}

// A landowner's tile, or nobody's: never a neighbour's.
bool mayUse(const World& w, Hex h, const std::string& owner) {
  auto it = w.Owner.find(h);
  return it == w.Owner.end() || it->second == owner;
}

// Picks where a harvester goes next; false when there is nothing to do.
bool pickTarget(World& w, const protocol::Building& b, Workshop& ws, Job job) {
  auto claimed = claimedSpots(w);
  std::optional<Hex> spot;
  Hex stand{};
  switch (job) {
    case Job::Fell: {
      // A planted tile is left until it has grown all its trees: felled at
      // its first, it would give one log for each planting instead of a
      // grown tile's worth, and a few lumberjacks next to a forester would
      // keep its ground bare for good.
      const Reach reach(w, b.Hex, HarvestRadius);
      spot = nearest(w, b.Hex, HarvestRadius, [&](Hex h) {
        const protocol::Tile* t = w.TileAt(h);
        return t && t->Terrain == types::TerrainForest && t->Trees > 0 && !claimed.count(h) &&
               !w.Saplings.count(h) && reach(h);
      });
      break;
    }
    case Job::Plant: {
      // Thin forest first, then open meadow; never where anything stands (a
      // road through a wood included), since nothing grows there.
      const Reach reach(w, b.Hex, HarvestRadius);
      spot = nearest(w, b.Hex, HarvestRadius, [&](Hex h) {
        const protocol::Tile* t = w.TileAt(h);
        return t && t->Terrain == types::TerrainForest && t->Trees < 3 && !w.Saplings.count(h) &&
               freeGround(w, h) && !claimed.count(h) && mayUse(w, h, b.OwnerID) && reach(h);
      });
      if (!spot)
        spot = nearest(w, b.Hex, HarvestRadius, [&](Hex h) {
          return h.Distance(b.Hex) >= 2 && terrainIs(w, h, types::TerrainMeadow) &&
                 freeGround(w, h) && !claimed.count(h) && mayUse(w, h, b.OwnerID) && reach(h);
        });
      break;
    }
    case Job::Quarry: {
      const Reach reach(w, b.Hex, 3);
      spot = nearest(w, b.Hex, 3,
                     [&](Hex h) { return terrainIs(w, h, types::TerrainMountains) && reach(h); });
      break;
    }
    case Job::Farm: {
      spot = nearest(w, b.Hex, 2, [&](Hex h) {
        auto f = w.Fields.find(h);
        return f != w.Fields.end() && f->second <= w.Tick && !claimed.count(h);
      });
      if (spot) break;
      int32_t sown = 0;
      for (Hex d : offsets()) {
        if (d.Length() > 2) break;
        sown += w.Fields.count(b.Hex.Add(d)) > 0;
      }
      if (sown >= FieldsPerFarm) break;
      spot = nearest(w, b.Hex, 2, [&](Hex h) {
        bool ground = terrainIs(w, h, types::TerrainMeadow) || terrainIs(w, h, types::TerrainField);
        return ground && freeGround(w, h) && !w.Fields.count(h) && !claimed.count(h) &&
               mayUse(w, h, b.OwnerID);
      });
      break;
    }
    case Job::Hunt: {
      std::set<std::string> hunted;
      for (const auto& [id, other] : w.Workshops)
        if (!other.Quarry.empty()) hunted.insert(other.Quarry);
      const protocol::Animal* prey = nullptr;
      for (const auto& [id, a] : w.Animals) {
        if (hunted.count(id) || a.Hex.Distance(b.Hex) > HuntRadius) continue;
        if (!prey || a.Hex.Distance(b.Hex) < prey->Hex.Distance(b.Hex)) prey = &a;
      }
      if (prey) {
        ws.Quarry = prey->ID;
        spot = prey->Hex;
      }
      break;
    }
    case Job::Fish:
      // Water with fish left; the fisher stands on its shore.
      spot = nearest(w, b.Hex, 3, [&](Hex h) {
        auto taken = w.FishTaken.find(h);
        if (!terrainIs(w, h, types::TerrainWater) || claimed.count(h)) return false;
        if (taken != w.FishTaken.end() && taken->second >= FishPerTile) return false;
        for (Hex n : h.Neighbors()) {
          const protocol::Tile* t = w.TileAt(n);
          if (t && t->Terrain.Walkable()) return true;
        }
        return false;
      });
      if (spot) {
        std::optional<Hex> shore;
        for (Hex n : spot->Neighbors()) {
          const protocol::Tile* t = w.TileAt(n);
          if (t && t->Terrain.Walkable() && (!shore || n.Distance(b.Hex) < shore->Distance(b.Hex)))
            shore = n;
        }
        stand = *shore;
      }
      break;
    default:
      break;
  }
  if (!spot) return false;
  ws.Spot = *spot;
  ws.Target = job == Job::Fish ? stand : *spot;
  return true;
}

void removeAnimal(World& w, const std::string& id) {
  std::string gone = id;  // `id` may live in the record
  w.Animals.erase(gone);
  w.Walks.erase(gone);
  w.AnimalRestUntil.erase(gone);
  w.Pending.Animals.erase(gone);
  w.Pending.RemovedAnimals.push_back(gone);
}

void markTile(World& w, Hex h) {
  w.Pending.Tiles.push_back(h);
}

// The work done at the spot; returns the yield (empty when there is none).
ResourceType harvest(World& w, Workshop& ws, Job job, const protocol::Settler& worker) {
  protocol::Tile* t = w.TileAt(ws.Spot);
  switch (job) {
    case Job::Fell:
      if (!t || t->Trees <= 0) return {};
      --t->Trees;
      markTile(w, ws.Spot);
      return ResourceType(types::ResourceWood);
    case Job::Plant:
      if (!t || !(t->Terrain == types::TerrainForest || t->Terrain == types::TerrainMeadow) ||
          !freeGround(w, ws.Spot))
        return {};
      if (!(t->Terrain == types::TerrainForest)) {
        t->Terrain = types::Terrain(types::TerrainForest);
        w.GroundChanged();
      }
      ++t->Trees;
      w.Saplings[ws.Spot] = w.Tick + GrowTicks;
      markTile(w, ws.Spot);
      return {};
    case Job::Quarry:
      return ResourceType(types::ResourceStone);
    case Job::Farm: {
      auto f = w.Fields.find(ws.Spot);
      if (f != w.Fields.end()) {
        if (f->second > w.Tick) return {};
        w.Fields.erase(f);
        return ResourceType(types::ResourceGrain);
      }
      if (!t || !freeGround(w, ws.Spot)) return {};
      if (!(t->Terrain == types::TerrainField)) {
        t->Terrain = types::Terrain(types::TerrainField);
        w.GroundChanged();
        markTile(w, ws.Spot);
      }
      w.Fields[ws.Spot] = w.Tick + RipenTicks;
      return {};
    }
    case Job::Hunt: {
      auto a = w.Animals.find(ws.Quarry);
      ws.Quarry.clear();
      if (a == w.Animals.end() || a->second.Hex.Distance(worker.Hex) > 2) return {};
      removeAnimal(w, a->first);
      return ResourceType(types::ResourceMeat);
    }
    case Job::Fish:
      if (w.FishTaken[ws.Spot] >= FishPerTile) return {};
      ++w.FishTaken[ws.Spot];
      return ResourceType(types::ResourceFish);
    default:
      return {};
  }
}

// Takes a workshop's inputs for one cycle; false when they are not there.
bool startCycle(World& w, const protocol::Building& b, Workshop& ws, Job job) {
  const types::BuildingProps& props = b.Type.Props();
  if (job == Job::Mine) {
    auto ore = w.Ore.find(b.Hex);
    if (ore == w.Ore.end()) return false;
    ws.Making = ore->second;
    return true;
  }
  if (job == Job::Process) {
    if (AmountOf(ws.Held, props.Consume) < props.ConsumeAmount) return false;
    take(ws.Held, props.Consume, props.ConsumeAmount);
    ws.Making = props.Produce;
    return true;
  }
  // Alternatives take turns, so a smelter with both ores makes both bars.
  size_t n = props.Recipes.size();
  for (size_t k = 0; k < n; ++k) {
    const types::Recipe& r = props.Recipes[(static_cast<size_t>(ws.NextRecipe) + k) % n];
    bool all = std::all_of(r.Inputs.begin(), r.Inputs.end(), [&](const auto& in) {
      return AmountOf(ws.Held, in.first) >= in.second;
    });
    if (!all) continue;
    for (const auto& [res, amount] : r.Inputs) take(ws.Held, res, amount);
    ws.Making = r.Produce;
    ws.NextRecipe = static_cast<int32_t>((static_cast<size_t>(ws.NextRecipe) + k + 1) % n);
    return true;
  }
  return false;
}

// The worker eats when a meal is due and there is food; true while fed.
bool eat(World& w, protocol::Building& b, Workshop& ws) {
  if (ws.SinceMeal < MealTicks) {
    ++ws.SinceMeal;
    return true;
  }
  for (const auto& food : FoodKinds()) {
    if (AmountOf(ws.Pantry, food) > 0) {
      take(ws.Pantry, food, 1);
      ws.SinceMeal = 0;
      SyncWorkshop(w, b, ws);
      return true;
    }
  }
  return false;
}

void work(World& w, protocol::Building& b, Workshop& ws, protocol::Settler& worker, Job job) {
  bool fed = eat(w, b, ws);
  if (worker.Fed != fed) {
    worker.Fed = fed;
    w.Pending.Settlers.insert(worker.ID);
  }
  if (Walking(w, worker.ID)) return;
  // A worker that found no way waits before searching again: a search that
  // fails explores all the ground it can reach.
  if (ws.Phase != WorkPhase::Working && w.Tick < ws.WaitUntil) return;
  switch (ws.Phase) {
    case WorkPhase::Home:
      if (!b.Covers(worker.Hex)) {
        if (!WalkTo(w, worker, b.Hex)) ws.WaitUntil = w.Tick + 50;
        return;
      }
      if (total(ws.Made) >= OutputCap) return;
      if (harvests(job)) {
        if (!pickTarget(w, b, ws, job) || !WalkTo(w, worker, ws.Target)) {
          ws.Quarry.clear();
          ws.WaitUntil = w.Tick + 50;
          return;
        }
        ws.Phase = WorkPhase::Out;
        return;
      }
      if (!startCycle(w, b, ws, job)) return;
      ws.Phase = WorkPhase::Working;
      ws.Progress = 0;
      SyncWorkshop(w, b, ws);
      return;
    case WorkPhase::Out:
      if (worker.Hex != ws.Target) {
        if (!WalkTo(w, worker, ws.Target)) ws.Phase = WorkPhase::Back;
        return;
      }
      ws.Phase = WorkPhase::Working;
      ws.Progress = 0;
      return;
    case WorkPhase::Working: {
      ws.Progress += (fed ? FedRate : HungryRate) + (ws.Tooled ? ToolBonus : 0);
      if (ws.Progress < FedRate * CycleTicks(b.Type)) return;
      ws.Progress = 0;
      if (harvests(job)) {
        ResourceType got = harvest(w, ws, job, worker);
        if (!got.Empty()) worker.SetCarry(got, b.Type, LoadKind(1));
        w.Pending.Settlers.insert(worker.ID);
        ws.Phase = WorkPhase::Back;
        if (!WalkTo(w, worker, b.Hex)) ws.WaitUntil = w.Tick + 50;
      } else {
        int32_t made = b.Type.Props().ProduceAmount > 0 ? b.Type.Props().ProduceAmount : 1;
        ws.Made[ws.Making] += made;
        w.Tallies[b.OwnerID].Produced[ws.Making] += made;
        ws.Making = {};
        ws.Phase = WorkPhase::Home;
      }
      SyncWorkshop(w, b, ws);
      return;
    }
    case WorkPhase::Back:
      if (!b.Covers(worker.Hex)) {
        if (!WalkTo(w, worker, b.Hex)) ws.WaitUntil = w.Tick + 50;
        return;
      }
      if (!worker.Carrying.Empty()) {
        ws.Made[worker.Carrying] += CarriedAmount(worker);
        w.Tallies[b.OwnerID].Produced[worker.Carrying] += CarriedAmount(worker);
        worker.ClearCarry();
        w.Pending.Settlers.insert(worker.ID);
      }
      ws.Phase = WorkPhase::Home;
      SyncWorkshop(w, b, ws);
      return;
  }
}

}  // namespace

int32_t CycleTicks(const BuildingType& kind) {
  static const std::map<std::string_view, int32_t> ticks = {
      {types::BuildingLumberjackHut, 60}, {types::BuildingForester, 50},
      {types::BuildingStonemason, 70},    {types::BuildingFarm, 40},
      {types::BuildingHuntingLodge, 40},  {types::BuildingFisher, 60},
      {types::BuildingSawmill, 80},       {types::BuildingMill, 80},
      {types::BuildingBakery, 100},       {types::BuildingAnimalFarm, 150},
      {types::BuildingButcher, 80},       {types::BuildingMine, 120},
      {types::BuildingSmelter, 120},      {types::BuildingBlacksmith, 120},
      {types::BuildingGoldsmith, 150},
  };
  auto it = ticks.find(kind.Name);
  return it == ticks.end() ? 100 : it->second;
}

const std::array<ResourceType, 4>& FoodKinds() {
  static const std::array<ResourceType, 4> kinds = {
      ResourceType(types::ResourceBread), ResourceType(types::ResourceFish),
      ResourceType(types::ResourceHam), ResourceType(types::ResourceMeat)};
  return kinds;
}

int32_t AmountOf(const types::ResourceTable& t, const ResourceType& r) {
  auto it = t.find(r);
  return it == t.end() ? 0 : it->second;
}

bool IsFood(const ResourceType& r) {
  const auto& kinds = FoodKinds();
  return std::find(kinds.begin(), kinds.end(), r) != kinds.end();
}

void SyncWorkshop(World& w, protocol::Building& b, const Workshop& ws) {
  int32_t in = total(ws.Held), out = total(ws.Made), food = total(ws.Pantry);
  if (b.Input == in && b.Output == out && b.Food == food) return;
  b.Input = in;
  b.Output = out;
  b.Food = food;
  w.Pending.Buildings.insert(b.ID);
}

void RunProduction(World& w) {
  // Each workplace's worker, found in one pass.
  std::unordered_map<std::string_view, protocol::Settler*> workerOf;
  for (auto& [id, s] : w.Settlers)
    if (s.Role == protocol::RoleWorker && !s.BuildingID.empty()) workerOf[s.BuildingID] = &s;
  for (auto& [id, b] : w.Buildings) {
    if (!b.Done() || !b.Occupied || !b.Type.Props().NeedsWorker) continue;
    Job job = jobOf(b.Type);
    auto who = workerOf.find(id);
    if (job == Job::None || who == workerOf.end()) continue;
    work(w, b, w.Workshops[id], *who->second, job);
  }
}

}  // namespace server
