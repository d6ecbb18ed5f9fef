// Broken and hostile peers against the whole server on loopback. Whatever one
// connection does, each case ends the same way: a newcomer is greeted and
// gets the list of games, and a game somebody else is playing still ticks.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "common/testing/wait.h"
#include "server/host/testing/running_server.h"
#include "server/store/save_store.h"

namespace server {
namespace {

using common::testing::Eventually;
using testing::RunningServer;
using testing::TestClient;
using namespace std::chrono_literals;

// Generous: only a server that stopped answering runs into it.
constexpr auto kDeadline = 60s;

// A player in a game of its own, reading its deltas.
struct Bystander {
  explicit Bystander(uint16_t port) : client(TestClient::Hello(port, "Wes", "id-wes")) {
    client->Send("CreateGame", protocol::CreateGame{"Elsewhere", 2});
    game = client->ExpectPayload<protocol::LobbyState>("LobbyState").GameID;
    client->Send("StartGame");
    tick = client->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot").Tick;
  }
  // True once a delta later than the last one seen arrives.
  bool Advanced() {
    const int64_t before = tick;
    while (tick <= before) {
      auto d = client->ExpectPayload<protocol::StateDelta>("StateDelta");
      if (::testing::Test::HasFailure()) return false;
      tick = std::max(tick, d.Tick);
    }
    return true;
  }

  std::unique_ptr<TestClient> client;
  std::string game;
  int64_t tick = 0;
};

// A newcomer is greeted and served the game list, and the bystander's game
// has ticked on.
void ExpectHealthy(RunningServer& server, Bystander& wes) {
  auto newcomer = TestClient::Hello(server.port, "Nia", "id-newcomer");
  newcomer->Send("ListGames");
  newcomer->Expect("LobbyList");
  EXPECT_TRUE(wes.Advanced());
}

// Limits that let the tests reach each situation in seconds: a short queue
// and flood control loose enough for one driver to make many changes.
ServerOptions hostileOptions() {
  ServerOptions options;
  options.Net.MaxQueuedMessages = 16;
  options.Net.MessagesPerSecond = 100000;
  options.Net.Burst = 100000;
  options.Net.BytesPerSecond = 1e9;
  options.Net.ByteBurst = 1e9;
  return options;
}

// A client that stops reading at once, with a small receive window, so that
// the server's writes to it back up after a few kilobytes.
std::unique_ptr<TestClient> StalledClient(uint16_t port, const std::string& id) {
  auto c = std::make_unique<TestClient>(port, "127.0.0.1", false, 4096);
  c->Send("Hello", protocol::NewHello("Sam", id, 0));
  c->Expect("Welcome");
  return c;
}

TEST(Hostile, AWaitingRoomMemberThatStopsReadingIsDroppedAndTheRoomGoesOn) {
  RunningServer server(hostileOptions());
  Bystander wes(server.port);
  auto cid = TestClient::Hello(server.port, "Cid", "id-cid");
  cid->Send("CreateGame", protocol::CreateGame{"Room", 4});
  const std::string room = cid->ExpectPayload<protocol::LobbyState>("LobbyState").GameID;
  auto sam = StalledClient(server.port, "id-sam");
  sam->Send("JoinGame", protocol::JoinGame{room});
  const size_t withSam = server.srv->Connections();
  // Cid keeps changing the room; every change goes to Sam too, who never
  // reads, until his queue overflows in the middle of a broadcast.
  size_t players = 2;
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  // Cid switches between two colours nobody else holds.
  for (int color = 5; server.srv->Connections() == withSam; color = color == 5 ? 6 : 5) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the stalled member was never dropped";
    cid->Send("SetColor", protocol::SetColor{color});
    players = cid->ExpectPayload<protocol::LobbyState>("LobbyState").Players.size();
    ASSERT_FALSE(::testing::Test::HasFailure());
  }
  EXPECT_TRUE(Eventually(
      [&] {
        cid->Send("SetColor", protocol::SetColor{5});
        players = cid->ExpectPayload<protocol::LobbyState>("LobbyState").Players.size();
        return players == 1;
      },
      kDeadline))
      << "the dropped member kept his seat";
  ExpectHealthy(server, wes);
}

TEST(Hostile, APlayerThatStopsReadingMidGameIsDroppedAndTheGameGoesOn) {
  RunningServer server(hostileOptions());
  Bystander wes(server.port);
  auto cid = TestClient::Hello(server.port, "Cid", "id-cid");
  cid->Send("CreateGame", protocol::CreateGame{"Game", 3});
  const std::string game = cid->ExpectPayload<protocol::LobbyState>("LobbyState").GameID;
  auto sam = StalledClient(server.port, "id-sam");
  sam->Send("JoinGame", protocol::JoinGame{game});
  cid->Expect("LobbyState");
  cid->Send("StartGame");
  const int64_t start = cid->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot").Tick;
  // Sam asks for snapshots he never reads until the socket's buffers are
  // full; from then on every tick's broadcast adds to his queue until it
  // overflows in the middle of one.
  const size_t withSam = server.srv->Connections();
  for (int i = 0; i < 60; ++i) sam->Send("JoinGame", protocol::JoinGame{game});
  int64_t tick = start;
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (server.srv->Connections() == withSam && std::chrono::steady_clock::now() < until) {
    tick = std::max(tick, cid->ExpectPayload<protocol::StateDelta>("StateDelta").Tick);
    ASSERT_FALSE(::testing::Test::HasFailure());
  }
  EXPECT_LT(server.srv->Connections(), withSam) << "the stalled player was never dropped";
  // Cid's game ticks on after the drop.
  const int64_t atDrop = tick;
  while (tick <= atDrop) {
    tick = std::max(tick, cid->ExpectPayload<protocol::StateDelta>("StateDelta").Tick);
    ASSERT_FALSE(::testing::Test::HasFailure());
  }
  ExpectHealthy(server, wes);
}

TEST(Hostile, TheSameRoadSentOverAndOverIsLaidOnce) {
  // Commands are applied at the start of the game's next tick, so the
  // refusals of a burst come together with it: room for all of them in the
  // queue of a client that reads.
  ServerOptions options = hostileOptions();
  options.Net.MaxQueuedMessages = 1000;
  RunningServer server(options);
  Bystander wes(server.port);
  auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
  ann->Send("CreateGame", protocol::CreateGame{"Roads", 1});
  const std::string game = ann->ExpectPayload<protocol::LobbyState>("LobbyState").GameID;
  ann->Send("StartGame");
  auto snap = ann->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
  // Two tiles of her land beside her headquarters, free for a road.
  std::unordered_set<Hex> mine(snap.Territory[snap.YouID].begin(),
                               snap.Territory[snap.YouID].end());
  std::unordered_map<Hex, std::string> terrain;
  for (const auto& t : snap.Tiles) terrain[t.Hex] = t.Terrain.Name;
  std::unordered_set<Hex> covered;
  for (const auto& b : snap.Buildings)
    for (Hex h : b.Footprint()) covered.insert(h);
  auto free = [&](Hex h) {
    return mine.count(h) && !covered.count(h) && types::Terrain(terrain[h]).Buildable();
  };
  std::vector<Hex> path;
  for (Hex h : snap.Territory[snap.YouID]) {
    for (int d = 0; d < 6 && path.empty(); ++d)
      if (free(h) && free(h.Neighbor(d))) path = {h, h.Neighbor(d)};
    if (!path.empty()) break;
  }
  ASSERT_EQ(path.size(), 2u);
  const int repeats = 300;
  for (int i = 0; i < repeats; ++i) ann->Send("BuildRoad", protocol::BuildRoad{path});
  int refused = 0;
  for (int i = 1; i < repeats; ++i) {
    EXPECT_EQ(ann->ExpectError(), "invalid_road");
    ++refused;
  }
  EXPECT_EQ(refused, repeats - 1);
  // A fresh snapshot holds the road once.
  ann->Send("JoinGame", protocol::JoinGame{game});
  auto again = ann->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
  EXPECT_EQ(again.Roads[again.YouID].size(), 1u);
  ExpectHealthy(server, wes);
}

TEST(Hostile, GamesCreatedAndAbandonedInALoopMeetTheCap) {
  RunningServer server(hostileOptions());
  Bystander wes(server.port);
  const size_t cap = LobbyOptions{}.MaxGamesPerCreator;
  size_t created = 0;
  std::string refusal;
  for (int i = 0; i < 40 && refusal.empty(); ++i) {
    // A new connection each round, as a script would, with the same id.
    auto eve = TestClient::Hello(server.port, "Eve", "id-eve");
    eve->Send("CreateGame", protocol::CreateGame{"Spam", 2});
    auto answer = eve->Expect(created < cap ? "LobbyState" : "Error");
    if (answer.Type == "Error") {
      protocol::Error e;
      ASSERT_TRUE(protocol::Decode(answer, e));
      refusal = e.Code;
      break;
    }
    ++created;
    eve->Send("StartGame");
    eve->Expect("StateSnapshot");
    eve->Send("LeaveGame");
  }
  EXPECT_EQ(created, cap);
  EXPECT_EQ(refusal, "too_many_games");
  ExpectHealthy(server, wes);
}

TEST(Hostile, OversizedAndInflatingFramesCloseOnlyTheirConnection) {
  RunningServer server;
  Bystander wes(server.port);
  const NetOptions limits;
  // Text that deflate packs into a few kilobytes.
  auto big = [](size_t n) { return std::string(n, 'x'); };
  struct Case {
    const char* what;
    bool hello, deflate;
    size_t size;
  };
  const Case cases[] = {
      {"oversized before Hello", false, false, limits.MaxGreetingBytes + 1},
      {"inflating before Hello", false, true, 1 << 20},
      {"oversized after Hello", true, false, limits.MaxInboundBytes + 1},
      {"inflating after Hello", true, true, 16 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestClient mallory(server.port, "127.0.0.1", c.deflate);
    if (c.hello) {
      mallory.Send("Hello", protocol::NewHello("Mal", "id-mal", 0));
      mallory.Expect("Welcome");
    }
    try {
      mallory.SendRaw(big(c.size));
    } catch (const std::runtime_error&) {
      // The server may close before the whole message is written.
    }
    EXPECT_TRUE(mallory.ClosedWithin(kDeadline));
    ExpectHealthy(server, wes);
  }
}

// A road longer than any one command may lay is refused with its error code;
// only a message over the size limit closes the connection.
TEST(Hostile, AnOverlongRoadIsRefusedNotDisconnected) {
  RunningServer server;
  auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
  ann->Send("CreateGame", protocol::CreateGame{"Long", 1});
  ann->Expect("LobbyState");
  ann->Send("StartGame");
  ann->Expect("StateSnapshot");
  // Back and forth over two tiles, as clicking back and forth would make it.
  protocol::BuildRoad road;
  for (int i = 0; i < 5000; ++i) road.Path.push_back(i % 2 ? Hex{0, 1} : Hex{0, 0});
  const std::string text = *protocol::Encode("BuildRoad", 0, road);
  ASSERT_GT(text.size(), NetOptions{}.MaxGreetingBytes);
  ASSERT_LT(text.size(), NetOptions{}.MaxInboundBytes);
  ann->SendRaw(text);
  EXPECT_EQ(ann->ExpectError(), "invalid_road");
  ann->Send("Ping", protocol::Ping{5});
  EXPECT_EQ(ann->ExpectPayload<protocol::Pong>("Pong").T, 5);
}

TEST(Hostile, ACorruptSaveIsSkippedAndTheOtherGamesLoad) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("kolta-hostile-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ServerOptions options;
  options.DataDir = dir.string();
  std::string kept;
  {
    RunningServer server(options);
    auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
    ann->Send("CreateGame", protocol::CreateGame{"Kept", 2});
    kept = ann->ExpectPayload<protocol::LobbyState>("LobbyState").GameID;
    ann->Send("StartGame");
    ann->Expect("StateSnapshot");
  }
  {
    auto store = SaveStore::Open((dir / "games.sqlite").string());
    ASSERT_TRUE(store) << store.error().message;
    auto saved = (*store)->LoadAll();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u);
    SavedGame corrupt = (*saved)[0];
    corrupt.ID = "g-corrupt";
    const std::string radius = "\"mapRadius\":";
    const size_t at = corrupt.WorldJson.find(radius);
    ASSERT_NE(at, std::string::npos);
    corrupt.WorldJson.insert(at + radius.size(), "9999");
    ASSERT_TRUE((*store)->Save({corrupt}));
  }
  RunningServer server(options);
  Bystander wes(server.port);
  auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
  ann->Send("ListGames");
  auto list = ann->ExpectPayload<protocol::LobbyList>("LobbyList");
  std::set<std::string> ids;
  for (const auto& g : list.Games) ids.insert(g.GameID);
  EXPECT_TRUE(ids.count(kept));
  EXPECT_FALSE(ids.count("g-corrupt"));
  ann->Send("JoinGame", protocol::JoinGame{kept});
  ann->Expect("StateSnapshot");
  ExpectHealthy(server, wes);
  server.Shutdown();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace server
