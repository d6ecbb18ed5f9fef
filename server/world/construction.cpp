#include "server/world/construction.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "server/world/simulation.h"

namespace server {
namespace {

constexpr int64_t RetryTicks = 100;

int32_t ticksPerPercent(const protocol::Building& b) {
  return WorkTicksPerPercent * std::max(1, b.Type.Props().Footprint);
}

int32_t loadOf(const protocol::Settler& s) {
  if (s.CarryKind.rfind("delivery-", 0) != 0) return 1;
  return std::clamp(std::atoi(s.CarryKind.c_str() + 9), 1, CarrierLoad);
}

uint64_t idNumber(const std::string& id) {
  return id.size() > 1 ? std::strtoull(id.c_str() + 1, nullptr, 10) : 0;
}

void addStock(World& w, const std::string& playerId, const types::ResourceType& res, int32_t n) {
  if (n <= 0 || res.Empty()) return;
  if (protocol::Player* p = w.FindPlayer(playerId)) {
    p->Stock[res] += n;
    w.Pending.Players.insert(playerId);
  }
}

void removeSettler(World& w, std::string id) {  // by value: `id` may live in the settler
  w.Settlers.erase(id);
  w.Walks.erase(id);
  w.Pending.Settlers.erase(id);
  w.Pending.RemovedSettlers.push_back(id);
}

std::string spawn(World& w, const protocol::Building& hq, const char* role,
                  const std::string& buildingId) {
  protocol::Settler s;
  s.ID = w.NewId('s');
  s.OwnerID = hq.OwnerID;
  s.Role = role;
  s.Hex = hq.Hex;
  s.BuildingID = buildingId;
  w.Settlers[s.ID] = s;
  w.Pending.Settlers.insert(s.ID);
  return s.ID;
}

// Starts a walk to `target`; false when there is no way there.
bool walkTo(World& w, protocol::Settler& s, Hex target) {
  auto path = FindPath(w, s.Hex, target);
  if (!path) return false;
  StartWalk(w, s.ID, std::move(*path));
  return true;
}

// A settler whose errand is over goes back into the headquarters and is
// taken off the map there, handing in whatever it still carries.
void goHome(World& w, protocol::Settler& s, const protocol::Building* hq) {
  if (!hq || s.Hex == hq->Hex || !walkTo(w, s, hq->Hex)) {
    addStock(w, s.OwnerID, s.Carrying, loadOf(s));
    removeSettler(w, s.ID);
  }
}

// Gives up on an unreachable site for a while; the settler goes home.
void unreachable(World& w, protocol::Settler& s, const protocol::Building* hq) {
  w.RetryAt[s.BuildingID] = w.Tick + RetryTicks;
  s.BuildingID.clear();
  w.Pending.Settlers.insert(s.ID);
  goHome(w, s, hq);
}

void finish(World& w, protocol::Building& b) {
  b.Construction = 100;
  w.WorkTicks.erase(b.ID);
  if (b.Type == types::BuildingBridge) {
    w.Bridges.push_back(b.Hex);
    w.Pending.Bridges = true;
  }
  w.Pending.Buildings.insert(b.ID);
}

void runBuilder(World& w, protocol::Settler& s, const protocol::Building* hq) {
  auto it = w.Buildings.find(s.BuildingID);
  if (s.BuildingID.empty() || it == w.Buildings.end() || it->second.Done()) {
    if (!s.BuildingID.empty()) {
      s.BuildingID.clear();
      w.Pending.Settlers.insert(s.ID);
    }
    goHome(w, s, hq);
    return;
  }
  protocol::Building& site = it->second;
  if (s.Hex != site.Hex) {
    if (!walkTo(w, s, site.Hex)) unreachable(w, s, hq);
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
    goHome(w, s, hq);
    return;
  }
  protocol::Building& site = it->second;
  if (!s.Carrying.Empty()) {
    if (s.Hex != site.Hex) {
      if (!walkTo(w, s, site.Hex)) unreachable(w, s, hq);
      return;
    }
    int i = types::ResourceIndex(s.Carrying);
    if (i >= 0) site.Build[static_cast<size_t>(i)] += loadOf(s);
    s.ClearCarry();
    w.Pending.Buildings.insert(site.ID);
    w.Pending.Settlers.insert(s.ID);
    if (hq && !walkTo(w, s, hq->Hex)) goHome(w, s, nullptr);
    return;
  }
  if (!hq || s.Hex != hq->Hex) {
    goHome(w, s, hq);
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
    s.SetCarry(res, types::BuildingType(types::BuildingHeadquarters),
               "delivery-" + std::to_string(take));
    w.Pending.Settlers.insert(s.ID);
    if (!walkTo(w, s, site.Hex)) unreachable(w, s, hq);
    return;
  }
  removeSettler(w, s.ID);  // everything is delivered or on its way
}

void runWorker(World& w, protocol::Settler& s, const protocol::Building* hq) {
  auto it = w.Buildings.find(s.BuildingID);
  if (s.BuildingID.empty() || it == w.Buildings.end()) {
    goHome(w, s, hq);
    return;
  }
  protocol::Building& b = it->second;
  if (b.Occupied && s.Hex == b.Hex) return;
  if (s.Hex != b.Hex) {
    if (!walkTo(w, s, b.Hex)) unreachable(w, s, hq);
    return;
  }
  b.Occupied = true;
  w.Pending.Buildings.insert(b.ID);
}

bool hasSettler(const World& w, const std::string& siteId, std::string_view role) {
  for (const auto& [id, s] : w.Settlers)
    if (s.BuildingID == siteId && s.Role == role) return true;
  return false;
}

bool lacksMaterials(const protocol::Building& b) {
  for (const auto& [res, cost] : b.Type.Props().Cost) {
    int i = types::ResourceIndex(res);
    if (i >= 0 && b.Build[static_cast<size_t>(i)] < cost) return true;
  }
  return false;
}

// Sends builders, carriers and workers out of each headquarters, priority
// sites first and otherwise in the order they were placed, as long as the
// population allows.
void dispatch(World& w) {
  for (const auto& p : w.Players) {
    const protocol::Building* hq = w.HeadquartersOf(p.ID);
    if (!hq) continue;
    int32_t population = 0;
    for (const auto& [id, s] : w.Settlers) population += s.OwnerID == p.ID;
    int32_t cap = p.PopulationCap;
    std::vector<const protocol::Building*> open;
    for (const auto& [id, b] : w.Buildings)
      if (b.OwnerID == p.ID && (!b.Done() || (b.Type.Props().NeedsWorker && !b.Occupied)))
        open.push_back(&b);
    std::stable_sort(open.begin(), open.end(), [](auto* a, auto* b) {
      if (a->Priority != b->Priority) return a->Priority;
      return idNumber(a->ID) < idNumber(b->ID);
    });
    for (const protocol::Building* b : open) {
      if (population >= cap) break;
      auto retry = w.RetryAt.find(b->ID);
      if (retry != w.RetryAt.end()) {
        if (retry->second > w.Tick) continue;
        w.RetryAt.erase(retry);
      }
      std::string id = b->ID;
      bool needWorker = b->Done() && !hasSettler(w, id, protocol::RoleWorker);
      bool needBuilder = !b->Done() && !hasSettler(w, id, protocol::RoleBuilder);
      bool needCarrier = !b->Done() && lacksMaterials(*b) && !hasSettler(w, id, RoleCarrier);
      if (!needWorker && !needBuilder && !needCarrier) continue;
      if (!FindPath(w, hq->Hex, b->Hex)) {
        w.RetryAt[id] = w.Tick + RetryTicks;
        continue;
      }
      const protocol::Building& home = *hq;
      if (needWorker) {
        spawn(w, home, protocol::RoleWorker, id);
        ++population;
      }
      if (needBuilder) {
        spawn(w, home, protocol::RoleBuilder, id);
        ++population;
      }
      if (needCarrier && population < cap) {
        spawn(w, home, RoleCarrier, id);
        ++population;
      }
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
    for (size_t i = 0; i < all.size(); ++i) addStock(w, b.OwnerID, all[i], b.Build[i]);
  } else if (b.Type == types::BuildingBridge) {
    std::erase(w.Bridges, b.Hex);
    w.Pending.Bridges = true;
  }
  for (auto& [id, s] : w.Settlers) {
    if (s.BuildingID != buildingId) continue;
    // Loads on their way stay with the carrier and go back into the stock
    // when it is home.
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
  std::vector<std::string> idle;
  for (const auto& [id, s] : w.Settlers)
    if (!Walking(w, id)) idle.push_back(id);
  for (const auto& id : idle) {
    auto it = w.Settlers.find(id);
    if (it == w.Settlers.end()) continue;
    protocol::Settler& s = it->second;
    const protocol::Building* hq = w.HeadquartersOf(s.OwnerID);
    if (s.Role == protocol::RoleBuilder)
      runBuilder(w, s, hq);
    else if (s.Role == RoleCarrier)
      runCarrier(w, s, hq);
    else
      runWorker(w, s, hq);
  }
}

}  // namespace server
