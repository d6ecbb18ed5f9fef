/*
 * Moves people between two forms: a count per player in Idle, and Settler records on the map.
 * SendOut takes one from the count and creates a record; GoHome walks it back, then erases the
 * record and raises the count. PopulationOf adds up both, so a trip leaves it unchanged.
 */
#include "server/world/settlers.h"

#include <algorithm>
#include <cstdlib>

#include "server/world/simulation.h"

namespace server {

// Amounts below 1, empty goods and unknown players are ignored, so GoHome can hand in a load
// without testing it first.
void AddStock(World& w, const std::string& playerId, const types::ResourceType& res, int32_t n) {
  if (n <= 0 || res.Empty()) return;
  if (protocol::Player* p = w.FindPlayer(playerId)) {
    p->Stock[res] += n;
    w.Pending.Players.insert(playerId);
  }
}

std::string SendOut(World& w, const protocol::Building& home, const char* role,
                    const std::string& buildingId) {
  int32_t& idle = w.Idle[home.OwnerID];
  if (idle <= 0) return {};
  --idle;
  protocol::Settler s;
  s.ID = w.NewId('s');
  s.OwnerID = home.OwnerID;
  s.Role = role;
  s.Hex = home.Hex;
  s.BuildingID = buildingId;
  w.Settlers[s.ID] = s;
  w.Pending.Settlers.insert(s.ID);
  return s.ID;
}

bool WalkTo(World& w, protocol::Settler& s, Hex target) {
  auto path = FindPath(w, s.Hex, target);
  if (!path) return false;
  StartWalk(w, s.ID, std::move(*path));
  return true;
}

int32_t CarriedAmount(const protocol::Settler& s) {
  if (s.Carrying.Empty()) return 0;
  if (s.CarryKind.rfind("delivery-", 0) != 0) return 1;
  // The number starts after the 9 characters of the prefix: "delivery-3" gives 3, "delivery-12" is
  // cut to 5, and text that is no number gives 1.
  return std::clamp(std::atoi(s.CarryKind.c_str() + 9), 1, CarrierLoad);
}

std::string LoadKind(int32_t amount) {
  return "delivery-" + std::to_string(amount);
}

// May erase the record behind `s`, so a caller must not use `s` after this returns.
void GoHome(World& w, protocol::Settler& s) {
  const protocol::Building* store = NearestStore(w, s.OwnerID, s.Hex);
  if (store && !store->Covers(s.Hex) && WalkTo(w, s, store->Hex)) return;
  AddStock(w, s.OwnerID, s.Carrying, CarriedAmount(s));
  std::string owner = s.OwnerID, id = s.ID;  // `s` is gone with the record
  ++w.Idle[owner];
  w.Errands.erase(id);
  w.Settlers.erase(id);
  w.Walks.erase(id);
  w.Pending.Settlers.erase(id);
  w.Pending.RemovedSettlers.push_back(id);
  w.Pending.Players.insert(owner);
}

bool IsStore(const protocol::Building& b) {
  return b.Done() && (b.Type == types::BuildingHeadquarters || b.Type == types::BuildingSchloss);
}

const protocol::Building* NearestStore(const World& w, const std::string& playerId, Hex near) {
  const protocol::Building* best = nullptr;
  for (const auto& [id, b] : w.Buildings) {
    if (b.OwnerID != playerId || !IsStore(b)) continue;
    // At equal distance the first one in map order stays; without a store the result is null.
    if (!best || b.Hex.Distance(near) < best->Hex.Distance(near)) best = &b;
  }
  return best;
}

int32_t PopulationOf(const World& w, const std::string& playerId) {
  int32_t n = 0;
  for (const auto& [id, s] : w.Settlers) n += s.OwnerID == playerId;
  auto idle = w.Idle.find(playerId);
  return n + (idle == w.Idle.end() ? 0 : idle->second);
}

}  // namespace server
