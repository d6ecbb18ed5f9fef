// The scene losing its connection in game against a scripted peer that plays
// a server going away and coming back: the world stays, the scene redials on
// its schedule and asks for its seat again, or learns that the game or the
// seat is gone. The scene's clock is held, so every wait is a step of it.

#include <SDL.h>
#include <gtest/gtest.h>

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "client/scene/testing/peer_scene.h"

namespace scene {
namespace {

using testing::Conversation;
using testing::expect;
using testing::send;
using testing::SmallWorld;
using testing::Step;

// The talk up to the game: the peer welcomes the scene, seats it in the
// waiting room of `game`, starts the game and then goes away.
Conversation seatedThenGone(const char* game) {
  protocol::LobbyState lobby;
  lobby.GameID = game;
  lobby.GameName = "Valley";
  lobby.MaxPlayers = 2;
  return {{expect("Hello"), send("Welcome"), expect("ListGames"), send("LobbyState", lobby),
           send("StateSnapshot", SmallWorld())},
          /*closeAtEnd=*/true};
}

class InGameReconnect : public testing::PeerScene {
 protected:
  InGameReconnect() { holdClock = true; }
  // Runs the scene until the drop has started the way back.
  void dropped() {
    ASSERT_TRUE(until([&] { return game->Reconnecting().Active(); }));
    EXPECT_EQ(game->CurrentPhase(), PhaseInGame);
    EXPECT_EQ(game->PlayingGame(), "g7");
  }
  // Moves the scene's clock past the first delay and runs it until that
  // dial has ended one way or the other.
  bool redialled() {
    advance(RedialDelay(1) + 0.05);
    return until([&] { return game->Reconnecting().Current() != Reconnect::Step::Dialling; });
  }
};

TEST_F(InGameReconnect, ComesBackToTheSameGameAndSeatWithoutMenus) {
  protocol::WorldSnapshot later = SmallWorld();
  later.Tick = 900;
  startTalks(
      {seatedThenGone("g7"),
       {{expect("Hello"), send("Welcome"), expect("JoinGame"), send("StateSnapshot", later)}}});
  dropped();
  // The world stays on screen, frozen: its clock does not run on.
  const double animBefore = game->World().AnimTime;
  EXPECT_EQ(game->World().Buildings.size(), 1u);

  // No dial before the first delay is over.
  advance(RedialDelay(1) - 0.1);
  EXPECT_EQ(game->Reconnecting().Current(), Reconnect::Step::Waiting);
  EXPECT_EQ(game->Reconnecting().Attempts(), 0);
  // A command while away is refused, not kept for later.
  press(SDL_SCANCODE_P);
  EXPECT_TRUE(game->RefusalShown());
  EXPECT_EQ(sounds.back(), "error");

  ASSERT_TRUE(redialled());
  ASSERT_TRUE(until([&] { return !game->Reconnecting().Active(); }));
  EXPECT_EQ(game->CurrentPhase(), PhaseInGame);
  EXPECT_EQ(game->Reconnecting().Attempts(), 1);
  EXPECT_EQ(game->World().Tick, 900) << "the fresh snapshot was not applied";
  EXPECT_EQ(game->World().AnimTime, animBefore);
  EXPECT_EQ(lastPayload<protocol::JoinGame>("JoinGame").GameID, "g7");
  // Introduced as the same installation both times, and never through the
  // browser: the second connection asked for no list.
  const auto got = peer->Received();
  int hellos = 0;
  for (const auto& m : got)
    if (m.first == "Hello") {
      ++hellos;
      EXPECT_NE(m.second.find("\"clientId\":\"client-1\""), std::string::npos) << m.second;
    }
  EXPECT_EQ(hellos, 2);
  EXPECT_EQ(count("ListGames"), 1);
  // Playing on: the pause given now arrives, the refused one never does.
  ASSERT_TRUE(sync(SDL_SCANCODE_P, "Pause"));
  EXPECT_EQ(count("Pause"), 1);
}

TEST_F(InGameReconnect, AGameOrSeatTheServerNoLongerHasLeadsToTheBrowser) {
  struct Case {
    const char* name;
    Step answer;
    const char* note;
    const char* alsoSent;  // besides asking for the list again
  };
  protocol::TakeoverOptions offer;
  offer.GameID = "g7";
  offer.Bots.push_back({"p2", "Bot 1", 1});
  const Case cases[] = {
      {"game gone", send("Error", protocol::Error{"game_not_found", "no such game"}),
       "Das Spiel gibt es auf dem Server nicht mehr.", nullptr},
      {"seat gone", send("TakeoverOptions", offer), "Dein Platz in diesem Spiel ist nicht mehr da.",
       "LeaveGame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.reset();
    startTalks(
        {seatedThenGone("g7"),
         {{expect("Hello"), send("Welcome"), expect("JoinGame"), c.answer, expect("ListGames")}}});
    dropped();
    ASSERT_TRUE(redialled());
    ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseBrowser; }));
    EXPECT_FALSE(game->Reconnecting().Active());
    EXPECT_EQ(game->ErrorMessage(), c.note);
    ASSERT_TRUE(until([&] { return peer->Done(); }));
    if (c.alsoSent) {
      EXPECT_EQ(count(c.alsoSent), 1);
    }
    EXPECT_EQ(count("TakeOver"), 0);
  }
}

TEST_F(InGameReconnect, EscapeGivesUpEvenWhileADialRuns) {
  // The only talk ends with the drop; later dials reach a listener that
  // never answers, so the dial is still running when the player gives up.
  startTalks({seatedThenGone("g7")});
  dropped();
  advance(RedialDelay(1) + 0.05);
  ASSERT_EQ(game->Reconnecting().Current(), Reconnect::Step::Dialling);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(game->CurrentPhase(), PhaseError);
  EXPECT_FALSE(game->Reconnecting().Active());
  EXPECT_EQ(game->ErrorMessage().rfind("disconnected", 0), 0u) << game->ErrorMessage();
  // From there the way leads back to the start as after any lost connection.
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(game->CurrentPhase(), PhaseName);
}

TEST_F(InGameReconnect, AConnectionReplacedByTheSameInstallationIsNotRedialled) {
  Conversation talk = seatedThenGone("g7");
  talk.script.push_back(send("Error", protocol::Error{"session_replaced", "connected again"}));
  startTalks({talk});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseError; }));
  EXPECT_FALSE(game->Reconnecting().Active());
  EXPECT_EQ(game->ErrorMessage(), "connected again");
}

}  // namespace
}  // namespace scene
