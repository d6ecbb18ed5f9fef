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
#include "server/bots/bot.h"

namespace server {
namespace {

struct LobbyFixture {
  explicit LobbyFixture(LobbyOptions options = {}, SaveStore* store = nullptr)
      : lobby(
            [this](SessionId id, std::shared_ptr<const std::string> text) {
              auto env = protocol::DecodeEnvelope(*text);
              EXPECT_TRUE(env.has_value()) << *text;
              if (env) sent[id].push_back(*env);
              if (onSend) onSend(id);
            },
            [this](SessionId id) { ended.push_back(id); }, store, options) {
    SetLogQuiet(true);
  }

  void connect(SessionId id, const std::string& clientId, const std::string& address = {}) {
    lobby.Opened(id, address);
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

  std::string lastType(SessionId id) { return sent[id].empty() ? "" : sent[id].back().Type; }
  int count(SessionId id, std::string_view type) {
    return static_cast<int>(std::count_if(sent[id].begin(), sent[id].end(),
                                          [&](const auto& e) { return e.Type == type; }));
  }
  protocol::LobbyGameInfo row(SessionId asker, const std::string& gameId) {
    send(asker, "ListGames");
    for (const auto& g : last<protocol::LobbyList>(asker, "LobbyList").Games)
      if (g.GameID == gameId) return g;
    ADD_FAILURE() << gameId << " not listed";
    return {};
  }

  std::map<SessionId, std::vector<protocol::Envelope>> sent;
  std::vector<SessionId> ended;
  // Runs after each message is recorded, inside the lobby's call.
  std::function<void(SessionId)> onSend;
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

// A send can end the connection it goes to (its queue overflowed): the end
// comes back into the lobby while it is still walking the game's members.
// It must be handled after that walk, not in the middle of it.
TEST(Lobby, AConnectionThatEndsDuringABroadcastIsHandledAfterIt) {
  struct Case {
    const char* where;
    bool running;
  };
  for (const Case c : {Case{"waiting room", false}, Case{"running game", true}}) {
    SCOPED_TRACE(c.where);
    LobbyFixture f;
    for (SessionId id : {1, 2, 3}) f.connect(id, "id-" + std::to_string(id));
    const std::string game = f.create(1, 4);
    f.send(2, "JoinGame", protocol::JoinGame{game});
    f.send(3, "JoinGame", protocol::JoinGame{game});
    if (c.running) f.send(1, "StartGame");
    bool ended = false;
    f.onSend = [&](SessionId to) {
      if (to != 2 || ended) return;
      ended = true;
      f.lobby.Closed(2);
    };
    if (c.running) {
      f.lobby.Tick();
    } else {
      f.send(3, "SetColor", protocol::SetColor{5});
    }
    ASSERT_TRUE(ended);
    const size_t toTheGone = f.sent[2].size();
    if (c.running) {
      f.lobby.Tick();
      EXPECT_EQ(f.lastType(1), "StateDelta");
      EXPECT_EQ(f.lastType(3), "StateDelta");
    } else {
      // The others saw the change, then the room without the one who went.
      EXPECT_EQ(f.last<protocol::LobbyState>(1, "LobbyState").Players.size(), 2u);
      EXPECT_EQ(f.last<protocol::LobbyState>(3, "LobbyState").Players.size(), 2u);
    }
    EXPECT_EQ(f.sent[2].size(), toTheGone);
  }
}

TEST(Lobby, AGameNobodyPlaysIsSetAsideAndWakesForItsPlayersAndForATakeover) {
  LobbyOptions options;
  options.SleepAfterTicks = 5;
  LobbyFixture f(options);
  f.connect(1, "id-ann");
  const std::string game = f.create(1, 2);
  f.send(1, "StartGame");
  f.lobby.Closed(1);
  // A player back within the grace period finds it running.
  for (int i = 0; i < 4; ++i) f.lobby.Tick();
  EXPECT_EQ(f.lobby.SleepingCount(), 0u);
  f.lobby.Tick();
  EXPECT_EQ(f.lobby.SleepingCount(), 1u);
  for (int i = 0; i < 20; ++i) f.lobby.Tick();
  EXPECT_EQ(f.lobby.TickCounts().at(game), 5) << "a game set aside went on ticking";

  // Someone else is offered the bot without the world being woken, and wakes
  // it by taking the bot over.
  f.connect(2, "id-bob");
  f.send(2, "JoinGame", protocol::JoinGame{game});
  const auto offer = f.last<protocol::TakeoverOptions>(2, "TakeoverOptions");
  EXPECT_EQ(f.lobby.SleepingCount(), 1u);
  ASSERT_EQ(offer.Bots.size(), 1u);
  f.send(2, "TakeOver", protocol::TakeOver{offer.Bots[0].PlayerID});
  const auto bobs = f.last<protocol::WorldSnapshot>(2, "StateSnapshot");
  EXPECT_EQ(bobs.Tick, 5);
  EXPECT_EQ(f.lobby.SleepingCount(), 0u);
  f.lobby.Tick();
  EXPECT_EQ(f.lobby.TickCounts().at(game), 6);

  // Asleep again once Bob leaves too, and Ann's return wakes it with her seat.
  f.lobby.Closed(2);
  for (int i = 0; i < 5; ++i) f.lobby.Tick();
  EXPECT_EQ(f.lobby.SleepingCount(), 1u);
  f.connect(3, "id-ann");
  f.send(3, "JoinGame", protocol::JoinGame{game});
  const auto anns = f.last<protocol::WorldSnapshot>(3, "StateSnapshot");
  EXPECT_EQ(anns.Tick, 11);
  EXPECT_NE(anns.YouID, bobs.YouID);
  EXPECT_EQ(f.lobby.SleepingCount(), 0u);
}

TEST(Lobby, GamesAreCappedPerInstallationAndPerAddress) {
  LobbyOptions options;
  options.MaxGamesPerCreator = 2;
  options.MaxGamesPerAddress = 3;
  LobbyFixture f(options);
  f.connect(1, "id-1", "10.0.0.1");
  f.connect(2, "id-2", "10.0.0.1");
  f.connect(3, "id-3", "10.0.0.1");
  f.connect(4, "id-4", "10.0.0.2");
  // Created, started and left: the games run on and still count.
  auto startAndLeave = [&](SessionId id) {
    const std::string g = f.create(id, 1);
    f.send(id, "StartGame");
    f.send(id, "LeaveGame");
    return g;
  };
  const std::string first = startAndLeave(1);
  startAndLeave(1);
  f.send(1, "CreateGame");
  EXPECT_EQ(f.last<protocol::Error>(1, "Error").Code, "too_many_games");
  startAndLeave(2);  // the third from this address
  f.send(3, "CreateGame");
  EXPECT_EQ(f.last<protocol::Error>(3, "Error").Code, "too_many_games");
  f.create(4);  // another address
  // Deleting one makes room again.
  f.send(1, "DeleteGame", protocol::DeleteGame{first});
  f.create(1);
}

TEST(Lobby, AGameNobodyHasEnteredForLongIsRemovedAndOneInPlayIsNot) {
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store) << store.error().message;
  int64_t now = 1'000'000;
  LobbyOptions options;
  options.Now = [&] { return now; };
  options.SaveEveryTicks = 1;
  options.ForgetAfterSeconds = 100;
  LobbyFixture f(options, store->get());
  f.connect(1, "id-1");
  f.connect(2, "id-2");
  const std::string left = f.create(1, 1);
  f.send(1, "StartGame");
  f.lobby.Closed(1);
  const std::string played = f.create(2, 1);
  f.send(2, "StartGame");
  now += 60;
  f.lobby.Tick();
  EXPECT_EQ(f.gameIds(2).size(), 2u);
  now += 60;
  f.lobby.Tick();
  EXPECT_EQ(f.gameIds(2), std::vector<std::string>{played});
  f.lobby.FlushSaves();
  auto saved = (*store)->LoadAll();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 1u);
  EXPECT_EQ((*saved)[0].ID, played);
  EXPECT_EQ((*saved)[0].LastPlayed, now);
}

TEST(Lobby, AGameWhoseTickThrowsStopsAndTheOthersGoOn) {
  std::string broken;
  LobbyOptions options;
  options.BeforeTick = [&](const std::string& id, World&) {
    if (id == broken) throw std::runtime_error("a bug in the simulation");
  };
  LobbyFixture f(options);
  f.connect(1, "id-1");
  f.connect(2, "id-2");
  broken = f.create(1, 1);
  f.send(1, "StartGame");
  const std::string fine = f.create(2, 1);
  f.send(2, "StartGame");
  f.lobby.Tick();
  EXPECT_EQ(f.last<protocol::Error>(1, "Error").Code, "game_not_found");
  f.lobby.Tick();
  EXPECT_EQ(f.lobby.TickCounts().at(fine), 2);
  EXPECT_EQ(f.lastType(2), "StateDelta");
  EXPECT_EQ(f.gameIds(1), std::vector<std::string>{fine});
  // The player of the stopped game plays on elsewhere.
  f.create(1, 1);
}

TEST(Lobby, SavesOutOfRangeAreSkippedAndTheOthersLoad) {
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store) << store.error().message;
  {
    LobbyFixture f({}, store->get());
    f.connect(1, "id-1");
    f.create(1, 2);
    f.send(1, "StartGame");
    f.lobby.Stop();
  }
  auto saved = (*store)->LoadAll();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 1u);
  const SavedGame good = (*saved)[0];
  protocol::WorldSnapshot world;
  ASSERT_TRUE(protocol::FromJson(good.WorldJson, world));
  auto withWorld = [&](auto change) {
    protocol::WorldSnapshot w = world;
    change(w);
    return *protocol::ToJson(w);
  };
  struct Case {
    const char* damage;
    std::function<void(SavedGame&)> apply;
  };
  const Case cases[] = {
      {"not JSON", [](SavedGame& g) { g.WorldJson = "{\"tiles\":[{"; }},
      {"huge radius",
       [&](SavedGame& g) { g.WorldJson = withWorld([](auto& w) { w.MapRadius = 1 << 20; }); }},
      {"a tile off the map",
       [&](SavedGame& g) { g.WorldJson = withWorld([](auto& w) {
                             w.Tiles[0].Hex = {900, 0};
                           }); }},
      {"an unknown building",
       [&](SavedGame& g) {
         g.WorldJson = withWorld([](auto& w) { w.Buildings[0].Type = types::BuildingType("Ufo"); });
       }},
      {"nine seats", [](SavedGame& g) { g.Seats.resize(9, g.Seats[0]); }},
      {"a colour off the palette", [](SavedGame& g) { g.Seats[0].Color = 99; }},
  };
  std::vector<SavedGame> broken;
  for (const Case& c : cases) {
    SavedGame g = good;
    g.ID = std::string("broken ") + c.damage;
    c.apply(g);
    broken.push_back(g);
  }
  ASSERT_TRUE((*store)->Save(broken));
  LobbyFixture f({}, store->get());
  ASSERT_TRUE(f.lobby.Load());
  f.connect(1, "id-1");
  EXPECT_EQ(f.gameIds(1), std::vector<std::string>{good.ID});
  // The good one runs when its player comes back.
  f.send(1, "JoinGame", protocol::JoinGame{good.ID});
  f.last<protocol::WorldSnapshot>(1, "StateSnapshot");
}

TEST(Lobby, OnePlayerCannotFloodAGameWithPauses) {
  LobbyOptions options;
  options.PauseBurst = 2;
  options.PauseRefillTicks = 10;
  LobbyFixture f(options);
  f.connect(1, "id-1");
  f.create(1, 1);
  f.send(1, "StartGame");
  f.send(1, "Pause");
  EXPECT_TRUE(f.last<protocol::PauseState>(1, "PauseState").Paused);
  f.send(1, "Pause");
  EXPECT_FALSE(f.last<protocol::PauseState>(1, "PauseState").Paused);
  f.send(1, "Pause");
  EXPECT_EQ(f.last<protocol::Error>(1, "Error").Code, "limit_reached");
  for (int i = 0; i < 10; ++i) f.lobby.Tick();
  f.send(1, "Pause");
  EXPECT_TRUE(f.last<protocol::PauseState>(1, "PauseState").Paused);
}

// The creator's choice, seen by everyone in the room, goes with StartGame or
// before it; the bots of the world then play at it. A StartGame without a
// payload, as older clients send it, starts with what the room shows.
TEST(Lobby, TheCreatorsBotStrengthReachesTheWorldsBots) {
  struct Case {
    const char* what;
    const char* chosen;  // SetGameOptions before the start; null: none
    const char* start;   // StartGame's botStrength; null: no payload
    BotStrength want;
  };
  const Case cases[] = {
      {"the server's", nullptr, nullptr, BotStrength::Middle},
      {"chosen in the room", "easy", nullptr, BotStrength::Easy},
      {"given with the start", "easy", "hard", BotStrength::Hard},
      {"an unknown one at the start", "hard", "fierce", BotStrength::Hard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<BotStrength> played;
    std::string bot;
    LobbyOptions options;
    options.BeforeTick = [&](const std::string&, World& w) {
      for (const auto& p : w.Players)
        if (p.IsBot) bot = p.ID, played = StrengthOf(w, p.ID);
    };
    LobbyFixture f(options);
    f.connect(1, "id-ann");
    f.connect(2, "id-bob");
    const std::string game = f.create(1, 3);
    f.send(2, "JoinGame", protocol::JoinGame{game});
    EXPECT_EQ(f.last<protocol::LobbyState>(2, "LobbyState").BotStrength, "middle");
    // Only the creator chooses, and only among the strengths there are.
    f.send(2, "SetGameOptions", protocol::SetGameOptions{"easy", 0});
    EXPECT_EQ(f.last<protocol::Error>(2, "Error").Code, "not_creator");
    f.send(1, "SetGameOptions", protocol::SetGameOptions{"fierce", 0});
    EXPECT_EQ(f.last<protocol::Error>(1, "Error").Code, "bad_request");
    if (c.chosen) {
      f.send(1, "SetGameOptions", protocol::SetGameOptions{c.chosen, 0});
      for (SessionId id : {1, 2})
        EXPECT_EQ(f.last<protocol::LobbyState>(id, "LobbyState").BotStrength, c.chosen);
    }
    if (c.start)
      f.send(1, "StartGame", protocol::StartGame{c.start, 0});
    else
      f.send(1, "StartGame");
    f.last<protocol::WorldSnapshot>(2, "StateSnapshot");
    f.lobby.Tick();
    ASSERT_TRUE(played.has_value());
    EXPECT_EQ(*played, c.want);
    EXPECT_EQ(f.row(1, game).BotStrength, StrengthName(c.want));
  }
}

TEST(Lobby, AGameEndsAtItsLengthTellsEveryPlayerAndIsPlayedNoMore) {
  LobbyOptions options;
  options.GameLengthTicks = 20;
  LobbyFixture f(options);
  f.connect(1, "id-ann");
  f.connect(2, "id-bob");
  const std::string game = f.create(1, 3);
  f.send(2, "JoinGame", protocol::JoinGame{game});
  EXPECT_EQ(f.last<protocol::LobbyState>(1, "LobbyState").GameSeconds, 2);
  f.send(1, "StartGame");
  const std::string ann = f.last<protocol::WorldSnapshot>(1, "StateSnapshot").YouID;
  for (int i = 0; i < 19; ++i) f.lobby.Tick();
  EXPECT_EQ(f.count(1, "GameEnded"), 0);
  EXPECT_FALSE(f.row(1, game).Ended);
  f.lobby.Tick();

  const auto result = f.last<protocol::GameEnded>(1, "GameEnded");
  EXPECT_EQ(f.last<protocol::GameEnded>(2, "GameEnded"), result);
  EXPECT_EQ(result.GameID, game);
  EXPECT_EQ(result.Seconds, 2);
  ASSERT_EQ(result.Standings.size(), 3u);
  EXPECT_EQ(result.WinnerID, result.Standings[0].PlayerID);
  for (size_t i = 1; i < result.Standings.size(); ++i)
    EXPECT_GE(result.Standings[i - 1].Score, result.Standings[i].Score);
  EXPECT_EQ(std::count_if(result.Standings.begin(), result.Standings.end(),
                          [](const auto& s) { return s.IsBot; }),
            1);
  EXPECT_TRUE(std::any_of(result.Standings.begin(), result.Standings.end(),
                          [&](const auto& s) { return s.PlayerID == ann && s.Population > 0; }));

  // Not ticked, not commanded, not paused; listed as ended.
  const size_t before = f.sent[1].size();
  for (int i = 0; i < 10; ++i) f.lobby.Tick();
  EXPECT_EQ(f.sent[1].size(), before);
  EXPECT_EQ(f.lobby.TickCounts().at(game), 20);
  f.send(1, "Pause");
  EXPECT_EQ(f.last<protocol::Error>(1, "Error").Code, "not_in_lobby");
  f.send(1, "Demolish", protocol::Demolish{{0, 0}});
  EXPECT_EQ(f.last<protocol::Error>(1, "Error").Code, "not_in_lobby");
  EXPECT_TRUE(f.row(1, game).Ended);

  // Whoever joins it later sees the same result and gets no seat.
  f.connect(3, "id-cid");
  f.send(3, "JoinGame", protocol::JoinGame{game});
  EXPECT_EQ(f.last<protocol::GameEnded>(3, "GameEnded"), result);
  EXPECT_EQ(f.count(3, "StateSnapshot"), 0);
  EXPECT_EQ(f.count(3, "TakeoverOptions"), 0);
}

// The creator may shorten or lengthen the game within bounds, in the room
// or with the start; the save holds the length the game was started with.
TEST(Lobby, TheCreatorChoosesHowLongTheGameLasts) {
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store) << store.error().message;
  LobbyFixture f({}, store->get());
  f.connect(1, "id-ann");
  f.connect(2, "id-bob");
  const std::string game = f.create(1, 3);
  f.send(2, "JoinGame", protocol::JoinGame{game});
  EXPECT_EQ(f.last<protocol::LobbyState>(2, "LobbyState").GameSeconds, DefaultGameSeconds);
  f.send(2, "SetGameOptions", protocol::SetGameOptions{"", 1800});
  EXPECT_EQ(f.last<protocol::Error>(2, "Error").Code, "not_creator");
  for (int32_t seconds : {protocol::MinGameSeconds - 1, protocol::MaxGameSeconds + 1, -60}) {
    f.send(1, "SetGameOptions", protocol::SetGameOptions{"", seconds});
    EXPECT_EQ(f.last<protocol::Error>(1, "Error").Code, "bad_request") << seconds;
  }
  f.send(1, "SetGameOptions", protocol::SetGameOptions{"", 1800});
  EXPECT_EQ(f.last<protocol::LobbyState>(2, "LobbyState").GameSeconds, 1800);
  // A length out of range at the start leaves the room's; one in range wins.
  f.send(1, "StartGame", protocol::StartGame{"", 5});
  f.lobby.FlushSaves();
  auto saved = (*store)->LoadAll();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 1u);
  EXPECT_EQ((*saved)[0].LengthTicks, 1800 * TickHz);
  const std::string other = f.create(2, 1);
  f.send(2, "StartGame", protocol::StartGame{"", 120});
  f.lobby.FlushSaves();
  saved = (*store)->LoadAll();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 2u);
  for (const SavedGame& g : *saved) {
    EXPECT_EQ(g.LengthTicks, (g.ID == other ? 120 : 1800) * TickHz) << g.ID;
  }
}

// A restart keeps what was chosen and how far the game got: one game that
// ended and one still under way.
TEST(Lobby, SavesKeepTheStrengthTheLengthTheTimeAndTheEnd) {
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store) << store.error().message;
  int64_t now = 1'000'000;
  std::map<std::string, BotStrength> played;
  LobbyOptions options;
  options.Now = [&] { return now; };
  options.GameLengthTicks = 10;
  options.BeforeTick = [&](const std::string& id, World& w) { played[id] = w.DefaultBotStrength; };
  std::string ended, going;
  protocol::GameEnded result;
  {
    LobbyFixture f(options, store->get());
    f.connect(1, "id-ann");
    f.connect(2, "id-bob");
    ended = f.create(1, 2);
    f.send(1, "StartGame", protocol::StartGame{"hard", 0});
    for (int i = 0; i < 10; ++i) f.lobby.Tick();
    result = f.last<protocol::GameEnded>(1, "GameEnded");
    going = f.create(2, 2);
    f.send(2, "StartGame", protocol::StartGame{"easy", 0});
    for (int i = 0; i < 4; ++i) f.lobby.Tick();
    f.lobby.Stop();
  }
  auto saved = (*store)->LoadAll();
  ASSERT_TRUE(saved);
  for (const SavedGame& g : *saved) {
    SCOPED_TRACE(g.ID);
    EXPECT_EQ(g.LengthTicks, 10);
    EXPECT_EQ(g.BotStrength, int32_t(g.ID == ended ? BotStrength::Hard : BotStrength::Easy));
    EXPECT_EQ(g.EndedAt, g.ID == ended ? now : 0);
    EXPECT_EQ(g.ResultJson.empty(), g.ID != ended);
  }

  // Later games of this server would last longer and play middle bots;
  // the saved ones keep their own.
  options.GameLengthTicks = 1000;
  options.Bots = BotStrength::Middle;
  options.SaveEveryTicks = 1;
  options.EndedKeepSeconds = 100;
  played.clear();
  LobbyFixture f(options, store->get());
  ASSERT_TRUE(f.lobby.Load());
  f.connect(1, "id-ann");
  f.connect(2, "id-bob");
  f.send(1, "JoinGame", protocol::JoinGame{ended});
  EXPECT_EQ(f.last<protocol::GameEnded>(1, "GameEnded"), result);
  const auto row = f.row(1, ended);
  EXPECT_TRUE(row.Ended);
  EXPECT_EQ(row.BotStrength, "hard");
  f.send(2, "JoinGame", protocol::JoinGame{going});
  EXPECT_EQ(f.last<protocol::WorldSnapshot>(2, "StateSnapshot").Tick, 4);
  now += 50;
  for (int i = 0; i < 5; ++i) f.lobby.Tick();
  EXPECT_EQ(f.count(2, "GameEnded"), 0);
  EXPECT_EQ(played.at(going), BotStrength::Easy);
  EXPECT_FALSE(played.count(ended)) << "an ended game was ticked";
  f.lobby.Tick();
  EXPECT_EQ(f.last<protocol::GameEnded>(2, "GameEnded").Seconds, 1);

  // The ended game goes its keep time after its end, with its save; the
  // one that ended after the restart stays until its own time is up.
  now += 49;
  f.lobby.Tick();
  EXPECT_EQ(f.gameIds(1).size(), 2u);
  now += 1;
  f.lobby.Tick();
  EXPECT_EQ(f.gameIds(1), std::vector<std::string>{going});
  f.lobby.FlushSaves();
  saved = (*store)->LoadAll();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 1u);
  EXPECT_EQ((*saved)[0].ID, going);
  EXPECT_EQ((*saved)[0].EndedAt, now - 50);
  // Its player, still looking at the result, may go on to a new game.
  f.create(1, 1);
}

}  // namespace
}  // namespace server
