/*
 * Checks the codec in two ways: a written record must read back equal and write out again as the
 * same bytes, and chosen records must match exact JSON texts. expectRoundTrip does the first for
 * one record, while the table loops compare ToJson results with literals. Other checks read
 * hand-written JSON with missing or unknown keys, and look at the key order of a filled building.
 * The literals pin the wire format, so renaming, reordering or newly omitting a key in them fails
 * here.
 */
#include "common/protocol/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "common/protocol/entities.h"
#include "common/protocol/messages.h"
#include "common/protocol/samples.h"

namespace protocol {
namespace {

using namespace samples;

// Both directions are needed: comparing the records catches a member that is written but not read,
// or read into the wrong place. The ASSERT lines return from this helper only, so the calling test
// goes on to its next record.
template <typename T>
void expectRoundTrip(const T& record) {
  // Every record fails on the same lines of this helper, so the trace adds which type was being
  // tried.
  SCOPED_TRACE(typeid(T).name());
  auto text = ToJson(record);
  ASSERT_TRUE(text) << text.error().message;
  T back;
  auto ok = FromJson(*text, back);
  ASSERT_TRUE(ok) << ok.error().message;
  EXPECT_TRUE(back == record) << *text;
  // Writing what was read gives the same bytes: nothing is lost or reordered.
  EXPECT_EQ(*ToJson(back), *text);
}

TEST(Codec, EveryRecordRoundTrips) {
  // The umlaut covers text outside ASCII; the Error record below covers quotes and a newline,
  // which JSON has to escape.
  expectRoundTrip(Hello{"Änne", "9f0c", 6, 4});
  expectRoundTrip(Ping{1700000000123});
  expectRoundTrip(Pong{-1});
  expectRoundTrip(Error{"no_free_settler", "keine \"freien\" Siedler\n"});
  LobbyGameInfo info{"g1", "Spiel", "Anna", 2, 6, true, 3, "hard", true};
  expectRoundTrip(info);
  // One row has its optional members filled and the other has them empty, so both shapes pass
  // through the same list.
  expectRoundTrip(LobbyList{{info, LobbyGameInfo{"g2", "", "", 0, 4, false, 0, "", false}}});
  LobbyPlayer lp{"Bot 1", 5, true};
  expectRoundTrip(lp);
  expectRoundTrip(LobbyState{"g1", "Spiel", 6, {lp, {"Anna", 0, false}}, true, "easy", 1800});
  expectRoundTrip(SetGameOptions{"middle", 5400});
  expectRoundTrip(StartGame{"hard", 1800});
  Standing first{"p2", "Bot 2", 4, true, 97, 41, 18, 52, true};
  expectRoundTrip(first);
  expectRoundTrip(
      GameEnded{"g1", "p2", 3600, {first, {"p1", "Anna", 0, false, 12, 8, 1, 37, false}}});
  expectRoundTrip(CreateGame{"Neu", 4});
  expectRoundTrip(JoinGame{"g1"});
  expectRoundTrip(DeleteGame{"g2"});
  expectRoundTrip(SetColor{3});
  TakeoverBot bot{"p4", "Bot 4", 2};
  expectRoundTrip(bot);
  expectRoundTrip(TakeoverOptions{"g1", {bot, bot}});
  expectRoundTrip(TakeOver{"p4"});
  expectRoundTrip(PauseState{true});
  expectRoundTrip(PlaceBuilding{types::BuildingType("Mill"), {-2, 5}});
  expectRoundTrip(BuildRoad{{{0, 0}, {1, 0}, {1, 1}}});
  // The extremes of int64_t must survive exactly. A path through double would already round
  // INT64_MAX, which needs 63 bits where a double holds 53.
  expectRoundTrip(Demolish{{INT64_MIN, INT64_MAX}});
  expectRoundTrip(SetPriority{{8, -8}});
  expectRoundTrip(ConfigureTrade{{1, 2}, "p3", Slots(3)});
  expectRoundTrip(SampleTile());
  expectRoundTrip(SamplePlayer());
  expectRoundTrip(SampleBuilding());
  expectRoundTrip(SampleSettler());
  expectRoundTrip(SampleAnimal());
  expectRoundTrip(SampleDonkey());
  expectRoundTrip(SampleKing());
  expectRoundTrip(SampleDeposit());
  expectRoundTrip(SampleSnapshot());
  expectRoundTrip(SampleDelta());
  expectRoundTrip(MovementOrder{"s1", {0, 0}, {0, 1}, 10, 20});
  // The zero records lose many keys on the way out, so these two check that each omitted key reads
  // back as its empty value. For the delta that includes a bridge set which is absent, not merely
  // empty.
  expectRoundTrip(WorldSnapshot{});
  expectRoundTrip(StateDelta{});
}

TEST(Codec, OmitsEmptyFieldsButNeverTheResourceSlots) {
  struct Case {
    const char* name;
    common::Result<std::string> got;
    const char* want;
  };
  // Holds as many zeros as types::ResourceArray has slots, so a change to that size has to be made
  // here too.
  const std::string zeros = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
  StateDelta bridgesCleared;
  bridgesCleared.Tick = 5;
  // Creates a set that is present but empty. The plain StateDelta{} in the table has none, and the
  // two must differ on the wire: "bridges":[] against no key at all.
  bridgesCleared.Bridges.emplace();
  // Pins which keys stay when empty. Player{} keeps "stock":{} but drops avail, and the king's
  // whole-numbered R of 2 is written as 2.0 while its zero yaw vanishes.
  Case cases[] = {
      {"tile", ToJson(Tile{}), R"({"hex":{"q":0,"r":0},"terrain":""})"},
      {"player", ToJson(Player{}),
       R"({"id":"","name":"","color":0,"isBot":false,"stock":{},"population":0,"populationCap":0})"},
      {"settler", ToJson(Settler{}), R"({"id":"","ownerId":"","role":"","hex":{"q":0,"r":0}})"},
      {"animal", ToJson(Animal{}), R"({"id":"","hex":{"q":0,"r":0}})"},
      {"donkey", ToJson(Donkey{}), R"({"id":"","ownerId":"","hex":{"q":0,"r":0}})"},
      {"king", ToJson(King{"p", 0.5, 2, 0, {}}), R"({"ownerId":"p","q":0.5,"r":2.0})"},
      {"hello", ToJson(Hello{"a", "b", 0, 0}), R"({"name":"a","clientId":"b"})"},
      {"delta", ToJson(StateDelta{}), R"({"tick":0})"},
      {"delta clearing bridges", ToJson(bridgesCleared), R"({"tick":5,"bridges":[]})"},
      {"snapshot", ToJson(WorldSnapshot{}),
       R"({"tick":0,"tickHz":0,"mapRadius":0,"youId":"","paused":false,"tiles":[],"players":[],)"
       R"("buildings":[],"settlers":[],"animals":[],"donkeys":[],"territory":{},"roads":{},)"
       R"("bridges":[]})"},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(c.got) << c.name;
    EXPECT_EQ(*c.got, c.want) << c.name;
  }
  // Checked apart from the table because its expected text is joined with zeros at run time,
  // whereas Case::want is a plain pointer to a literal.
  EXPECT_EQ(*ToJson(Building{}),
            R"({"id":"","ownerId":"","hex":{"q":0,"r":0},"type":"","occupied":false,)"
            R"("construction":0,"build":)" +
                zeros + R"(,"tradeSend":)" + zeros + "}");
}

// The lobby's newer fields are optional in both directions: a peer from
// before them reads what it always read, and its messages read as "nothing
// chosen" here.
TEST(Codec, TheLobbysNewerFieldsAreLeftOutWhenEmptyAndReadAsEmptyWhenMissing) {
  struct Case {
    const char* name;
    common::Result<std::string> got;
    const char* want;
  };
  // The first two rows differ only in the last two members: "" and false leave no trace, while
  // "easy" and true add botStrength and ended after bots.
  Case written[] = {
      {"game row", ToJson(LobbyGameInfo{"g", "n", "c", 1, 2, true, 1, "", false}),
       R"({"gameId":"g","gameName":"n","creator":"c","players":1,"maxPlayers":2,"running":true,)"
       R"("bots":1})"},
      {"ended game row", ToJson(LobbyGameInfo{"g", "n", "c", 1, 2, true, 1, "easy", true}),
       R"({"gameId":"g","gameName":"n","creator":"c","players":1,"maxPlayers":2,"running":true,)"
       R"("bots":1,"botStrength":"easy","ended":true})"},
      {"waiting room", ToJson(LobbyState{"g", "n", 2, {}, false, "", 0}),
       R"({"gameId":"g","gameName":"n","maxPlayers":2,"players":[],"youAreCreator":false})"},
      {"start without a choice", ToJson(StartGame{}), "{}"},
  };
  for (Case& c : written) {
    ASSERT_TRUE(c.got) << c.name;
    EXPECT_EQ(*c.got, c.want) << c.name;
  }

  // What an older server sends and an older client's StartGame.
  LobbyState room;
  ASSERT_TRUE(FromJson(R"({"gameId":"g","gameName":"n","maxPlayers":3,"players":[],)"
                       R"("youAreCreator":true})",
                       room));
  EXPECT_EQ(room, (LobbyState{"g", "n", 3, {}, true, "", 0}));
  // Starts from filled values on purpose: reading {} must wipe "hard" and 60, which shows that
  // FromJson resets its target instead of merging into it.
  StartGame start{"hard", 60};
  ASSERT_TRUE(FromJson("{}", start));
  EXPECT_EQ(start, (StartGame{"", 0}));

  // Keys this build does not know cost nothing: a newer peer's result row
  // still reads whole.
  GameEnded result;
  // Unknown keys sit at two depths, trophy with a nested object in the result and medal inside a
  // standing, so skipping must work in both and leave the known neighbours intact.
  ASSERT_TRUE(FromJson(R"({"gameId":"g","winnerId":"p1","seconds":60,"trophy":{"a":1},)"
                       R"("standings":[{"playerId":"p1","name":"A","color":2,"isBot":false,)"
                       R"("score":30,"population":9,"buildings":5,"land":40,"schloss":true,)"
                       R"("medal":"gold"}]})",
                       result));
  EXPECT_EQ(result, (GameEnded{"g", "p1", 60, {{"p1", "A", 2, false, 30, 9, 5, 40, true}}}));
}

// Works only while SampleBuilding fills every optional member, since an omitted key is not found
// and stops the test.
TEST(Codec, FieldsAppearInProtocolOrder) {
  auto text = ToJson(SampleBuilding());
  ASSERT_TRUE(text);
  const char* keys[] = {"\"id\"",       "\"ownerId\"",      "\"hex\"",      "\"type\"",
                        "\"occupied\"", "\"construction\"", "\"priority\"", "\"output\"",
                        "\"input\"",    "\"food\"",         "\"build\"",    "\"tradeTarget\"",
                        "\"tradeSend\""};
  size_t last = 0;
  for (const char* k : keys) {
    // Each search starts at the beginning of the text, so a key written too early gives a position
    // below last. The quotes in the pattern keep "id" from matching inside "ownerId".
    size_t at = text->find(k);
    ASSERT_NE(at, std::string::npos) << k;
    EXPECT_GE(at, last) << k;
    last = at;
  }
}

}  // namespace
}  // namespace protocol
