// Reading is lenient: a peer's unexpected values cost only the fields they
// sit in. Every rule is exercised here in one table of malformed payloads.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "common/protocol/codec.h"
#include "common/protocol/entities.h"
#include "common/protocol/messages.h"
#include "common/protocol/samples.h"

namespace protocol {
namespace {

using Record =
    std::variant<Tile, Building, Player, King, StateDelta, ConfigureTrade, Hello, LobbyList>;

// Fills the slots from the front and leaves the rest at zero: slots({1, 0, 3}) is 1, 0, 3 and then
// zeros. The list must not be longer than the array, as the index is not checked.
types::ResourceArray slots(std::initializer_list<int32_t> head) {
  types::ResourceArray a{};
  size_t i = 0;
  for (int32_t n : head) a[i++] = n;
  return a;
}

Tile tile(hexmap::Hex h, const char* terrain, int32_t trees) {
  return {h, types::Terrain(terrain), trees};
}

// Fields not set here keep their defaults, so comparing a decoded record with this one also checks
// that nothing else was changed.
Building building(const char* id, const char* type, int32_t construction) {
  Building b;
  b.ID = id;
  b.Type = types::BuildingType(type);
  b.Construction = construction;
  return b;
}

StateDelta delta(int64_t tick) {
  StateDelta d;
  d.Tick = tick;
  return d;
}

// The alternative that want holds also selects the record type the text is decoded into. Cases
// with ok false still compare want, which for them is the zero Hello.
struct Case {
  const char* name;
  std::string json;
  Record want;
  bool ok = true;
};

std::vector<Case> cases() {
  Building arrays = building("b", "", 0);
  // From [1,"x",3]: the mistyped entry becomes 0 but keeps its place, so the 3 stays in the third
  // slot.
  arrays.Build = slots({1, 0, 3});
  // The text lists 19 numbers; the first 17 fill the slots and 18 and 19 are dropped.
  arrays.TradeSend = slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
  Player player;
  player.ID = "p";
  // "Gold" is kept although the catalog does not know it, and "Stone", whose value is a string,
  // stays in the table with 0 rather than being left out.
  player.Stock = {{types::ResourceType("Wood"), 5},
                  {types::ResourceType("Gold"), 2},
                  {types::ResourceType("Stone"), 0}};
  StateDelta lists = delta(7);
  // The 5 between "a" and "b" becomes an empty string, so the list keeps its length and order. The
  // text's settlers value is an object, not a list, and is expected to read as no settlers.
  lists.RemovedSettlers = {"a", "", "b"};
  lists.Tiles = {tile({1, 1}, "Water", 0), tile({}, "", 0)};
  StateDelta bridgesEmpty = delta(1);
  // An optional that holds an empty list differs from one that holds nothing. The cases with
  // bridges absent, null or of the wrong type expect plain delta(1); only "[]" expects this
  // record.
  bridgesEmpty.Bridges.emplace();
  StateDelta bridgesListed = delta(1);
  // The second tile is 0,0, which is what the entry false turns into.
  bridgesListed.Bridges = std::vector<hexmap::Hex>{{2, 3}, {}};
  StateDelta tables = delta(0);
  // A null value does not remove its key: p2 stays in the table with an empty list.
  tables.Territory = {{"p1", {{1, 2}}}, {"p2", {}}};
  // Player p1 has two roads: one of two tiles, and an empty one that stands for the 7 in the text.
  tables.Roads = {{"p1", {{{0, 0}, {0, 1}}, {}}}};
  ConfigureTrade trade{{1, 1}, "", {}};

  // Number cases depend on the width of the field: 4294967296 is 2^32, so it fits the 64-bit q but
  // not the 32-bit trees, which reads as 0. 1.0 and 1e2 count as fractions although their values
  // are whole. The last cases have ok false: there the text as a whole is refused, not just one
  // field.
  return {
      {"unknown keys are skipped",
       R"({"hex":{"q":1,"r":2,"s":-3},"terrain":"Water","extra":[1,{"trees":9}],"trees":3})",
       tile({1, 2}, "Water", 3)},
      {"unknown kind names are kept", R"({"terrain":"Lava"})", tile({}, "Lava", 0)},
      {"missing keys read as zero", R"({"terrain":"Forest"})", tile({}, "Forest", 0)},
      {"wrong types zero only their field", R"({"hex":"1,2","terrain":"Forest","trees":"3"})",
       tile({}, "Forest", 0)},
      {"wrong type inside a nested record", R"({"hex":{"q":true,"r":4},"trees":2})",
       tile({0, 4}, "", 2)},
      {"null reads as zero",
       R"({"id":"b","construction":null,"hex":null,"type":"Farm","occupied":null})",
       building("b", "Farm", 0)},
      {"a number beyond 32 bits does not fit a plain integer",
       R"({"hex":{"q":4294967296,"r":-1},"trees":4294967296,"terrain":"Hills"})",
       tile({4294967296, -1}, "Hills", 0)},
      {"fractions are not integers", R"({"trees":2.5,"hex":{"q":1.0,"r":1e2}})", tile({}, "", 0)},
      {"integers beyond 64 bits", R"({"hex":{"q":123456789012345678901234567890,"r":2},"trees":1})",
       tile({0, 2}, "", 1)},
      {"unsigned 64-bit values do not fit signed fields",
       R"({"hex":{"q":18446744073709551615,"r":-9223372036854775808},"trees":-2147483648})",
       tile({0, INT64_MIN}, "", INT32_MIN)},
      {"big numbers still fit a real, overflowing ones do not",
       R"({"ownerId":"k","q":123456789012345678901234567890,"r":1e400,"yaw":-2})",
       King{"k", 1.2345678901234568e29, 0, -2, {}}},
      {"strings that look like numbers stay strings", R"({"ownerId":"1e400","q":"1e400"})",
       King{"1e400", 0, 0, 0, {}}},
      {"booleans are only true and false", R"({"id":"b","occupied":1,"construction":true})",
       building("b", "", 0)},
      {"resource slots: short, long, mistyped entries",
       R"({"id":"b","build":[1,"x",3],"tradeSend":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19]})",
       arrays},
      {"resource slots that are not a list", R"({"id":"b","build":{"Wood":1},"tradeSend":null})",
       building("b", "", 0)},
      {"17 send slots", R"({"hex":{"q":1,"r":1},"send":7})", trade},
      {"tables: unknown resources kept, wrong values zero, wrong table type empty",
       R"({"id":"p","stock":{"Wood":5,"Gold":2,"Stone":"x"},"avail":[1]})", player},
      {"list elements of the wrong type become zero elements",
       R"({"tick":7,"settlers":{"id":"s"},"removedSettlers":["a",5,"b"],)"
       R"("tiles":[{"hex":{"q":1,"r":1},"terrain":"Water"},"tile"]})",
       lists},
      {"tables keyed by player",
       R"({"territory":{"p1":[{"q":1,"r":2}],"p2":null},)"
       R"("roads":{"p1":[[{"q":0,"r":0},{"q":0,"r":1}],7]}})",
       tables},
      {"bridges absent", R"({"tick":1})", delta(1)},
      {"bridges null", R"({"tick":1,"bridges":null})", delta(1)},
      {"bridges of the wrong type", R"({"tick":1,"bridges":{"q":1,"r":1}})", delta(1)},
      {"bridges empty", R"({"tick":1,"bridges":[]})", bridgesEmpty},
      {"bridges listed", R"({"tick":1,"bridges":[{"q":2,"r":3},false]})", bridgesListed},
      {"duplicate keys: the last one wins", R"({"trees":1,"terrain":"Field","trees":2})",
       tile({}, "Field", 2)},
      {"escaped keys and texts", R"({"tr\u0065es":4,"terrain":"W\u00e4ter"})",
       tile({}, "W\xc3\xa4ter", 4)},
      {"a list where a record belongs", R"({"games":[[1],{"gameId":"g"}]})",
       LobbyList{{LobbyGameInfo{}, LobbyGameInfo{"g", "", "", 0, 0, false, 0, "", false}}}},
      {"not an object", R"([{"name":"x"}])", Hello{}, false},
      {"null", "null", Hello{}, false},
      {"not JSON", R"({"name":"x")", Hello{}, false},
      {"trailing text", R"({"name":"x"} {"name":"y"})", Hello{}, false},
      {"invalid UTF-8", "{\"name\":\"\xc3\x28\"}", Hello{}, false},
      {"nested too deeply", "{\"name\":" + std::string(5000, '[') + std::string(5000, ']') + "}",
       Hello{}, false},
      {"empty text", "", Hello{}, false},
  };
}

TEST(Lenient, MalformedPayloads) {
  for (const Case& c : cases()) {
    // The lambda is instantiated once for each alternative of Record, and T is the plain record
    // type behind the const reference.
    std::visit(
        [&](const auto& want) {
          using T = std::decay_t<decltype(want)>;
          // Decode over a filled record: nothing of it may survive.
          T got;
          // Only these two types start out filled; the other records start from their defaults.
          if constexpr (std::is_same_v<T, Building>) got = samples::SampleBuilding();
          if constexpr (std::is_same_v<T, StateDelta>) got = samples::SampleDelta();
          auto r = FromJson(c.json, got);
          // EXPECT rather than ASSERT lets the record comparison and the remaining cases run after
          // a mismatch.
          EXPECT_EQ(static_cast<bool>(r), c.ok) << c.name;
          // Compared even when decoding failed, so a refused text must leave the zero record
          // behind. The "?" stands in when the record itself cannot be written as JSON.
          EXPECT_TRUE(got == want) << c.name << "\n  got " << ToJson(got).value_or("?");
        },
        c.want);
  }
}

}  // namespace
}  // namespace protocol
