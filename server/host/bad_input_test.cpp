// Hostile and broken clients: the server answers bad_request, drops the
// message or drops the client, never crashes, and the others play on.

#include <gtest/gtest.h>

#include <stdexcept>

#include "server/host/testing/running_server.h"

namespace server {
namespace {

using testing::RunningServer;
using testing::TestClient;

// Two players in one running game.
struct TwoPlayers {
  explicit TwoPlayers(ServerOptions options = {}) : server(std::move(options)) {
    ann = TestClient::Hello(server.port, "Ann", "id-ann");
    bob = TestClient::Hello(server.port, "Bob", "id-bob");
    ann->Send("CreateGame", protocol::CreateGame{"", 2});
    auto st = ann->ExpectPayload<protocol::LobbyState>("LobbyState");
    gameId = st.GameID;
    bob->Send("JoinGame", protocol::JoinGame{gameId});
    bob->Expect("LobbyState");
    ann->Send("StartGame");
    annSnap = ann->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
    bobSnap = bob->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
  }
  // The game still runs for `c`: its deltas keep coming with later ticks.
  static void stillPlaying(TestClient& c) {
    int64_t first = c.ExpectPayload<protocol::StateDelta>("StateDelta").Tick;
    EXPECT_GT(c.ExpectPayload<protocol::StateDelta>("StateDelta").Tick, first);
  }
  Hex hqOf(const std::string& player) const {
    for (const auto& b : annSnap.Buildings)
      if (b.OwnerID == player) return b.Hex;
    return {};
  }

  RunningServer server;
  std::unique_ptr<TestClient> ann, bob;
  std::string gameId;
  protocol::WorldSnapshot annSnap, bobSnap;
};

TEST(BadInput, MalformedMessagesAreAnsweredWithBadRequest) {
  RunningServer server;
  auto c = TestClient::Hello(server.port, "Ann", "id-ann");
  // In a waiting room, so that each message gets past the question of where
  // its sender is and reaches the check of its own content.
  c->Send("CreateGame", protocol::CreateGame{"Room", 2});
  const std::string room = c->ExpectPayload<protocol::LobbyState>("LobbyState").GameID;
  struct Case {
    const char* text;
    const char* code;
  };
  const Case cases[] = {
      {"not json at all", "bad_request"},
      {"[1, 2, 3]", "bad_request"},
      {"{\"type\": 42}", "bad_request"},
      {"{\"type\": \"Teleport\"}", "bad_request"},
      {"{\"type\": \"JoinGame\", \"payload\": {\"gameId\": 42}}", "bad_request"},
      {"{\"type\": \"JoinGame\", \"payload\": [\"g1\"]}", "bad_request"},
      {"{\"type\": \"JoinGame\", \"payload\": {\"gameId\": \"g-none\"}}", "game_not_found"},
      {"{\"type\": \"DeleteGame\"}", "bad_request"},
      {"{\"type\": \"CreateGame\", \"payload\": {\"maxPlayers\": -3}}", "bad_request"},
      {"{\"type\": \"CreateGame\", \"payload\": \"big\"}", "bad_request"},
      {"{\"type\": \"SetColor\", \"payload\": {\"color\": \"red\"}}", "bad_request"},
      {"{\"type\": \"SetColor\", \"payload\": {\"color\": 99}}", "bad_request"},
      {"{\"type\": \"TakeOver\", \"payload\": {\"playerId\": null}}", "bad_request"},
      {"{\"type\": \"Pause\"}", "not_in_lobby"},
      {"{\"type\": \"PlaceBuilding\", \"payload\": {\"buildingType\": 3}}", "not_in_lobby"},
      {"{\"type\": \"Hello\", \"payload\": {\"name\": \"Ann\", \"clientId\": \"id-ann\", "
       "\"proto\": 4}}",
       "bad_request"},  // Hello was said already
  };
  for (const Case& c_ : cases) {
    SCOPED_TRACE(c_.text);
    c->SendRaw(c_.text);
    EXPECT_EQ(c->ExpectError(), c_.code);
  }
  // None of it cost Ann her seat.
  c->Send("SetColor", protocol::SetColor{4});
  auto st = c->ExpectPayload<protocol::LobbyState>("LobbyState");
  EXPECT_EQ(st.GameID, room);
  ASSERT_EQ(st.Players.size(), 1u);
  EXPECT_EQ(st.Players[0].Color, 3);
  c->Send("Ping", protocol::Ping{7});
  EXPECT_EQ(c->ExpectPayload<protocol::Pong>("Pong").T, 7);
}

TEST(BadInput, WronglyTypedHelloIsRefusedAndAGoodOneStillWorks) {
  RunningServer server;
  TestClient c(server.port);
  // Each of these comes before any Hello was taken.
  const char* cases[] = {
      "{\"type\": \"Hello\"}",
      "{\"type\": \"Hello\", \"payload\": \"Ann\"}",
      "{\"type\": \"Hello\", \"payload\": [\"Ann\", \"id-ann\", 4]}",
      "{\"type\": \"Hello\", \"payload\": {\"name\": 5, \"clientId\": true, \"proto\": \"4\"}}",
      "{\"type\": \"Hello\", \"payload\": {\"name\": \"Ann\", \"clientId\": \"id-ann\", "
      "\"proto\": \"4\"}}",
      "{\"type\": \"Hello\", \"payload\": {\"name\": \"Ann\", \"clientId\": 17, \"proto\": 4}}",
      "{\"type\": \"Hello\", \"payload\": {\"name\": \"Ann\", \"clientId\": [\"id-ann\"], "
      "\"proto\": 4}}",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    c.SendRaw(text);
    EXPECT_EQ(c.ExpectError(), "bad_request");
    // Still not admitted: the lobby stays shut.
    c.Send("ListGames");
    EXPECT_EQ(c.ExpectError(), "bad_request");
  }
  c.Send("Hello", protocol::NewHello("Ann", "id-ann", 0));
  c.Expect("Welcome");
  c.Send("ListGames");
  EXPECT_TRUE(c.ExpectPayload<protocol::LobbyList>("LobbyList").Games.empty());
}

TEST(BadInput, NothingButHelloAndPingBeforeHello) {
  RunningServer server;
  TestClient c(server.port);
  for (const char* type : {"ListGames", "CreateGame", "StartGame", "Pause"}) {
    c.Send(type);
    EXPECT_EQ(c.ExpectError(), "bad_request") << type;
  }
  c.Send("PlaceBuilding", protocol::PlaceBuilding{types::BuildingType("Farm"), {0, 0}});
  EXPECT_EQ(c.ExpectError(), "bad_request");
  c.Send("Ping", protocol::Ping{1});
  EXPECT_EQ(c.ExpectPayload<protocol::Pong>("Pong").T, 1);
}

TEST(BadInput, CommandsOutsideTheMapOrAtOthersThingsAreRefused) {
  TwoPlayers game;
  auto& ann = *game.ann;
  const int64_t far = game.annSnap.MapRadius + 1;
  const int64_t huge = std::numeric_limits<int64_t>::max();
  ann.Send("PlaceBuilding", protocol::PlaceBuilding{types::BuildingType("Farm"), {far, 0}});
  EXPECT_EQ(ann.ExpectError(), "bad_request");
  ann.Send("PlaceBuilding", protocol::PlaceBuilding{types::BuildingType("Farm"), {huge, huge}});
  EXPECT_EQ(ann.ExpectError(), "bad_request");
  ann.Send("BuildRoad", protocol::BuildRoad{{{0, 0}, {far, -far}}});
  EXPECT_EQ(ann.ExpectError(), "bad_request");
  ann.Send("PlaceBuilding", protocol::PlaceBuilding{types::BuildingType("Castle"), {0, 0}});
  EXPECT_EQ(ann.ExpectError(), "bad_request");
  ann.Send("PlaceBuilding", protocol::PlaceBuilding{types::BuildingType("Headquarters"),
                                                    game.hqOf(game.annSnap.YouID).Add({0, 3})});
  EXPECT_EQ(ann.ExpectError(), "invalid_placement");

  // Bob's headquarters and Bob's land are not Ann's to touch.
  Hex bobHq = game.hqOf(game.bobSnap.YouID);
  ann.Send("Demolish", protocol::Demolish{bobHq});
  EXPECT_EQ(ann.ExpectError(), "bad_request");
  ann.Send("SetPriority", protocol::SetPriority{bobHq});
  EXPECT_EQ(ann.ExpectError(), "bad_request");
  ann.Send("ConfigureTrade", protocol::ConfigureTrade{bobHq, game.annSnap.YouID, {}});
  EXPECT_EQ(ann.ExpectError(), "bad_request");
  ann.Send("PlaceBuilding",
           protocol::PlaceBuilding{types::BuildingType("SmallHouse"), bobHq.Add({0, 2})});
  EXPECT_EQ(ann.ExpectError(), "invalid_placement");

  // Bob's game goes on with his headquarters standing.
  bool hqRemoved = false;
  for (int i = 0; i < 3; ++i) {
    auto d = game.bob->ExpectPayload<protocol::StateDelta>("StateDelta");
    for (const auto& id : d.RemovedBuildings) hqRemoved |= id == game.bobSnap.Buildings[0].ID;
  }
  EXPECT_FALSE(hqRemoved);
}

TEST(BadInput, OversizedMessageDropsOnlyThatClient) {
  TwoPlayers game;
  try {
    game.bob->SendRaw(std::string(5 << 20, 'x'));
  } catch (const std::runtime_error&) {
    // The server may close on Bob before he has written it all.
  }
  EXPECT_TRUE(game.bob->ClosedWithin(std::chrono::seconds(10)));
  TwoPlayers::stillPlaying(*game.ann);
}

TEST(BadInput, ClientThatNeverReadsIsDroppedAndOthersPlayOn) {
  ServerOptions options;
  options.Net.MaxQueuedBytes = 1 << 20;
  TwoPlayers game(options);
  // Bob stops reading and keeps asking for whole snapshots.
  bool written = true;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string join = *protocol::Encode("JoinGame", 0, protocol::JoinGame{game.gameId});
  while (written && std::chrono::steady_clock::now() < until) {
    written = game.bob->TrySendRaw(join);
    TwoPlayers::stillPlaying(*game.ann);
  }
  EXPECT_FALSE(written) << "the server never dropped the stalled client";
  TwoPlayers::stillPlaying(*game.ann);
}

TEST(BadInput, FloodingClientIsSlowedDownNotServedFaster) {
  // No token grows back while the test runs: past its burst the client's
  // messages wait unread, a thousand seconds each.
  ServerOptions options;
  options.Net.Burst = 10;
  options.Net.MessagesPerSecond = 0.001;
  RunningServer server(options);
  auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
  for (int i = 0; i < 20; ++i) ann->Send("Ping", protocol::Ping{i});
  // Hello took one token and nine pings the rest; the ping that found none
  // was still read.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(ann->ExpectPayload<protocol::Pong>("Pong").T, i);
  // The others are served as before.
  auto bob = TestClient::Hello(server.port, "Bob", "id-bob");
  bob->Send("Ping", protocol::Ping{7});
  EXPECT_EQ(bob->ExpectPayload<protocol::Pong>("Pong").T, 7);
  // A short look is enough: a ping that was read would be answered at once,
  // and a slow machine can only hide an answer, never invent one.
  while (auto text = ann->Next(std::chrono::milliseconds(300)))
    EXPECT_EQ(text->find("\"Pong\""), std::string::npos) << *text;
}

TEST(BadInput, FloodedMessagesAreAllAnsweredInOrder) {
  RunningServer server;
  auto c = TestClient::Hello(server.port, "Ann", "id-ann");
  // Twice the burst: half of them wait for tokens to grow back.
  const int count = 400;
  for (int i = 0; i < count; ++i) c->Send("Ping", protocol::Ping{i});
  for (int i = 0; i < count; ++i) ASSERT_EQ(c->ExpectPayload<protocol::Pong>("Pong").T, i);
}

}  // namespace
}  // namespace server
