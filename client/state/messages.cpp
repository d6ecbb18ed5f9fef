#include "client/state/messages.h"

#include <vector>

#include "client/state/buildings.h"

namespace state {
namespace {

bool wantsWorker(const protocol::Building& b, bool shortage) {
  return b.Done() && b.Type.Props().NeedsWorker && !b.Occupied && shortage;
}

std::string nameOf(const Game& world, const std::string& id) {
  auto p = world.Players.find(id);
  return p == world.Players.end() ? std::string() : p->second.Name;
}

// The player an own donkey starting at h was sent to: the target of the
// own trading post it set out from.
std::string receiverOf(const Game& world, const protocol::Donkey& d) {
  for (const auto& [id, b] : world.Buildings)
    if (b.OwnerID == d.OwnerID && b.Type == types::BuildingTradingPost && b.Covers(d.Hex))
      return nameOf(world, b.TradeTarget);
  return {};
}

// The gained hex nearest the middle of all gained ones: a border that grew
// on one side is shown where it grew, not at one of its ends.
hexmap::Hex middleOf(const std::vector<hexmap::Hex>& hexes) {
  double q = 0, r = 0;
  for (const hexmap::Hex& h : hexes) q += double(h.Q), r += double(h.R);
  q /= double(hexes.size());
  r /= double(hexes.size());
  const hexmap::Hex* best = &hexes.front();
  double bestD = 1e300;
  for (const hexmap::Hex& h : hexes) {
    // Distance in axial coordinates, as the hex grid measures it.
    const double dq = double(h.Q) - q, dr = double(h.R) - r;
    const double d = dq * dq + dr * dr + dq * dr;
    // Ties go to the smaller hex, so that the choice does not depend on the
    // order the server listed the land in.
    if (d < bestD - 1e-9 || (d < bestD + 1e-9 && std::tie(h.Q, h.R) < std::tie(best->Q, best->R))) {
      bestD = d;
      best = &h;
    }
  }
  return *best;
}

}  // namespace

void MessageLog::Clear() {
  entries_.clear();
  told_.clear();
  known_ = false;
}

bool MessageLog::Add(Message m) {
  const double now = m.Time;
  std::erase_if(told_, [&](const auto& e) { return now - e.second >= RepeatSeconds; });
  // Refusals are told apart by what they say: a second, different refusal
  // is news even where the first one was.
  const auto key =
      std::tuple(m.Kind, m.Place.has_value(), m.Place ? m.Place->Q : 0, m.Place ? m.Place->R : 0,
                 m.Kind == MessageKind::CommandRefused ? m.Subject : std::string());
  // A time later than now belongs to a clock that has since gone back, as a
  // new snapshot may set it: it holds nothing back.
  if (auto t = told_.find(key); t != told_.end() && t->second <= now) return false;
  told_.insert_or_assign(key, now);
  entries_.push_back(std::move(m));
  ++toldCount_;
  while (entries_.size() > MaxMessages) entries_.pop_front();
  return true;
}

const Message* MessageLog::Line(double now) const {
  if (entries_.empty()) return nullptr;
  const Message& m = entries_.back();
  return now >= m.Time && now - m.Time < LineSeconds ? &m : nullptr;
}

void MessageLog::remember(const Game& world) {
  known_ = true;
  snapshots_ = world.Snapshots;
  revision_ = world.Revision;
  you_ = world.YouID;
  const protocol::Player* you = world.You();
  const bool shortage = you && you->LaborShortage;
  buildings_.clear();
  for (const auto& [id, b] : world.Buildings)
    if (b.OwnerID == you_) buildings_[id] = {b.Done(), wantsWorker(b, shortage)};
  fed_.clear();
  for (const auto& [id, s] : world.Settlers)
    if (s.OwnerID == you_) fed_[id] = s.Fed;
  donkeys_.clear();
  for (const auto& [id, d] : world.Donkeys) donkeys_[id] = {d.OwnerID, !d.Cargo.empty()};
  land_.clear();
  if (auto t = world.Territory.find(you_); t != world.Territory.end())
    land_.insert(t->second.begin(), t->second.end());
}

void MessageLog::Observe(const Game& world, double now) {
  if (!known_ || world.Snapshots != snapshots_ || world.YouID != you_) {
    remember(world);
    return;
  }
  if (world.Revision == revision_) return;
  const protocol::Player* you = world.You();
  const bool shortage = you && you->LaborShortage;
  auto tell = [&](MessageKind kind, std::optional<hexmap::Hex> place, std::string subject,
                  int32_t count = 0) {
    Add({kind, now, place, std::move(subject), count});
  };

  for (const auto& [id, b] : world.Buildings) {
    if (b.OwnerID != you_) continue;
    auto seen = buildings_.find(id);
    // A site placed since, or a building first seen finished, was not seen
    // changing.
    if (seen == buildings_.end()) continue;
    if (!seen->second.done && b.Done()) tell(MessageKind::SiteFinished, b.Hex, b.Type.Name);
    if (!seen->second.waiting && wantsWorker(b, shortage))
      tell(MessageKind::WorkerWanted, b.Hex, b.Type.Name);
  }

  for (const auto& [id, s] : world.Settlers) {
    if (s.OwnerID != you_ || s.Fed) continue;
    // A worker is hungry once it ate before and now goes without: a new
    // worker has not had its first meal yet and says nothing.
    auto seen = fed_.find(id);
    if (seen == fed_.end() || !seen->second) continue;
    const protocol::Building* work = Workplace(world, s);
    tell(MessageKind::WorkersHungry, work ? work->Hex : s.Hex,
         work ? work->Type.Name : std::string());
  }

  std::unordered_set<hexmap::Hex> land;
  if (auto t = world.Territory.find(you_); t != world.Territory.end())
    land.insert(t->second.begin(), t->second.end());
  for (const auto& [id, d] : world.Donkeys) {
    auto seen = donkeys_.find(id);
    if (seen == donkeys_.end()) {
      if (d.OwnerID == you_) tell(MessageKind::TradeLeft, d.Hex, receiverOf(world, d));
      continue;
    }
    // Another player's donkey hands its load in where it stands, and it
    // stands on the own land only when the load was for this player.
    if (d.OwnerID != you_ && seen->second.loaded && d.Cargo.empty() && land.count(d.Hex))
      tell(MessageKind::TradeArrived, d.Hex, nameOf(world, d.OwnerID));
  }

  std::vector<hexmap::Hex> gained;
  for (const hexmap::Hex& h : land)
    if (!land_.count(h)) gained.push_back(h);
  if (!gained.empty())
    tell(MessageKind::LandGained, middleOf(gained), std::string(), int32_t(gained.size()));

  remember(world);
}

}  // namespace state
