/*
 * Advances a world tick by tick and turns what changed into a delta. Step counts the tick up
 * first, runs the economy, trade, nature and wildlife, and only then moves the walkers, so a walk
 * started by one of these takes its first step in the same tick. RefreshPlayers comes last in
 * order to sum up the results. Changed records are noted in Pending by ID; TakeChanges looks up
 * their current state and leaves Pending empty for the next round.
 */
#include "server/world/simulation.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "server/world/construction.h"
#include "server/world/economy.h"
#include "server/world/placement.h"
#include "server/world/world_gen.h"

namespace server {
namespace {

// Points into the world's own record, so writing through it moves the figure; null means that the
// figure is gone.
Hex* positionOf(World& w, const std::string& id) {
  if (auto s = w.Settlers.find(id); s != w.Settlers.end()) return &s->second.Hex;
  if (auto a = w.Animals.find(id); a != w.Animals.end()) return &a->second.Hex;
  if (auto d = w.Donkeys.find(id); d != w.Donkeys.end()) return &d->second.Hex;
  return nullptr;
}

// Whatever is neither settler nor donkey is taken for an animal, so call this only for an ID that
// positionOf has found.
void markMoved(World& w, const std::string& id) {
  if (w.Settlers.count(id))
    w.Pending.Settlers.insert(id);
  else if (w.Donkeys.count(id))
    w.Pending.Donkeys.insert(id);
  else
    w.Pending.Animals.insert(id);
}

// A figure's position jumps to the next tile when the step begins, and ArriveTick holds back the
// following step. If a step starts at tick 10 and takes 8 ticks, the next one starts at 18. The
// walk is erased only after its last step has run its time, so Walking() stays true until then.
void stepWalkers(World& w) {
  for (auto it = w.Walks.begin(); it != w.Walks.end();) {
    Walk& walk = it->second;
    Hex* at = positionOf(w, it->first);
    if (!at) {
      it = w.Walks.erase(it);
      continue;
    }
    if (w.Tick < walk.ArriveTick) {
      ++it;
      continue;
    }
    if (walk.Done()) {
      it = w.Walks.erase(it);
      continue;
    }
    Hex from = *at;
    Hex to = walk.Path[walk.Next++];
    int64_t arrive = w.Tick + StepTicks(w, to);
    *at = to;
    walk.ArriveTick = arrive;
    markMoved(w, it->first);
    w.Pending.Movements.push_back({it->first, from, to, w.Tick, arrive});
    ++it;
  }
}

// Wildlife wanders one tile at a time with pauses in between, in forests
// and meadows and off buildings.
void roam(World& w) {
  for (auto& [id, animal] : w.Animals) {
    if (w.Walks.count(id)) continue;
    auto rest = w.AnimalRestUntil.find(id);
    if (rest != w.AnimalRestUntil.end() && rest->second > w.Tick) continue;
    // The choice is computed from seed, tick and ID instead of a stored random state, so it does
    // not depend on the order in which animals are visited.
    uint64_t k = Mix(w.Seed ^ static_cast<uint64_t>(w.Tick), std::hash<std::string>{}(id));
    Hex next = animal.Hex.Neighbor(static_cast<int>(k % 6));
    if (WildGround(w, next)) StartWalk(w, id, {next});
    // The rest is 20 to 59 ticks, counted from now and not from the end of the step. It is also
    // set when the chosen tile was unsuitable, so the animal does not try again on the next tick.
    w.AnimalRestUntil[id] = w.Tick + 20 + static_cast<int64_t>((k >> 8) % 40);
  }
}

}  // namespace

// Replaces any walk the figure already has. `path` lists the tiles to enter, without the current
// one; the first step is due at once.
void StartWalk(World& w, const std::string& id, std::vector<Hex> path) {
  Walk walk;
  walk.Path = std::move(path);
  walk.ArriveTick = w.Tick;
  w.Walks[id] = std::move(walk);
}

bool Walking(const World& w, const std::string& id) {
  return w.Walks.count(id) > 0;
}

void RefreshPlayers(World& w) {
  // Everyone's counts in one pass over the buildings and one over the
  // settlers.
  struct Counts {
    int32_t out = 0, room = BasePopulationCap;
    bool waiting = false;
  };
  std::unordered_map<std::string, Counts> counts;
  for (const auto& [id, s] : w.Settlers) ++counts[s.OwnerID].out;
  for (const auto& [id, b] : w.Buildings) {
    if (!b.Done()) continue;
    const types::BuildingProps& props = b.Type.Props();
    Counts& c = counts[b.OwnerID];
    c.room += props.PopulationBonus;
    c.waiting |= props.NeedsWorker && !b.Occupied;
  }
  for (auto& p : w.Players) {
    const Counts& c = counts[p.ID];
    // What is available only changes with the stock or the sites, and both
    // mark the player as changed; every plan it is checked all the same.
    bool stockMoved = w.Pending.Players.count(p.ID) > 0 || w.Tick % PlanTicks == 0;
    types::ResourceTable avail = stockMoved ? Available(w, p.ID) : p.Avail;
    int32_t idle = w.Idle[p.ID];
    int32_t population = c.out + idle;
    auto jewelry = p.Stock.find(types::ResourceType(types::ResourceJewelry));
    // Each piece of jewelry in stock adds one place, up to MostJewelryRoom; a player without any
    // gets none.
    int32_t cap =
        c.room + std::clamp(jewelry == p.Stock.end() ? 0 : jewelry->second, 0, MostJewelryRoom);
    // Workplaces wait for workers and nobody is at home to send but those
    // kept there for carrying.
    bool shortage = c.waiting && idle <= KeptAtHome(population);
    // Comparing before writing keeps unchanged players out of Pending, and so out of the delta.
    if (avail != p.Avail || population != p.Population || cap != p.PopulationCap ||
        shortage != p.LaborShortage) {
      p.Avail = std::move(avail);
      p.Population = population;
      p.PopulationCap = cap;
      p.LaborShortage = shortage;
      w.Pending.Players.insert(p.ID);
    }
  }
}

void Step(World& w) {
  ++w.Tick;
  AdvanceConstruction(w);
  RunProduction(w);
  RunLogistics(w);
  RunTrade(w);
  RunNature(w);
  roam(w);
  stepWalkers(w);
  RefreshPlayers(w);
}

TickOutput TakeChanges(World& w) {
  TickOutput out;
  Changes& c = w.Pending;
  protocol::StateDelta& d = out.Delta;
  d.Tick = w.Tick;
  // A tile changed twice in one tick goes out once, as it is now.
  std::unordered_set<Hex> tilesSent;
  for (Hex h : c.Tiles)
    if (const protocol::Tile* t = w.TileAt(h); t && tilesSent.insert(h).second)
      d.Tiles.push_back(*t);
  // Records marked on the way but back as they were last sent stay out.
  for (const auto& id : c.Players) {
    const protocol::Player* p = w.FindPlayer(id);
    if (!p) continue;
    // For a player not sent before, try_emplace has just stored this very copy, so the comparison
    // would find no difference; `fresh` makes sure it still goes out.
    auto [sent, fresh] = w.SentPlayers.try_emplace(id, *p);
    if (!fresh && sent->second == *p) continue;
    sent->second = *p;
    d.Players.push_back(*p);
  }
  for (const auto& id : c.Buildings) {
    auto b = w.Buildings.find(id);
    if (b == w.Buildings.end()) continue;
    auto [sent, fresh] = w.SentBuildings.try_emplace(id, b->second);
    if (!fresh && sent->second == b->second) continue;
    sent->second = b->second;
    d.Buildings.push_back(b->second);
  }
  for (const auto& id : c.RemovedBuildings) w.SentBuildings.erase(id);
  d.RemovedBuildings = std::move(c.RemovedBuildings);
  // A settler marked and then removed is no longer found here and appears only among the removed
  // ones.
  for (const auto& id : c.Settlers)
    if (auto s = w.Settlers.find(id); s != w.Settlers.end()) d.Settlers.push_back(s->second);
  d.RemovedSettlers = std::move(c.RemovedSettlers);
  for (const auto& id : c.Animals)
    if (auto a = w.Animals.find(id); a != w.Animals.end()) d.Animals.push_back(a->second);
  d.RemovedAnimals = std::move(c.RemovedAnimals);
  for (const auto& id : c.Donkeys)
    if (auto k = w.Donkeys.find(id); k != w.Donkeys.end()) d.Donkeys.push_back(k->second);
  d.RemovedDonkeys = std::move(c.RemovedDonkeys);
  // Territory and roads go out as the player's whole list, not as a difference.
  for (const auto& id : c.Territory) d.Territory[id] = w.Territory[id];
  for (const auto& id : c.Roads) d.Roads[id] = w.Roads[id];
  if (c.Bridges) d.Bridges = w.Bridges;
  out.Movements = std::move(c.Movements);
  w.Pending = Changes{};
  return out;
}

}  // namespace server
