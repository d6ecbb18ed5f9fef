#include "server/world/economy_save.h"

#include <algorithm>

#include "common/protocol/json_read.h"
#include "common/protocol/json_write.h"
#include "server/world/economy.h"

namespace server {
namespace {

using protocol::forEachField;
using protocol::is;
using protocol::JsonValue;
using protocol::JsonWriter;
using protocol::readJson;
using protocol::writeJson;

template <typename T>
void put(JsonWriter& o, std::string_view key, const T& v) {
  o.key(key);
  writeJson(o, v);
}

void writeWorkshop(JsonWriter& o, const Workshop& ws) {
  o.startObject();
  put(o, "phase", static_cast<int32_t>(ws.Phase));
  put(o, "progress", ws.Progress);
  put(o, "target", ws.Target);
  put(o, "spot", ws.Spot);
  put(o, "quarry", ws.Quarry);
  put(o, "waitUntil", ws.WaitUntil);
  put(o, "sinceMeal", ws.SinceMeal);
  put(o, "held", ws.Held);
  put(o, "made", ws.Made);
  put(o, "pantry", ws.Pantry);
  put(o, "tooled", ws.Tooled);
  put(o, "nextRecipe", ws.NextRecipe);
  put(o, "making", ws.Making);
  o.endObject();
}

void readWorkshop(JsonValue v, Workshop& ws) {
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "phase")) {
      int32_t phase = 0;
      readJson(x, phase);
      ws.Phase = static_cast<WorkPhase>(std::clamp(phase, 0, 3));
    } else if (is(k, "progress")) {
      readJson(x, ws.Progress);
    } else if (is(k, "target")) {
      readJson(x, ws.Target);
    } else if (is(k, "spot")) {
      readJson(x, ws.Spot);
    } else if (is(k, "quarry")) {
      readJson(x, ws.Quarry);
    } else if (is(k, "waitUntil")) {
      readJson(x, ws.WaitUntil);
    } else if (is(k, "sinceMeal")) {
      readJson(x, ws.SinceMeal);
    } else if (is(k, "held")) {
      readJson(x, ws.Held);
    } else if (is(k, "made")) {
      readJson(x, ws.Made);
    } else if (is(k, "pantry")) {
      readJson(x, ws.Pantry);
    } else if (is(k, "tooled")) {
      readJson(x, ws.Tooled);
    } else if (is(k, "nextRecipe")) {
      readJson(x, ws.NextRecipe);
    } else if (is(k, "making")) {
      readJson(x, ws.Making);
    }
  });
}

void writeErrand(JsonWriter& o, const Errand& e) {
  o.startObject();
  put(o, "from", e.From);
  put(o, "to", e.To);
  put(o, "good", e.Good);
  put(o, "amount", e.Amount);
  put(o, "forFood", e.ForFood);
  put(o, "loaded", e.Loaded);
  o.endObject();
}

void readErrand(JsonValue v, Errand& e) {
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "from")) {
      readJson(x, e.From);
    } else if (is(k, "to")) {
      readJson(x, e.To);
    } else if (is(k, "good")) {
      readJson(x, e.Good);
    } else if (is(k, "amount")) {
      readJson(x, e.Amount);
    } else if (is(k, "forFood")) {
      readJson(x, e.ForFood);
    } else if (is(k, "loaded")) {
      readJson(x, e.Loaded);
    }
  });
}

void writeTrip(JsonWriter& o, const Trip& t) {
  o.startObject();
  put(o, "post", t.Post);
  put(o, "partner", t.Partner);
  put(o, "back", t.Back);
  o.endObject();
}

void readTrip(JsonValue v, Trip& t) {
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "post")) {
      readJson(x, t.Post);
    } else if (is(k, "partner")) {
      readJson(x, t.Partner);
    } else if (is(k, "back")) {
      readJson(x, t.Back);
    }
  });
}

void writeWalk(JsonWriter& o, const Walk& walk) {
  o.startObject();
  put(o, "path", walk.Path);
  put(o, "next", static_cast<int64_t>(walk.Next));
  put(o, "arrive", walk.ArriveTick);
  o.endObject();
}

void readWalk(JsonValue v, Walk& walk) {
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "path")) {
      readJson(x, walk.Path);
    } else if (is(k, "next")) {
      int64_t next = 0;
      readJson(x, next);
      walk.Next = static_cast<size_t>(std::clamp<int64_t>(next, 0, 1 << 20));
    } else if (is(k, "arrive")) {
      readJson(x, walk.ArriveTick);
    }
  });
  walk.Next = std::min(walk.Next, walk.Path.size());
}

// Tables keyed by tile go out as lists sorted by tile, so that one world
// always gives the same text.
template <typename V>
void writeTileTable(JsonWriter& o, const std::unordered_map<Hex, V>& table) {
  std::vector<std::pair<Hex, V>> rows(table.begin(), table.end());
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.first.Q != b.first.Q ? a.first.Q < b.first.Q : a.first.R < b.first.R;
  });
  o.startArray();
  for (const auto& [h, v] : rows) {
    o.startObject();
    put(o, "hex", h);
    put(o, "value", v);
    o.endObject();
  }
  o.endArray();
}

template <typename V>
void readTileTable(JsonValue v, std::unordered_map<Hex, V>& table) {
  table.clear();
  simdjson::dom::array rows;
  if (v.e.get_array().get(rows) != simdjson::SUCCESS) return;
  for (simdjson::dom::element row : rows) {
    Hex h;
    V value{};
    forEachField(JsonValue{row}, [&](std::string_view k, JsonValue x) {
      if (is(k, "hex")) {
        readJson(x, h);
      } else if (is(k, "value")) {
        readJson(x, value);
      }
    });
    table[h] = value;
  }
}

template <typename Map>
std::map<std::string, typename Map::mapped_type> sorted(const Map& m) {
  return {m.begin(), m.end()};
}

template <typename V, typename F>
void writeEach(JsonWriter& o, const std::map<std::string, V>& table, F&& write) {
  o.startObject();
  for (const auto& [id, v] : table) {
    o.key(id);
    write(o, v);
  }
  o.endObject();
}

template <typename Map, typename F>
void readEach(JsonValue v, Map& table, F&& read) {
  table.clear();
  forEachField(v, [&](std::string_view k, JsonValue x) { read(x, table[std::string(k)]); });
}

}  // namespace

common::Result<std::string> EconomyJson(const World& w) {
  JsonWriter o(4096);
  o.startObject();
  o.key("workshops");
  writeEach(o, w.Workshops, writeWorkshop);
  o.key("errands");
  writeEach(o, w.Errands, writeErrand);
  o.key("walks");
  writeEach(o, sorted(w.Walks), writeWalk);
  put(o, "idle", w.Idle);
  put(o, "nextBirth", w.NextBirth);
  put(o, "workTicks", sorted(w.WorkTicks));
  put(o, "retryAt", sorted(w.RetryAt));
  put(o, "animalRest", sorted(w.AnimalRestUntil));
  o.key("fields");
  writeTileTable(o, w.Fields);
  o.key("saplings");
  writeTileTable(o, w.Saplings);
  o.key("fishTaken");
  writeTileTable(o, w.FishTaken);
  put(o, "wildlifeTarget", w.WildlifeTarget);
  o.key("trips");
  writeEach(o, w.Trips, writeTrip);
  o.endObject();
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
  std::map<std::string, Walk> walks;
  std::map<std::string, int32_t> workTicks;
  std::map<std::string, int64_t> retryAt, animalRest;
  forEachField(*doc, [&](std::string_view k, JsonValue x) {
    if (is(k, "workshops")) {
      readEach(x, w.Workshops, readWorkshop);
    } else if (is(k, "errands")) {
      readEach(x, w.Errands, readErrand);
    } else if (is(k, "walks")) {
      readEach(x, walks, readWalk);
    } else if (is(k, "idle")) {
      readJson(x, w.Idle);
    } else if (is(k, "nextBirth")) {
      readJson(x, w.NextBirth);
    } else if (is(k, "workTicks")) {
      readJson(x, workTicks);
    } else if (is(k, "retryAt")) {
      readJson(x, retryAt);
    } else if (is(k, "animalRest")) {
      readJson(x, animalRest);
    } else if (is(k, "fields")) {
      readTileTable(x, w.Fields);
    } else if (is(k, "saplings")) {
      readTileTable(x, w.Saplings);
    } else if (is(k, "fishTaken")) {
      readTileTable(x, w.FishTaken);
    } else if (is(k, "wildlifeTarget")) {
      readJson(x, w.WildlifeTarget);
    } else if (is(k, "trips")) {
      readEach(x, w.Trips, readTrip);
    }
  });
  w.Walks = {walks.begin(), walks.end()};
  w.WorkTicks = {workTicks.begin(), workTicks.end()};
  w.RetryAt = {retryAt.begin(), retryAt.end()};
  w.AnimalRestUntil = {animalRest.begin(), animalRest.end()};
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
