#include "server/world/economy_save.h"

#include <algorithm>

#include "common/protocol/json_records.h"
#include "server/world/economy.h"
#include "server/world/economy_fields.h"

namespace server {
namespace {

// The parts of the world the economy saves. Tables kept in hash maps go out
// sorted by key or by tile, so that one world always gives the same text.
constexpr auto EconomyFields = std::tuple{
    protocol::Field("workshops", &World::Workshops),
    protocol::Field("errands", &World::Errands),
    protocol::Field("walks", &World::Walks),
    protocol::Field("idle", &World::Idle),
    protocol::Field("nextBirth", &World::NextBirth),
    protocol::Field("workTicks", &World::WorkTicks),
    protocol::Field("retryAt", &World::RetryAt),
    protocol::Field("animalRest", &World::AnimalRestUntil),
    protocol::Field("fields", &World::Fields),
    protocol::Field("saplings", &World::Saplings),
    protocol::Field("fishTaken", &World::FishTaken),
    protocol::Field("wildlifeTarget", &World::WildlifeTarget),
    protocol::Field("trips", &World::Trips),
};

}  // namespace

common::Result<std::string> EconomyJson(const World& w) {
  protocol::JsonWriter o(4096);
  protocol::writeObject(o, w, EconomyFields);
  return o.finish("economy");
}

common::Result<void> LoadEconomy(World& w, std::string_view json) {
  if (json.empty()) {
    for (const auto& p : w.Players) {
      w.Idle[p.ID] = StartingSettlers;
      w.NextBirth[p.ID] = w.Tick + BirthTicks;
    }
    w.WildlifeTarget = static_cast<int32_t>(w.Animals.size());
    return {};
  }
  auto doc = protocol::parseJson(json);
  if (!doc) return common::Unexpected{doc.error()};
  if (!doc->e.is_object()) return common::Fail("economy: not an object");
  // The world comes from its snapshot, which holds none of these tables:
  // what the save leaves out stays empty.
  protocol::readFields(*doc, w, EconomyFields);
  // Errands of carriers that are gone would hold promises nobody keeps.
  std::erase_if(w.Errands, [&](const auto& e) { return !w.Settlers.count(e.first); });
  // A donkey without a trip walks nowhere: its cargo goes home at once.
  std::erase_if(w.Trips, [&](const auto& t) { return !w.Donkeys.count(t.first); });
  for (auto it = w.Donkeys.begin(); it != w.Donkeys.end();) {
    if (w.Trips.count(it->first)) {
      ++it;
      continue;
    }
    if (protocol::Player* p = w.FindPlayer(it->second.OwnerID))
      for (const auto& good : it->second.Cargo) ++p->Stock[good];
    w.Walks.erase(it->first);
    it = w.Donkeys.erase(it);
  }
  return {};
}

}  // namespace server
