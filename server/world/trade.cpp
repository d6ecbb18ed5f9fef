// Trade between players: a trading post loads a donkey from its owner's
// stock and sends it to the partner, who gets the goods when it arrives.
// Goods are never lost on the way: a donkey that cannot deliver brings its
// cargo home, and one that cannot get home hands it in where it stands.

#include <algorithm>
#include <set>

#include "server/world/economy.h"
#include "server/world/placement.h"
#include "server/world/settlers.h"
#include "server/world/simulation.h"

namespace server {
namespace {

// Where a donkey for `partner` goes: the partner's finished trading post
// nearest `from`, else the partner's nearest store.
const protocol::Building* destinationFor(const World& w, const std::string& partner, Hex from) {
  const protocol::Building* best = nullptr;
  for (const auto& [id, b] : w.Buildings) {
    if (b.OwnerID != partner || b.Type != types::BuildingTradingPost || !b.Done()) continue;
    if (!best || b.Hex.Distance(from) < best->Hex.Distance(from)) best = &b;
  }
  return best ? best : NearestStore(w, partner, from);
}

void removeDonkey(World& w, const std::string& id) {
  w.Donkeys.erase(id);
  w.Trips.erase(id);
  w.Walks.erase(id);
  w.Pending.Donkeys.erase(id);
  w.Pending.RemovedDonkeys.push_back(id);
}

// The donkey is home (or cannot get there): what it still carries goes back
// into its owner's stock.
void finishTrip(World& w, const std::string& id) {
  const protocol::Donkey& d = w.Donkeys.at(id);
  for (const auto& good : d.Cargo) AddStock(w, d.OwnerID, good, 1);
  removeDonkey(w, id);
}

void walkHome(World& w, const std::string& id, Trip& trip) {
  protocol::Donkey& d = w.Donkeys.at(id);
  trip.Back = true;
  auto post = w.Buildings.find(trip.Post);
  const protocol::Building* home =
      post != w.Buildings.end() ? &post->second : NearestStore(w, d.OwnerID, d.Hex);
  auto path = home ? FindPath(w, d.Hex, home->Hex) : std::nullopt;
  if (!path || path->empty()) return finishTrip(w, id);
  StartWalk(w, id, std::move(*path));
}

void deliver(World& w, protocol::Donkey& d, const Trip& trip) {
  int32_t units = static_cast<int32_t>(d.Cargo.size());
  for (const auto& good : d.Cargo) AddStock(w, trip.Partner, good, 1);
  d.Cargo.clear();
  w.Tallies[trip.Partner].ReceivedFrom[d.OwnerID] += units;
  w.Pending.Donkeys.insert(d.ID);
}

// A donkey that stopped walking has reached the end of its leg.
void arrive(World& w, const std::string& id, Trip& trip) {
  protocol::Donkey& d = w.Donkeys.at(id);
  if (trip.Back) return finishTrip(w, id);
  const protocol::Building* dest =
      w.FindPlayer(trip.Partner) ? destinationFor(w, trip.Partner, d.Hex) : nullptr;
  if (dest && dest->Covers(d.Hex)) {
    deliver(w, d, trip);
  } else if (dest) {
    // The post it was heading for is gone: on to the partner's next one.
    auto path = FindPath(w, d.Hex, dest->Hex);
    if (path && !path->empty()) return StartWalk(w, id, std::move(*path));
  }
  walkHome(w, id, trip);
}

void setOut(World& w, protocol::Building& post) {
  const std::string& partner = post.TradeTarget;
  if (partner == post.OwnerID || !w.FindPlayer(partner)) return;
  // Only what no building site has claimed may leave.
  types::ResourceTable avail = Available(w, post.OwnerID);
  std::vector<types::ResourceType> cargo;
  types::ResourceArray send = post.TradeSend;
  const auto& all = types::AllResources();
  for (size_t i = 0; i < all.size() && cargo.size() < DonkeyLoad; ++i)
    for (int32_t& left = avail[all[i]]; send[i] > 0 && left > 0 && cargo.size() < DonkeyLoad;
         --left, --send[i])
      cargo.push_back(all[i]);
  if (cargo.empty()) return;
  const protocol::Building* dest = destinationFor(w, partner, post.Hex);
  auto path = dest ? FindPath(w, post.Hex, dest->Hex) : std::nullopt;
  if (!path) return;  // no way there: nothing leaves
  protocol::Player* owner = w.FindPlayer(post.OwnerID);
  for (const auto& good : cargo) --owner->Stock[good];
  w.Pending.Players.insert(owner->ID);
  post.TradeSend = send;
  w.Pending.Buildings.insert(post.ID);
  w.Tallies[post.OwnerID].SentTo[partner] += static_cast<int32_t>(cargo.size());
  protocol::Donkey d{w.NewId('d'), post.OwnerID, post.Hex, std::move(cargo)};
  w.Trips[d.ID] = Trip{post.ID, partner, false};
  w.Pending.Donkeys.insert(d.ID);
  std::string id = d.ID;
  w.Donkeys[id] = std::move(d);
  StartWalk(w, id, std::move(*path));
}

}  // namespace

void RunTrade(World& w) {
  std::vector<std::string> arrived;
  for (const auto& [id, trip] : w.Trips)
    if (!Walking(w, id)) arrived.push_back(id);
  for (const auto& id : arrived) {
    auto t = w.Trips.find(id);
    if (t == w.Trips.end()) continue;
    if (!w.Donkeys.count(id))
      w.Trips.erase(t);
    else
      arrive(w, id, t->second);
  }
  if (w.Tick % TradeTicks != 0) return;
  // One donkey per post on the road at a time.
  std::set<std::string> busy;
  for (const auto& [id, trip] : w.Trips) busy.insert(trip.Post);
  for (auto& [id, b] : w.Buildings) {
    if (b.Type != types::BuildingTradingPost || !b.Done() || b.TradeTarget.empty() ||
        busy.count(id))
      continue;
    if (std::any_of(b.TradeSend.begin(), b.TradeSend.end(), [](int32_t n) { return n > 0; }))
      setOut(w, b);
  }
}

}  // namespace server
