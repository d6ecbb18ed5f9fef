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

template <typename T>
void expectRoundTrip(const T& record) {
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
  expectRoundTrip(Hello{"Änne", "9f0c", 6, 4});
  expectRoundTrip(Ping{1700000000123});
  expectRoundTrip(Pong{-1});
  expectRoundTrip(Error{"no_free_settler", "keine \"freien\" Siedler\n"});
  LobbyGameInfo info{"g1", "Spiel", "Anna", 2, 6, true, 3};
  expectRoundTrip(info);
  expectRoundTrip(LobbyList{{info, LobbyGameInfo{"g2", "", "", 0, 4, false, 0}}});
  LobbyPlayer lp{"Bot 1", 5, true};
  expectRoundTrip(lp);
  expectRoundTrip(LobbyState{"g1", "Spiel", 6, {lp, {"Anna", 0, false}}, true});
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
  expectRoundTrip(WorldSnapshot{});
  expectRoundTrip(StateDelta{});
}

TEST(Codec, OmitsEmptyFieldsButNeverTheResourceSlots) {
  struct Case {
    const char* name;
    common::Result<std::string> got;
    const char* want;
  };
  const std::string zeros = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
  StateDelta bridgesCleared;
  bridgesCleared.Tick = 5;
  bridgesCleared.Bridges.emplace();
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
  EXPECT_EQ(*ToJson(Building{}),
            R"({"id":"","ownerId":"","hex":{"q":0,"r":0},"type":"","occupied":false,)"
            R"("construction":0,"build":)" +
                zeros + R"(,"tradeSend":)" + zeros + "}");
}

TEST(Codec, FieldsAppearInProtocolOrder) {
  auto text = ToJson(SampleBuilding());
  ASSERT_TRUE(text);
  const char* keys[] = {"\"id\"",       "\"ownerId\"",      "\"hex\"",      "\"type\"",
                        "\"occupied\"", "\"construction\"", "\"priority\"", "\"output\"",
                        "\"input\"",    "\"food\"",         "\"build\"",    "\"tradeTarget\"",
                        "\"tradeSend\""};
  size_t last = 0;
  for (const char* k : keys) {
    size_t at = text->find(k);
    ASSERT_NE(at, std::string::npos) << k;
    EXPECT_GE(at, last) << k;
    last = at;
  }
}

}  // namespace
}  // namespace protocol
