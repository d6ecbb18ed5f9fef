// The lobby on its own: messages go in as text, and what it sends and which
// connections it ends are recorded, with no sockets in between.

#include "server/lobby/lobby.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "common/protocol/envelope.h"
#include "server/base/log.h"

namespace server {
namespace {

struct LobbyFixture {
  explicit LobbyFixture(LobbyOptions options = {}, SaveStore* store = nullptr)
      : lobby(
            [this](SessionId id, std::shared_ptr<const std::string> text) {
              auto env = protocol::DecodeEnvelope(*text);
              EXPECT_TRUE(env.has_value()) << *text;
              if (env) sent[id].push_back(*env);
            },
            [this](SessionId id) { ended.push_back(id); }, store, options) {
    SetLogQuiet(true);
  }

  void connect(SessionId id, const std::string& clientId) {
    lobby.Opened(id);
    send(id, "Hello", protocol::NewHello("P" + std::to_string(id), clientId, 0));
  }
  void send(SessionId id, std::string_view type) { lobby.Received(id, *protocol::Encode(type, 0)); }
  template <typename T>
  void send(SessionId id, std::string_view type, const T& payload) {
    lobby.Received(id, *protocol::Encode(type, 0, payload));
  }
  // The last message sent to `id`, decoded as `T`; fails when its type differs.
  template <typename T>
  T last(SessionId id, std::string_view type) {
    T out;
    if (sent[id].empty()) {
      ADD_FAILURE() << "nothing sent to " << id;
      return out;
    }
    const protocol::Envelope& env = sent[id].back();
    EXPECT_EQ(env.Type, type) << env.Payload;
    EXPECT_TRUE(protocol::Decode(env, out).has_value());
    return out;
  }
  std::string create(SessionId id, int32_t maxPlayers = 2) {
    send(id, "CreateGame", protocol::CreateGame{"", maxPlayers});
    return last<protocol::LobbyState>(id, "LobbyState").GameID;
  }
  std::vector<std::string> gameIds(SessionId asker) {
    send(asker, "ListGames");
    std::vector<std::string> ids;
    for (const auto& g : last<protocol::LobbyList>(asker, "LobbyList").Games)
      ids.push_back(g.GameID);
    return ids;
  }

  std::map<SessionId, std::vector<protocol::Envelope>> sent;
  std::vector<SessionId> ended;
  Lobby lobby;
};

TEST(Lobby, AWaitingRoomGoesWhenItsLastSeatLeavesInAnyWay) {
  struct Case {
    const char* how;
    std::function<void(LobbyFixture&, const std::string& other)> leave;
  };
  // Session 1 sits alone in its room; session 2 has a room of its own.
  const Case cases[] = {
      {"LeaveGame", [](LobbyFixture& f, auto&) { f.send(1, "LeaveGame"); }},
      {"CreateGame", [](LobbyFixture& f, auto&) { f.send(1, "CreateGame"); }},
      {"JoinGame",
       [](LobbyFixture& f, auto& other) { f.send(1, "JoinGame", protocol::JoinGame{other}); }},
      {"disconnect", [](LobbyFixture& f, auto&) { f.lobby.Closed(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    LobbyFixture f;
    f.connect(1, "id-1");
    f.connect(2, "id-2");
    const std::string mine = f.create(1);
    const std::string other = f.create(2);
    c.leave(f, other);
    auto ids = f.gameIds(2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), mine), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), other), 1);
  }
}

TEST(Lobby, RoomsWithSomeoneLeftAndRunningGamesStay) {
  LobbyFixture f;
  f.connect(1, "id-1");
  f.connect(2, "id-2");
  const std::string shared = f.create(1);
  f.send(2, "JoinGame", protocol::JoinGame{shared});
  f.send(1, "LeaveGame");
  EXPECT_EQ(f.last<protocol::LobbyState>(2, "LobbyState").Players.size(), 1u);

  // A running game keeps the seats of those who left, for their return.
  const std::string running = f.create(1, 1);
  f.send(1, "StartGame");
  f.last<protocol::WorldSnapshot>(1, "StateSnapshot");
  f.lobby.Closed(1);
  auto ids = f.gameIds(2);
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), running), 1);
}

TEST(Lobby, OneClientRepeatingCreateGameCannotFillTheCap) {
  LobbyOptions options;
  options.MaxGames = 2;
  LobbyFixture f(options);
  f.connect(1, "id-1");
  f.connect(2, "id-2");
  for (int i = 0; i < 5; ++i) f.create(1);
  EXPECT_EQ(f.lobby.GameCount(), 1u);
  f.create(2);
  EXPECT_EQ(f.lobby.GameCount(), 2u);
  // The cap itself still holds against a third creator.
  f.connect(3, "id-3");
  f.send(3, "CreateGame");
  EXPECT_EQ(f.last<protocol::Error>(3, "Error").Code, "too_many_games");
  // At the cap, a creator alone in its room may still start afresh: the
  // room it leaves makes the place for the new one.
  f.create(1);
  EXPECT_EQ(f.lobby.GameCount(), 2u);
}

TEST(Lobby, ARemovedWaitingRoomIsGoneFromTheSaves) {
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store) << store.error().message;
  LobbyFixture f({}, store->get());
  f.connect(1, "id-1");
  f.create(1);
  f.lobby.FlushSaves();
  ASSERT_EQ((*store)->LoadAll()->size(), 1u);
  f.send(1, "LeaveGame");
  f.lobby.FlushSaves();
  EXPECT_TRUE((*store)->LoadAll()->empty());

  // A seatless waiting room that is in the saves anyway is not brought back.
  SavedGame empty;
  empty.ID = "g-empty";
  ASSERT_TRUE((*store)->Save({empty}));
  LobbyFixture restarted({}, store->get());
  ASSERT_TRUE(restarted.lobby.Load());
  EXPECT_EQ(restarted.lobby.GameCount(), 0u);
  restarted.lobby.FlushSaves();
  EXPECT_TRUE((*store)->LoadAll()->empty());
}

TEST(Lobby, ASecondConnectionWithTheSameIdEndsTheFirst) {
  LobbyFixture f;
  f.connect(1, "id-ann");
  f.connect(2, "id-bob");
  const std::string room = f.create(1);
  f.send(2, "JoinGame", protocol::JoinGame{room});

  f.connect(3, "id-ann");
  EXPECT_EQ(f.ended, std::vector<SessionId>{1});
  EXPECT_EQ(f.last<protocol::Error>(1, "Error").Code, "session_replaced");
  EXPECT_EQ(f.sent[3].back().Type, "Welcome");
  // The old connection's seat went with it; the room lives on with Bob.
  EXPECT_EQ(f.last<protocol::LobbyState>(2, "LobbyState").Players.size(), 1u);

  // Whatever still arrives from the ended connection is not acted on, and
  // its closing later does not touch the new one.
  const size_t before = f.sent[1].size();
  f.send(1, "ListGames");
  EXPECT_EQ(f.sent[1].size(), before);
  f.lobby.Closed(1);
  f.send(3, "JoinGame", protocol::JoinGame{room});
  EXPECT_EQ(f.last<protocol::LobbyState>(3, "LobbyState").Players.size(), 2u);
  EXPECT_EQ(f.ended, std::vector<SessionId>{1});
}

// A restart on the same saves, as a client that lost its connection finds
// it: each returning installation is seated where it sat, with a fresh
// snapshot, and a stranger is offered only the bots, never a player's seat.
TEST(Lobby, AfterARestartEachInstallationGetsOnlyItsOwnSeatBack) {
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store) << store.error().message;
  std::string game, ann, bob;
  {
    LobbyFixture f({}, store->get());
    f.connect(1, "id-ann");
    f.connect(2, "id-bob");
    game = f.create(1, 3);
    f.send(2, "JoinGame", protocol::JoinGame{game});
    f.send(1, "StartGame");
    ann = f.last<protocol::WorldSnapshot>(1, "StateSnapshot").YouID;
    bob = f.last<protocol::WorldSnapshot>(2, "StateSnapshot").YouID;
    f.lobby.Stop();
  }
  ASSERT_NE(ann, bob);
  LobbyFixture f({}, store->get());
  ASSERT_TRUE(f.lobby.Load());
  // Bob comes back first, on a connection numbered as Ann's was.
  f.connect(1, "id-bob");
  f.connect(2, "id-ann");
  f.connect(3, "id-cid");
  for (SessionId id : {1, 2, 3}) f.send(id, "JoinGame", protocol::JoinGame{game});
  EXPECT_EQ(f.last<protocol::WorldSnapshot>(1, "StateSnapshot").YouID, bob);
  EXPECT_EQ(f.last<protocol::WorldSnapshot>(2, "StateSnapshot").YouID, ann);
  const auto offer = f.last<protocol::TakeoverOptions>(3, "TakeoverOptions");
  ASSERT_EQ(offer.Bots.size(), 1u);
  EXPECT_NE(offer.Bots[0].PlayerID, ann);
  EXPECT_NE(offer.Bots[0].PlayerID, bob);
  // Nor can the stranger name a player's seat to take it.
  f.send(3, "TakeOver", protocol::TakeOver{ann});
  EXPECT_EQ(f.last<protocol::Error>(3, "Error").Code, "bad_request");
}

}  // namespace
}  // namespace server
