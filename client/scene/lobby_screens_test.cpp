// The lobby screens against a scripted peer on a held scene clock: what the
// player's keys send from the game browser, the waiting room and the takeover
// choice, the browser's timed refresh and deletion window, and where each
// screen leads when it is left.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/i18n/i18n.h"
#include "client/scene/browser_screen.h"
#include "client/scene/testing/peer_scene.h"

namespace scene {
namespace {

using testing::expect;
using testing::gameInfo;
using testing::send;

class LobbyScene : public testing::PeerScene {
 protected:
  void SetUp() override { holdClock = true; }

  // The scene in the browser with these games listed; the peer goes on with
  // the steps in then.
  bool startInBrowser(std::vector<protocol::LobbyGameInfo> games,
                      std::vector<testing::Step> then = {}) {
    const size_t n = games.size();
    std::vector<testing::Step> script{expect("Hello"), send("Welcome"), expect("ListGames"),
                                      send("LobbyList", protocol::LobbyList{std::move(games)})};
    script.insert(script.end(), then.begin(), then.end());
    start(std::move(script));
    return until(
        [&] { return game->CurrentPhase() == PhaseBrowser && game->LobbyGames().size() == n; });
  }
  long clicks() const { return std::count(sounds.begin(), sounds.end(), "click"); }
  // The types of the messages the peer received after the first `from`.
  std::vector<std::string> typesFrom(size_t from) {
    std::vector<std::string> types;
    const auto got = peer->Received();
    for (size_t i = from; i < got.size(); ++i) types.push_back(got[i].first);
    return types;
  }
};

TEST_F(LobbyScene, WithAnEmptyListOnlyCreateActsAndTheGameIsNamedAfterThePlayer) {
  rt.type("  ");  // typed before the confirmation: the buffer keeps them, the name does not
  ASSERT_TRUE(startInBrowser({}));
  ASSERT_EQ(game->NameBuffer(), "Ada  ");
  const long before = clicks();
  for (SDL_Scancode sc :
       {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_D, SDL_SCANCODE_D})
    press(sc);
  EXPECT_EQ(clicks(), before);
  ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(count("JoinGame"), 0);
  EXPECT_EQ(count("DeleteGame"), 0);
  const auto m = lastPayload<protocol::CreateGame>("CreateGame");
  EXPECT_EQ(m.GameName, "Ada");
  EXPECT_EQ(m.MaxPlayers, 0);  // the server's default
  // The server's answer moves the phase, not the request.
  EXPECT_EQ(game->CurrentPhase(), PhaseBrowser);
  EXPECT_EQ(game->BrowserSelection(), 0);
}

TEST_F(LobbyScene, TheListIsAskedForAgainAfterOneAndAHalfSecondsOfSceneClockNotBefore) {
  ASSERT_TRUE(startInBrowser({}));
  // The welcome's request is the first; the clock has not moved since.
  ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
  ASSERT_EQ(count("ListGames"), 1);
  // Updates 0.2 s apart never land within rounding of a whole 1.5 s. After each,
  // a request to create a game, which this peer never answers: once the peer
  // has it, it also has any list request sent before it.
  std::vector<double> sentAt;
  int seen = 1;
  while (game->Clock() < 3.5) {
    advance(0.2);
    ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
    for (; count("ListGames") > seen; ++seen) sentAt.push_back(game->Clock());
  }
  ASSERT_EQ(sentAt.size(), 2u);
  EXPECT_GT(sentAt[0], 1.5);
  EXPECT_LT(sentAt[0], 1.5 + 0.2 + 1e-6);
  EXPECT_GT(sentAt[1] - sentAt[0], 1.5);
  EXPECT_LT(sentAt[1] - sentAt[0], 1.5 + 0.2 + 1e-6);
}

TEST_F(LobbyScene, DeleteArmsByGameAndConfirmsWithinFourSecondsOfSceneClock) {
  // The first request to create a game (a sync point below) brings a
  // refreshed list in which g0 sorts before every game listed so far.
  ASSERT_TRUE(
      startInBrowser({gameInfo("g1"), gameInfo("g2"), gameInfo("g3")},
                     {expect("CreateGame"),
                      send("LobbyList", protocol::LobbyList{{gameInfo("g3"), gameInfo("g0"),
                                                             gameInfo("g2"), gameInfo("g1")}})}));
  auto deleted = [&] { return lastPayload<protocol::DeleteGame>("DeleteGame").GameID; };
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  ASSERT_EQ(game->BrowserSelection(), 2);
  press(SDL_SCANCODE_D);  // arms g3
  ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
  ASSERT_TRUE(until([&] { return game->LobbyGames().size() == 4; }));
  ASSERT_EQ(game->BrowserSelection(), 3);  // g3 moved down a row and is still selected
  EXPECT_EQ(count("DeleteGame"), 0);

  // Still armed 3.9 s later, although on another row now.
  advance(3.9);
  press(SDL_SCANCODE_D);
  ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
  ASSERT_EQ(count("DeleteGame"), 1);
  EXPECT_EQ(deleted(), "g3");
  EXPECT_EQ(game->BrowserSelection(), 2);  // up by one, onto g2

  // After 4.1 s the arm has run out: the press arms again, and that new arm
  // is what a press 3.9 s later confirms (8 s after the first).
  press(SDL_SCANCODE_D);
  advance(4.1);
  press(SDL_SCANCODE_D);
  ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
  EXPECT_EQ(count("DeleteGame"), 1);
  advance(3.9);
  press(SDL_SCANCODE_D);
  ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
  ASSERT_EQ(count("DeleteGame"), 2);
  EXPECT_EQ(deleted(), "g2");
  EXPECT_EQ(game->BrowserSelection(), 1);

  // An arm belongs to its game: pressing on another game arms that one.
  press(SDL_SCANCODE_D);  // g1
  press(SDL_SCANCODE_UP);
  press(SDL_SCANCODE_D);  // g0
  ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
  EXPECT_EQ(count("DeleteGame"), 2);
  press(SDL_SCANCODE_D);
  ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
  ASSERT_EQ(count("DeleteGame"), 3);
  EXPECT_EQ(deleted(), "g0");
  EXPECT_EQ(game->BrowserSelection(), 0);  // the first row has nowhere to go up to
}

TEST_F(LobbyScene, OnlyTheCreatorStartsAndEscapeLeavesTheWaitingRoomForTheBrowser) {
  protocol::LobbyState guest;
  guest.GameID = "g1";
  guest.GameName = "g1";
  guest.MaxPlayers = 4;
  guest.Players = {{"Bo", 1, false}, {"Ada", 0, false}};
  protocol::LobbyState host = guest;
  host.YouAreCreator = true;
  // Each of the guest's rows below ends with a colour change, a sync point;
  // after the third the player has become the game's creator.
  ASSERT_TRUE(startInBrowser({gameInfo("g1")},
                             {expect("JoinGame"), send("LobbyState", guest), expect("SetColor"),
                              expect("SetColor"), expect("SetColor"), send("LobbyState", host)}));
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseWaiting; }));

  struct Case {
    bool creator;
    SDL_Scancode key;
    int starts;  // StartGame messages sent so far
  };
  const Case cases[] = {
      {false, SDL_SCANCODE_S, 0},        {false, SDL_SCANCODE_RETURN, 0},
      {false, SDL_SCANCODE_KP_ENTER, 0}, {true, SDL_SCANCODE_S, 1},
      {true, SDL_SCANCODE_RETURN, 2},    {true, SDL_SCANCODE_KP_ENTER, 3},
  };
  for (const Case& c : cases) {
    if (c.creator) {
      ASSERT_TRUE(until([&] { return game->Lobby() && game->Lobby()->YouAreCreator; }));
    }
    press(c.key);
    ASSERT_TRUE(sync(SDL_SCANCODE_RIGHT, "SetColor"));
    EXPECT_EQ(count("StartGame"), c.starts)
        << SDL_GetScancodeName(c.key) << " creator " << c.creator;
    // Only the server's snapshot starts the game.
    EXPECT_EQ(game->CurrentPhase(), PhaseWaiting);
  }

  const size_t before = peer->Received().size();
  const long clicksBefore = clicks();
  ASSERT_TRUE(sync(SDL_SCANCODE_ESCAPE, "LeaveGame"));
  EXPECT_EQ(typesFrom(before), std::vector<std::string>{"LeaveGame"});
  EXPECT_EQ(game->CurrentPhase(), PhaseBrowser);
  EXPECT_FALSE(game->Lobby().has_value());
  EXPECT_EQ(clicks(), clicksBefore + 1);
  // Escape left the room; it did not end the program.
  rt.in.BeginUpdate();
  EXPECT_EQ(game->Update(rt), platform::UpdateResult::Continue);
}

// A room of two, Ada and Bo, as the server describes it.
protocol::LobbyState room(bool creator, const char* strength) {
  protocol::LobbyState s;
  s.GameID = "g1";
  s.GameName = "g1";
  s.MaxPlayers = 3;
  s.Players = {{"Ada", 0, false}, {"Bo", 1, false}};
  s.YouAreCreator = creator;
  s.BotStrength = strength;
  s.GameSeconds = strength[0] ? 3600 : 0;
  return s;
}

TEST_F(LobbyScene, TheCreatorChoosesStrengthAndLengthByKeyOrClickAndStartsWithThem) {
  ASSERT_TRUE(startInBrowser({gameInfo("g1")},
                             {expect("JoinGame"), send("LobbyState", room(true, "middle"))}));
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseWaiting && game->Lobby(); }));
  auto chosen = [&] { return lastPayload<protocol::SetGameOptions>("SetGameOptions").BotStrength; };
  // The arrows change the colour until the strength's row is chosen.
  ASSERT_TRUE(sync(SDL_SCANCODE_RIGHT, "SetColor"));
  EXPECT_EQ(count("SetGameOptions"), 0);
  press(SDL_SCANCODE_DOWN);
  ASSERT_TRUE(sync(SDL_SCANCODE_RIGHT, "SetGameOptions"));
  EXPECT_EQ(chosen(), "hard");
  EXPECT_EQ(game->Lobby()->BotStrength, "hard");  // shown before the server confirms it
  ASSERT_TRUE(sync(SDL_SCANCODE_RIGHT, "SetGameOptions"));
  EXPECT_EQ(chosen(), "easy");  // round from the strongest to the weakest
  ASSERT_TRUE(sync(SDL_SCANCODE_LEFT, "SetGameOptions"));
  EXPECT_EQ(chosen(), "hard");
  press(SDL_SCANCODE_UP);
  ASSERT_TRUE(sync(SDL_SCANCODE_RIGHT, "SetColor"));
  EXPECT_EQ(count("SetGameOptions"), 3);

  // A click on a box chooses its strength, one on the strength shown sends
  // nothing.
  const WaitingLayout l = LayoutWaiting(2, true);
  click(int(l.BoxX(1) + 20), int(l.BotsTop + 10));
  ASSERT_TRUE(common::testing::Eventually([&] { return count("SetGameOptions") == 4; }));
  EXPECT_EQ(chosen(), "middle");
  click(int(l.BoxX(1) + 60), int(l.BotsTop + 20));

  // The length's row lies below the strength's, which the click chose.
  auto length = [&] { return lastPayload<protocol::SetGameOptions>("SetGameOptions").GameSeconds; };
  press(SDL_SCANCODE_DOWN);
  ASSERT_TRUE(sync(SDL_SCANCODE_RIGHT, "SetGameOptions"));
  EXPECT_EQ(length(), 5400);
  EXPECT_EQ(chosen(), "");  // the strength stays as it is
  const WaitingLayout withLength = LayoutWaiting(2, true, true);
  EXPECT_EQ(withLength.BotsTop, l.BotsTop);
  click(int(withLength.BoxX(0) + 20), int(withLength.LengthTop + 10));
  ASSERT_TRUE(common::testing::Eventually([&] { return count("SetGameOptions") == 6; }));
  EXPECT_EQ(length(), 1800);
  ASSERT_TRUE(sync(SDL_SCANCODE_S, "StartGame"));
  EXPECT_EQ(count("SetGameOptions"), 6);
  EXPECT_EQ(lastPayload<protocol::StartGame>("StartGame"), (protocol::StartGame{"middle", 1800}));
}

// A guest sees the strength but cannot change it; a creator on a server that
// does not name one is not offered the choice, which that server would
// refuse, and starts as before.
TEST_F(LobbyScene, OnlyTheCreatorChoosesAndAnOlderServerIsNotAsked) {
  ASSERT_TRUE(
      startInBrowser({gameInfo("g1")},
                     {expect("JoinGame"), send("LobbyState", room(false, "easy")),
                      expect("SetColor"), expect("SetColor"), send("LobbyState", room(true, ""))}));
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseWaiting && game->Lobby(); }));
  const WaitingLayout l = LayoutWaiting(2, true);
  for (bool creator : {false, true}) {
    SCOPED_TRACE(creator ? "creator, older server" : "guest");
    press(SDL_SCANCODE_DOWN);
    click(int(l.BoxX(2) + 20), int(l.BotsTop + 10));
    ASSERT_TRUE(sync(SDL_SCANCODE_RIGHT, "SetColor"));
    ASSERT_TRUE(sync(SDL_SCANCODE_LEFT, "SetColor"));
    EXPECT_EQ(count("SetGameOptions"), 0);
    if (!creator) {
      ASSERT_TRUE(until([&] { return game->Lobby() && game->Lobby()->YouAreCreator; }));
    }
  }
  ASSERT_TRUE(sync(SDL_SCANCODE_S, "StartGame"));
  EXPECT_EQ(peer->LastPayloadOf("StartGame"), "");
}

TEST_F(LobbyScene, AnEmptyTakeoverOfferFallsBackToTheBrowserSilently) {
  protocol::TakeoverOptions none;
  none.GameID = "g1";
  start({expect("Hello"), send("TakeoverOptions", none)});
  // Down and Enter before every update: had the empty offer stayed on screen
  // for its first update, they would have picked from nothing.
  ASSERT_TRUE(until([&] {
    rt.key(SDL_SCANCODE_DOWN);
    rt.key(SDL_SCANCODE_RETURN);
    return game->CurrentPhase() == PhaseBrowser;
  }));
  EXPECT_TRUE(game->TakeoverBots().empty());
  ASSERT_TRUE(sync(SDL_SCANCODE_C, "CreateGame"));
  EXPECT_EQ(count("TakeOver"), 0);
  EXPECT_EQ(count("LeaveGame"), 0);
  EXPECT_EQ(count("ListGames"), 0);
}

TEST_F(LobbyScene, TakeoverCancelledOrRefusedEndsInTheBrowser) {
  protocol::TakeoverOptions offer;
  offer.GameID = "g1";
  for (const char* id : {"p1", "p2", "p3"}) offer.Bots.push_back({id, std::string("Bot ") + id, 0});
  start({expect("Hello"), send("TakeoverOptions", offer), expect("ListGames"),
         send("TakeoverOptions", offer), expect("TakeOver"),
         send("Error", protocol::Error{"game_full", "seat taken"})});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseTakeover; }));
  press(SDL_SCANCODE_DOWN);
  ASSERT_EQ(game->TakeoverSelection(), 1);

  // Escape: leave the game, forget the offer, and ask for the list to show.
  const size_t before = peer->Received().size();
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(game->CurrentPhase(), PhaseBrowser);
  EXPECT_TRUE(game->TakeoverBots().empty());
  ASSERT_TRUE(common::testing::Eventually([&] { return count("ListGames") == 1; }));
  EXPECT_EQ(typesFrom(before), (std::vector<std::string>{"LeaveGame", "ListGames"}));

  // The same offer again starts at the first bot; the server refuses it.
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseTakeover; }));
  EXPECT_EQ(game->TakeoverSelection(), 0);
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseBrowser; }));
  EXPECT_EQ(lastPayload<protocol::TakeOver>("TakeOver").PlayerID, "p1");
  EXPECT_EQ(game->ErrorMessage(), "Spiel ist voll");
  EXPECT_EQ(count("TakeOver"), 1);
  EXPECT_EQ(count("LeaveGame"), 1);
}

// A row says whether its game runs or has ended and how well its bots play;
// a server from before the choice says nothing of the strength, and a game
// without bots has none to tell.
TEST(BrowserRow, ShowsTheStateAndTheBotsStrengthWhereThereAreBots) {
  struct Case {
    const char* lang;
    bool running, ended;
    int bots;
    const char* strength;
    bool selected;
    const char* row;
  };
  const Case cases[] = {
      {"en", false, false, 2, "easy", false, "  Eva's game [bots: easy]  by Eva  (1/4)"},
      {"en", true, false, 2, "hard", true, "> Eva's game [running] [bots: hard]  by Eva  (1/4)"},
      {"en", true, true, 2, "middle", false, "  Eva's game [ended] [bots: middle]  by Eva  (1/4)"},
      {"en", true, false, 2, "", false, "  Eva's game [running]  by Eva  (1/4)"},
      {"en", false, false, 0, "hard", false, "  Eva's game  by Eva  (1/4)"},
      {"de", true, true, 3, "easy", false, "  Eva's game [beendet] [Bots: leicht]  von Eva  (1/4)"},
  };
  for (const Case& c : cases) {
    i18n::Set(c.lang);
    protocol::LobbyGameInfo g;
    g.GameName = "Eva's game";
    g.Creator = "Eva";
    g.Players = 1;
    g.MaxPlayers = 4;
    g.Running = c.running;
    g.Ended = c.ended;
    g.Bots = c.bots;
    g.BotStrength = c.strength;
    EXPECT_EQ(browserRow(g, c.selected), c.row);
  }
  i18n::Set("de");
}

}  // namespace
}  // namespace scene
