#include "server/world/construction.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "server/world/economy.h"
#include "server/world/simulation.h"

namespace server {
namespace {

constexpr int64_t RetryTicks = 100;

int32_t ticksPerPercent(const protocol::Building& b) {
  return WorkTicksPerPercent * std::max(1, b.Type.Props().Footprint);
}

uint64_t idNumber(const std::string& id) {
  return id.size() > 1 ? std::strtoull(id.c_str() + 1, nullptr, 10) : 0;
}

// Gives up on an unreachable site for a while; the settler goes home.
void unreachable(World& w, protocol::Settler& s) {
  w.RetryAt[s.BuildingID] = w.Tick + RetryTicks;
  s.BuildingID.clear();
  w.Pending.Settlers.insert(s.ID);
  GoHome(w, s);
}

void finish(World& w, protocol::Building& b) {
  b.Construction = 100;
  w.WorkTicks.erase(b.ID);
  if (b.Type == types::BuildingBridge) {
    w.Bridges.push_back(b.Hex);
    w.Pending.Bridges = true;
    w.GroundChanged();
  }
  ClaimTerritory(w, b);
  w.Pending.Buildings.insert(b.ID);
}

void runBuilder(World& w, protocol::Settler& s) {
  auto it = w.Buildings.find(s.BuildingID);
  if (s.BuildingID.empty() || it == w.Buildings.end() || it->second.Done()) {
    if (!s.BuildingID.empty()) {
      s.BuildingID.clear();
      w.Pending.Settlers.insert(s.ID);
    }
    GoHome(w, s);
    return;
  }
  protocol::Building& site = it->second;
  if (s.Hex != site.Hex) {
    if (!WalkTo(w, s, site.Hex)) unreachable(w, s);
    return;
  }
  int32_t tpp = ticksPerPercent(site);
  auto [work, fresh] = w.WorkTicks.try_emplace(site.ID, site.Construction * tpp);
  work->second = std::min(work->second + 1, DeliveredPercent(site) * tpp);
  int32_t percent = std::min(100, work->second / tpp);
  if (percent >= 100) {
    finish(w, site);
  } else if (percent != site.Construction) {
    site.Construction = percent;
    w.Pending.Buildings.insert(site.ID);
  }
}

void runCarrier(World& w, protocol::Settler& s, const protocol::Building* hq) {
  auto it = w.Buildings.find(s.BuildingID);
  bool valid = !s.BuildingID.empty() && it != w.Buildings.end() && !it->second.Done();
  if (!valid) {
    GoHome(w, s);
    return;
  }
  protocol::Building& site = it->second;
  if (!s.Carrying.Empty()) {
    if (s.Hex != site.Hex) {
      if (!WalkTo(w, s, site.Hex)) unreachable(w, s);
      return;
    }
    int i = types::ResourceIndex(s.Carrying);
    if (i >= 0) site.Build[static_cast<size_t>(i)] += CarriedAmount(s);
    s.ClearCarry();
    w.Pending.Buildings.insert(site.ID);
    w.Pending.Settlers.insert(s.ID);
    GoHome(w, s);
    return;
  }
  if (!hq || s.Hex != hq->Hex) {
    GoHome(w, s);
    return;
  }
  protocol::Player* owner = w.FindPlayer(s.OwnerID);
  for (const auto& [res, cost] : site.Type.Props().Cost) {
    int i = types::ResourceIndex(res);
    if (i < 0 || !owner) continue;
    int32_t missing = cost - site.Build[static_cast<size_t>(i)];
    int32_t have = owner->Stock.count(res) ? owner->Stock[res] : 0;
    int32_t take = std::min({missing, have, CarrierLoad});
    if (take <= 0) continue;
    owner->Stock[res] -= take;
    w.Pending.Players.insert(owner->ID);
    s.SetCarry(res, types::BuildingType(types::BuildingHeadquarters), LoadKind(take));
    w.Pending.Settlers.insert(s.ID);
    if (!WalkTo(w, s, site.Hex)) unreachable(w, s);
    return;
  }
  GoHome(w, s);  // everything is delivered or on its way
}

// A worker walks to its workplace and occupies it; from then on the
// workplace's production moves it.
void runWorker(World& w, protocol::Settler& s) {
  auto it = w.Buildings.find(s.BuildingID);
  if (s.BuildingID.empty() || it == w.Buildings.end()) {
    GoHome(w, s);
    return;
  }
  protocol::Building& b = it->second;
  if (b.Occupied) return;
  if (s.Hex != b.Hex) {
    if (!WalkTo(w, s, b.Hex)) unreachable(w, s);
    return;
  }
  b.Occupied = true;
  w.Pending.Buildings.insert(b.ID);
}

bool lacksMaterials(const protocol::Building& b) {
  for (const auto& [res, cost] : b.Type.Props().Cost) {
    int i = types::ResourceIndex(res);
    if (i >= 0 && b.Build[static_cast<size_t>(i)] < cost) return true;
  }
  return false;
}

// Sends builders, carriers and workers out of each headquarters, priority
// sites first and otherwise in the order they were placed, as long as
// anybody is at home.
void dispatch(World& w) {
  for (size_t seat = 0; seat < w.Players.size(); ++seat) {
    protocol::Player& p = w.Players[seat];
    // Each player's sites are seen to on a tick of its own within the cycle.
    if ((w.Tick + static_cast<int64_t>(seat)) % PlanTicks != 0) continue;
    // Who of the player's is already on the way to which building, in one
    // pass; the views point into settler records, which sending out more
    // settlers leaves where they are.
    std::set<std::pair<std::string_view, std::string_view>> assigned;  // building id, role
    for (const auto& [id, s] : w.Settlers)
      if (s.OwnerID == p.ID && !s.BuildingID.empty() && !w.Errands.count(id))
        assigned.insert({s.BuildingID, s.Role});
    auto has = [&](const std::string& building, std::string_view role) {
      return assigned.count({building, role}) > 0;
    };
    const protocol::Building* hq = w.HeadquartersOf(p.ID);
    if (!hq || w.Idle[p.ID] <= 0) continue;
    std::vector<const protocol::Building*> open;
    for (const auto& [id, b] : w.Buildings)
      if (b.OwnerID == p.ID && (!b.Done() || (b.Type.Props().NeedsWorker && !b.Occupied)))
        open.push_back(&b);
    std::stable_sort(open.begin(), open.end(), [](auto* a, auto* b) {
      if (a->Priority != b->Priority) return a->Priority;
      return idNumber(a->ID) < idNumber(b->ID);
    });
    const protocol::Building& home = *hq;
    int32_t sent = 0;
    for (const protocol::Building* b : open) {
      if (w.Idle[p.ID] <= 0 || sent >= MostSentPerPlan) break;
      auto retry = w.RetryAt.find(b->ID);
      if (retry != w.RetryAt.end()) {
        if (retry->second > w.Tick) continue;
        w.RetryAt.erase(retry);
      }
      std::string id = b->ID;
      bool needWorker = b->Done() && !has(id, protocol::RoleWorker) &&
                        w.Idle[p.ID] > KeptAtHome(p.Population);
      bool needBuilder = !b->Done() && !has(id, protocol::RoleBuilder);
      bool needCarrier = !b->Done() && lacksMaterials(*b) && !has(id, RoleCarrier);
      if (!needWorker && !needBuilder && !needCarrier) continue;
      if (!FindPath(w, home.Hex, b->Hex)) {
        w.RetryAt[id] = w.Tick + RetryTicks;
        continue;
      }
      if (needWorker && !SendOut(w, home, protocol::RoleWorker, id).empty()) {
        // A worker takes a tool along when the stock has one.
        auto tools = p.Stock.find(types::ResourceType(types::ResourceTools));
        if (tools != p.Stock.end() && tools->second > 0) {
          --tools->second;
          w.Workshops[id].Tooled = true;
          w.Pending.Players.insert(p.ID);
        }
      }
      if (needBuilder) SendOut(w, home, protocol::RoleBuilder, id);
      if (needCarrier) SendOut(w, home, RoleCarrier, id);
      sent += needWorker + needBuilder + needCarrier;
    }
  }
}

}  // namespace

int32_t DeliveredPercent(const protocol::Building& b) {
  int64_t total = 0, delivered = 0;
  for (const auto& [res, cost] : b.Type.Props().Cost) {
    int i = types::ResourceIndex(res);
    if (i < 0 || cost <= 0) continue;
    total += cost;
    delivered += std::clamp<int64_t>(b.Build[static_cast<size_t>(i)], 0, cost);
  }
  return total == 0 ? 100 : static_cast<int32_t>(100 * delivered / total);
}

std::string PlaceSite(World& w, const std::string& playerId, const types::BuildingType& kind,
                      Hex at) {
  protocol::Building b;
  b.ID = w.NewId('b');
  b.OwnerID = playerId;
  b.Hex = at;
  b.Type = kind;
  for (Hex h : b.Footprint()) w.Covered[h] = b.ID;
  w.Buildings[b.ID] = b;
  w.Pending.Buildings.insert(b.ID);
  w.Pending.Players.insert(playerId);
  return b.ID;
}

void RemoveBuilding(World& w, const std::string& buildingId) {
  auto it = w.Buildings.find(buildingId);
  if (it == w.Buildings.end()) return;
  const protocol::Building& b = it->second;
  if (!b.Done()) {
    const auto& all = types::AllResources();
    for (size_t i = 0; i < all.size(); ++i) AddStock(w, b.OwnerID, all[i], b.Build[i]);
  } else if (b.Type == types::BuildingBridge) {
    std::erase(w.Bridges, b.Hex);
    w.Pending.Bridges = true;
    w.GroundChanged();
  }
  // What a workplace keeps (inputs, products, food and the worker's tool)
  // goes back into the stock rather than vanishing with it.
  if (auto ws = w.Workshops.find(buildingId); ws != w.Workshops.end()) {
    for (const auto* table : {&ws->second.Held, &ws->second.Made, &ws->second.Pantry})
      for (const auto& [res, n] : *table) AddStock(w, b.OwnerID, res, n);
    if (ws->second.Tooled) AddStock(w, b.OwnerID, types::ResourceType(types::ResourceTools), 1);
    w.Workshops.erase(ws);
  }
  // Errands to the building, and fetches from it not yet loaded, are called
  // off. Everyone bound for it goes home; loads on their way stay with the
  // carrier and go back into the stock when it is home.
  std::set<std::string> calledOff;
  for (auto e = w.Errands.begin(); e != w.Errands.end();) {
    if (e->second.To == buildingId || (e->second.From == buildingId && !e->second.Loaded)) {
      calledOff.insert(e->first);
      e = w.Errands.erase(e);
    } else {
      ++e;
    }
  }
  for (auto& [id, s] : w.Settlers) {
    if (s.BuildingID != buildingId && !calledOff.count(id)) continue;
    s.BuildingID.clear();
    w.Walks.erase(id);
    w.Pending.Settlers.insert(id);
  }
  for (Hex h : b.Footprint()) w.Covered.erase(h);
  w.WorkTicks.erase(buildingId);
  w.RetryAt.erase(buildingId);
  w.Pending.Buildings.erase(buildingId);
  w.Pending.RemovedBuildings.push_back(buildingId);
  w.Pending.Players.insert(b.OwnerID);
  w.Buildings.erase(it);
}

void AdvanceConstruction(World& w) {
  dispatch(w);
  // Settlers standing still, except the logistics' own carriers and the
  // workers at work. Each one's handling removes at most that settler, so
  // the others' records stay where they are.
  std::vector<protocol::Settler*> idle;
  for (auto& [id, s] : w.Settlers) {
    if (Walking(w, id) || w.Errands.count(id)) continue;
    if (s.Role == protocol::RoleWorker && !s.BuildingID.empty()) {
      auto b = w.Buildings.find(s.BuildingID);
      if (b != w.Buildings.end() && b->second.Occupied) continue;
    }
    idle.push_back(&s);
  }
  for (protocol::Settler* settler : idle) {
    protocol::Settler& s = *settler;
    if (s.Role == protocol::RoleBuilder)
      runBuilder(w, s);
    else if (s.Role == RoleCarrier)
      runCarrier(w, s, w.HeadquartersOf(s.OwnerID));
    else
      runWorker(w, s);
  }
}

}  // namespace server
