#pragma once
// The JSON reader and writer of every record with a field table (fields.h).
// Readers start from the zero record and read the keys the table names, by
// the lenient rules of json_read.h; writers put the keys in the table's order
// and leave out the fields marked OmitEmpty. Also the JSON forms of tables
// whose keys are no strings, which saves use.

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/protocol/entities.h"
#include "common/protocol/fields.h"
#include "common/protocol/json_read.h"
#include "common/protocol/json_write.h"
#include "common/protocol/messages.h"

namespace protocol {

// The integer type a Within field travels as.
template <typename M>
using WireInt = typename std::conditional_t<std::is_enum_v<M>, std::underlying_type<M>,
                                            std::type_identity<int64_t>>::type;

template <typename T, typename C, typename M, typename Rule, size_t N>
void readField(JsonValue x, T& out, const FieldOf<C, M, Rule, N>& f) {
  if constexpr (std::is_same_v<Rule, Within>) {
    using Wire = WireInt<M>;
    Wire n = 0;
    readJson(x, n);
    out.*f.Ptr =
        static_cast<M>(std::clamp(n, static_cast<Wire>(f.How.Lo), static_cast<Wire>(f.How.Hi)));
  } else {
    readJson(x, out.*f.Ptr);
  }
}

template <typename T, typename C, typename M, typename Rule, size_t N>
void writeField(JsonWriter& o, const T& in, const FieldOf<C, M, Rule, N>& f) {
  const M& v = in.*f.Ptr;
  if constexpr (std::is_same_v<Rule, OmitEmptyRule>) {
    if (isEmpty(v)) return;
  }
  o.fieldKey(f.Key.data(), static_cast<rapidjson::SizeType>(f.Length));
  if constexpr (std::is_same_v<Rule, Within>) {
    writeJson(o, static_cast<WireInt<M>>(v));
  } else {
    writeJson(o, v);
  }
}

// Reads the keys that `list` names from the object `v` into `out`. Other keys
// are skipped; a field whose key is absent keeps the value it had, so callers
// that want the zero record reset it first.
template <typename T, typename... F>
void readFields(JsonValue v, T& out, const std::tuple<F...>& list) {
  forEachField(v, [&](std::string_view k, JsonValue x) {
    std::apply([&](const F&... f) { (void)((f.Is(k) && (readField(x, out, f), true)) || ...); },
               list);
  });
}

template <typename T, typename... F>
void writeObject(JsonWriter& o, const T& in, const std::tuple<F...>& list) {
  o.startObject();
  std::apply([&](const F&... f) { (writeField(o, in, f), ...); }, list);
  o.endObject();
}

template <Described T>
void readJson(JsonValue v, T& out) {
  out = T{};
  readFields(v, out, Fields<T>::List);
  if constexpr (requires { Fields<T>::AfterRead(out); }) Fields<T>::AfterRead(out);
}

template <Described T>
void writeJson(JsonWriter& o, const T& in) {
  writeObject(o, in, Fields<T>::List);
}

// One entry of a table keyed by tile. Such tables go out as lists of
// {"hex": …, "value": …} sorted by tile, so that one table always gives the
// same text.
template <typename V>
struct TileRow {
  hexmap::Hex Hex;
  V Value{};
};

template <typename V>
struct Fields<TileRow<V>> {
  static constexpr auto List = std::tuple{
      Field("hex", &TileRow<V>::Hex),
      Field("value", &TileRow<V>::Value),
  };
};

template <typename V>
void writeJson(JsonWriter& o, const std::unordered_map<hexmap::Hex, V>& table) {
  std::vector<TileRow<V>> rows;
  rows.reserve(table.size());
  for (const auto& [h, v] : table) rows.push_back({h, v});
  std::sort(rows.begin(), rows.end(), [](const TileRow<V>& a, const TileRow<V>& b) {
    return a.Hex.Q != b.Hex.Q ? a.Hex.Q < b.Hex.Q : a.Hex.R < b.Hex.R;
  });
  writeJson(o, rows);
}

// A row that is no object is the zero row: tile 0,0 with the zero value.
template <typename V>
void readJson(JsonValue v, std::unordered_map<hexmap::Hex, V>& table) {
  table.clear();
  simdjson::dom::array rows;
  if (v.e.get_array().get(rows) != simdjson::SUCCESS) return;
  TileRow<V> row;
  for (simdjson::dom::element item : rows) {
    readJson(JsonValue{item}, row);
    table[row.Hex] = std::move(row.Value);
  }
}

// Applies `m(record)` for every record type of the wire, for explicit
// instantiations.
#define KOLTA_PROTOCOL_RECORDS(m)                                                                \
  m(Hello) m(Ping) m(Pong) m(Error) m(LobbyGameInfo) m(LobbyList) m(LobbyPlayer) m(LobbyState)   \
      m(SetGameOptions) m(StartGame) m(Standing) m(GameEnded) m(CreateGame) m(JoinGame)          \
          m(DeleteGame) m(SetColor) m(TakeoverBot) m(TakeoverOptions) m(TakeOver) m(PauseState)  \
              m(PlaceBuilding) m(BuildRoad) m(Demolish) m(SetPriority) m(ConfigureTrade) m(Tile) \
                  m(Player) m(Building) m(Settler) m(Animal) m(Donkey) m(King) m(Deposit)        \
                      m(WorldSnapshot) m(StateDelta) m(MovementOrder)

}  // namespace protocol
