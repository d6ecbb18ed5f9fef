// The scene against a scripted WebSocket peer on loopback: every message type
// it understands, the phase changes they cause and the sounds they ask for.

#include <SDL.h>
#include <gtest/gtest.h>

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <chrono>
#include <mutex>

#include "client/i18n/i18n.h"
#include "client/net/testing/ws_server.h"
#include "client/scene/game.h"
#include "client/scene/testing/scripted_peer.h"
#include "client/scene/testing/test_runtime.h"
#include "client/scene/ui.h"
#include "common/protocol/envelope.h"
#include "common/testing/wait.h"
#include "platform/headless.h"

namespace scene {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using testing::expect;
using testing::gameInfo;
using testing::ScriptedPeer;
using testing::send;
using testing::Step;
using testing::TestRuntime;

class SceneAgainstPeer : public ::testing::Test {
 protected:
  void start(std::vector<Step> script, bool closeAtEnd = false, const char* name = "Ada") {
    peer = std::make_unique<ScriptedPeer>(std::move(script), closeAtEnd);
    settings::LocalConfig prefs;
    prefs.Name = name;
    prefs.ClientID = "client-1";
    game = std::make_unique<Game>(prefs, Launch{peer->URL(), 0, {}}, nullptr);
    // The scene's clock stands still unless a test moves it, so that no
    // ping or refresh depends on how fast the machine is.
    t = Clock::now();
    game->now = [this] { return t; };
    game->sounds.play = [this](const std::string& s) { sounds.push_back(s); };
    game->Layout(1280, 800);
    press(SDL_SCANCODE_RETURN);  // the name screen's selection starts on OK
    step();
  }
  void press(SDL_Scancode sc) { rt.key(sc); }
  void step() {
    rt.in.BeginUpdate();
    game->Update(rt);
  }
  // Runs updates until pred holds or the patience runs out.
  template <typename F>
  bool until(F pred) {
    return common::testing::Eventually([&] {
      step();
      return pred();
    });
  }

  // The peer is declared first so that it outlives the scene: the scene's
  // goodbye is what ends the peer's session.
  std::unique_ptr<ScriptedPeer> peer;
  Clock::time_point t;
  TestRuntime rt;
  std::unique_ptr<Game> game;
  std::vector<std::string> sounds;
};

TEST_F(SceneAgainstPeer, WelcomeOpensTheBrowserAndTheSelectionFollowsItsGame) {
  protocol::LobbyList first{{gameInfo("g5"), gameInfo("g2")}};  // arrives unsorted
  protocol::LobbyList second{{gameInfo("g2"), gameInfo("g1"), gameInfo("g5")}};
  start({expect("Hello"), send("Welcome"), expect("ListGames"), send("LobbyList", first),
         expect("JoinGame"), send("LobbyList", second), expect("ListGames")});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseBrowser; }));
  auto hello = peer->Received().front();
  EXPECT_EQ(hello.first, "Hello");
  EXPECT_NE(hello.second.find("\"clientId\":\"client-1\""), std::string::npos);
  EXPECT_NE(hello.second.find("\"proto\":4"), std::string::npos);
  ASSERT_TRUE(until([&] { return game->LobbyGames().size() == 2; }));
  EXPECT_EQ(game->LobbyGames()[0].GameID, "g2");
  press(SDL_SCANCODE_DOWN);  // select g5
  step();
  press(SDL_SCANCODE_RETURN);  // join it, which lets the peer send the next list
  step();
  ASSERT_TRUE(until([&] { return game->LobbyGames().size() == 3; }));
  // g1 sorts before g5, so g5 moved from row 1 to row 2 and stays selected.
  EXPECT_EQ(game->LobbyGames()[size_t(game->BrowserSelection())].GameID, "g5");
  EXPECT_NE(peer->LastPayloadOf("JoinGame").find("\"gameId\":\"g5\""), std::string::npos);
}

TEST_F(SceneAgainstPeer, ErrorsCorrectThePhase) {
  protocol::LobbyState lobby;
  lobby.GameID = "g1";
  lobby.GameName = "Ada";
  lobby.MaxPlayers = 6;
  protocol::Error notFound{"game_not_found", "no such game"};
  protocol::Error weird{"strange_code", "server says no"};
  start({expect("Hello"), send("Welcome"), expect("ListGames"), send("Error", notFound),
         send("Error", weird), send("LobbyState", lobby), expect("SetColor"),
         send("Error", notFound)});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseWaiting; }));
  // In the browser the errors only left a note: the last text is the server's own.
  EXPECT_EQ(game->ErrorMessage(), "server says no");
  press(SDL_SCANCODE_LEFT);  // colour 0 → 5, sent as 6
  step();
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseBrowser; }));
  EXPECT_NE(peer->LastPayloadOf("SetColor").find("\"color\":6"), std::string::npos);
  EXPECT_EQ(game->Preferences().Color, 5);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "error"), 3);
}

TEST_F(SceneAgainstPeer, TakeoverOffersAndTheGameItself) {
  protocol::TakeoverOptions offer;
  offer.GameID = "g1";
  for (int i = 0; i < 12; ++i)
    offer.Bots.push_back({"p" + std::to_string(i), "Bot " + std::to_string(i), i % 6});
  protocol::WorldSnapshot snap;
  snap.YouID = "me";
  snap.MapRadius = 10;
  snap.Tick = 5;
  protocol::Player me;
  me.ID = "me";
  me.Name = "Ada";
  snap.Players.push_back(me);
  protocol::Building hq;
  hq.ID = "b1";
  hq.OwnerID = "me";
  hq.Hex = {2, -1};
  hq.Type.Name = "Headquarters";
  hq.Construction = 100;
  snap.Buildings.push_back(hq);
  protocol::LobbyState lobby;
  lobby.GameName = "late";
  protocol::StateDelta delta;
  delta.Tick = 6;
  for (const char* id : {"b2", "b3"}) {
    protocol::Building site = hq;
    site.ID = id;
    site.Type.Name = "SmallHouse";
    site.Construction = 0;
    delta.Buildings.push_back(site);
  }
  start({expect("Hello"), send("TakeoverOptions", offer), expect("TakeOver"),
         send("StateSnapshot", snap), send("LobbyState", lobby), send("StateDelta", delta),
         expect("Pause")},
        /*closeAtEnd=*/true);
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseTakeover; }));
  EXPECT_EQ(game->TakeoverBots().size(), 12u);
  press(SDL_SCANCODE_9);
  step();
  EXPECT_EQ(game->TakeoverSelection(), 8);
  press(SDL_SCANCODE_UP);
  step();
  press(SDL_SCANCODE_UP);
  step();
  EXPECT_EQ(game->TakeoverSelection(), 6);
  press(SDL_SCANCODE_RETURN);
  step();
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseInGame; }));
  EXPECT_NE(peer->LastPayloadOf("TakeOver").find("\"playerId\":\"p6\""), std::string::npos);
  // The camera puts the own headquarters in the middle of the screen.
  const auto p = game->Cam().Layout().ToPixel({2, -1});
  EXPECT_NEAR(p.X, 640, 1e-9);
  EXPECT_NEAR(p.Y, 400, 1e-9);
  // A lobby state in game changes nothing: the delta after it still lands in
  // the game, which goes on until the server closes after the next command.
  ASSERT_TRUE(until([&] { return game->World().Buildings.size() == 3u; }));
  EXPECT_EQ(game->CurrentPhase(), PhaseInGame);
  EXPECT_EQ(game->PlayingGame(), "g1");
  press(SDL_SCANCODE_P);
  step();
  // In game a drop starts the way back; giving it up shows why it began.
  ASSERT_TRUE(until([&] { return game->Reconnecting().Active(); }));
  EXPECT_EQ(game->CurrentPhase(), PhaseInGame);
  press(SDL_SCANCODE_ESCAPE);
  step();
  EXPECT_EQ(game->CurrentPhase(), PhaseError);
  EXPECT_FALSE(game->Reconnecting().Active());
  EXPECT_TRUE(game->ErrorMessage() == "disconnected from server" ||
              game->ErrorMessage().rfind("disconnected: ", 0) == 0)
      << game->ErrorMessage();
  EXPECT_EQ(game->World().Buildings.size(), 3u);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "place"), 2);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "confirm"), 1);
}

TEST_F(SceneAgainstPeer, APayloadThatIsNoObjectIsDroppedAndTheWorldStays) {
  protocol::WorldSnapshot snap;
  snap.YouID = "me";
  snap.MapRadius = 10;
  protocol::Building hq;
  hq.ID = "b1";
  hq.OwnerID = "me";
  hq.Type.Name = "Headquarters";
  hq.Construction = 100;
  snap.Buildings.push_back(hq);
  protocol::StateDelta delta;
  protocol::Building site = hq;
  site.ID = "b2";
  site.Construction = 0;
  delta.Buildings.push_back(site);
  // Each of these, read as an empty record, would wipe the world or end the
  // pause: they must change nothing.
  const std::vector<Step> broken = {
      {"", R"({"type":"StateSnapshot","payload":42})"},
      {"", R"({"type":"StateSnapshot","payload":[1,2]})"},
      {"", R"({"type":"StateDelta","payload":"x"})"},
      {"", R"({"type":"PauseState","payload":false})"},
  };
  std::vector<Step> script = {expect("Hello"), send("Welcome"), expect("ListGames"),
                              send("StateSnapshot", snap),
                              send("PauseState", protocol::PauseState{true})};
  script.insert(script.end(), broken.begin(), broken.end());
  script.push_back(send("StateDelta", delta));
  start(std::move(script));
  ASSERT_TRUE(until([&] { return game->World().Buildings.size() == 2u; }));
  EXPECT_EQ(game->CurrentPhase(), PhaseInGame);
  EXPECT_EQ(game->World().YouID, "me");
  EXPECT_EQ(game->World().MapRadius, 10);
  EXPECT_TRUE(game->World().Paused);
}

TEST_F(SceneAgainstPeer, AKnownErrorCodeShowsItsTranslationNotTheServersText) {
  protocol::Error full{"game_full", "room 7 is at capacity"};
  protocol::Error notCreator{"not_creator", "you did not make this game"};
  start({expect("Hello"), send("Welcome"), expect("ListGames"), send("Error", full),
         expect("CreateGame"), send("Error", notCreator)});
  auto gl = platform::HeadlessGL::Create();
  ASSERT_TRUE(gl) << gl.error().message;
  // The browser's note line: its block starts six pixels above y = 770 and
  // nothing else the browser draws comes near the bottom of the screen.
  const int w = 1280, h = 800, top = h - 40;
  auto noteBand = [&](const std::vector<uint8_t>& px) {
    return std::vector<uint8_t>(px.begin() + ptrdiff_t(top) * w * 4, px.end());
  };
  auto shown = [&] {
    platform::Image screen = platform::Image::New(w, h);
    game->Draw(screen);
    return noteBand(screen.ReadPixels());
  };
  auto noteReading = [&](const std::string& text) {
    platform::Image ref = platform::Image::New(w, h);
    ref.Fill(menuBG);
    textBlock(ref, 20, h - 30, {text});
    return noteBand(ref.ReadPixels());
  };
  struct Case {
    SDL_Scancode before;  // pressed before the error comes: a language switch or none
    const char* want;
    const char* raw;
  };
  const Case cases[] = {
      {SDL_SCANCODE_UNKNOWN, "Spiel ist voll", "room 7 is at capacity"},
      {SDL_SCANCODE_TAB, "Only the creator can start", "you did not make this game"},
  };
  for (const Case& c : cases) {
    if (c.before != SDL_SCANCODE_UNKNOWN) {
      press(c.before);
      step();
      press(SDL_SCANCODE_C);  // lets the peer send the next error
      step();
    }
    ASSERT_TRUE(until([&] { return game->ErrorMessage() == c.want; })) << game->ErrorMessage();
    EXPECT_EQ(game->CurrentPhase(), PhaseBrowser);
    const std::string prefix = i18n::Current() == "de" ? "Hinweis: " : "note: ";
    const auto band = shown();
    EXPECT_TRUE(band == noteReading(prefix + c.want)) << c.want;
    EXPECT_FALSE(band == noteReading(prefix + c.raw)) << c.raw;
  }
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "error"), 2);
  // The language is module state: the tests after this one expect German.
  i18n::Set("de");
}

TEST_F(SceneAgainstPeer, FirstPingAtTwoSecondsOfSceneClockThenEveryTwo) {
  start({expect("Hello"), send("Welcome"), expect("ListGames")});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseBrowser; }));
  auto count = [&](const std::string& type) {
    int n = 0;
    for (const auto& m : peer->Received()) n += m.first == type;
    return n;
  };
  // From here the scene's clock runs 0.15 s per update, a step that never
  // lands within rounding of a whole two seconds. After each update an
  // update of no time asks to create a game, which this peer never answers:
  // once the peer has that request, it also has any ping sent before it.
  std::vector<double> sentAt;
  int asked = 0;
  while (game->Clock() < 4.5) {
    t += 150ms;
    step();
    press(SDL_SCANCODE_C);
    step();
    ++asked;
    ASSERT_TRUE(common::testing::Eventually([&] { return count("CreateGame") == asked; }));
    while (count("Ping") > int(sentAt.size())) sentAt.push_back(game->Clock());
  }
  ASSERT_EQ(sentAt.size(), 2u);
  EXPECT_GE(sentAt[0], 2.0);
  EXPECT_LT(sentAt[0], 2.15);
  EXPECT_GE(sentAt[1] - sentAt[0], 2.0);
  EXPECT_LT(sentAt[1] - sentAt[0], 2.15);
}

TEST_F(SceneAgainstPeer, APongFromTheFutureShowsNoDelay) {
  // The wall clock was set back after the ping went out, or the peer echoes
  // nonsense: either way the time lies an hour ahead.
  const int64_t future = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count() +
                         3600 * 1000;
  start({expect("Hello"), send("Pong", protocol::Pong{future}), send("Welcome")});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseBrowser; }));
  EXPECT_TRUE(game->GotPong());
  EXPECT_EQ(game->LatencyMS(), 0);
}

}  // namespace
}  // namespace scene
