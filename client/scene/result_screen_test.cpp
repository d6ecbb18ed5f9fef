// The result screen: the standings drawn on a real image (winner first, the
// own row marked, the plot area left free), and the way there from a game
// and from the list, and back to the list on confirm.

#include "client/scene/result_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "client/scene/testing/peer_scene.h"
#include "client/scene/ui.h"
#include "platform/asset_store.h"
#include "platform/headless.h"
#include "platform/testing/headless_fixture.h"

platform::EmbeddedFiles kolta_assets_scene_test_fonts();

namespace scene {
namespace {

using testing::expect;
using testing::gameInfo;
using testing::send;

protocol::GameEnded threePlayers() {
  protocol::GameEnded r;
  r.GameID = "g1";
  r.WinnerID = "bot";
  r.Seconds = 3600;
  r.Standings = {{"bot", "Bot 1", 2, true, 120, 60, 30, 200, true},
                 {"other", "Bo", 4, false, 80, 40, 20, 100, false},
                 {"me", "Ada", 0, false, 40, 20, 10, 50, false}};
  return r;
}

class ResultDraw : public platform::testing::HeadlessTest {
 protected:
  platform::AssetStore assets{kolta_assets_scene_test_fonts()};
  UiFonts fonts{&assets};
};

TEST_F(ResultDraw, TheWinnerComesFirstTheOwnRowIsMarkedAndThePlotAreaStaysFree) {
  const int w = 1280, h = 720;
  const protocol::GameEnded r = threePlayers();
  const ResultLayout at = LayoutResult(w, h, r.Standings.size());
  ASSERT_GT(at.PlotH, 200) << "no room left for plots";
  EXPECT_GE(at.PlotY, at.Y + at.H);
  EXPECT_LE(at.PlotY + at.PlotH, at.HelpY);

  platform::Image ui = platform::Image::New(w, h);
  ui.Fill({100, 100, 100, 255});
  DrawStandings(fonts, ui, r, "me", at);
  const auto px = ui.ReadPixels();
  // Each row's colour swatch, in the order given: the winner's colour first.
  for (size_t i = 0; i < r.Standings.size(); ++i) {
    const auto c = At(px, w, int(at.X + 51), int(StandingsRowY(at, i + 1) + 14));
    const platform::Color want = render::PlayerColor(r.Standings[i].Color);
    EXPECT_EQ(std::tuple(c.r, c.g, c.b), std::tuple(want.r, want.g, want.b)) << "row " << i;
  }
  // Left of the rank, clear of text: the own row's band is blue, the others
  // show the panel.
  auto margin = [&](size_t row) {
    return At(px, w, int(at.X + 7), int(StandingsRowY(at, row) + 3));
  };
  EXPECT_GT(margin(3).b, 100);
  for (size_t row : {1, 2}) EXPECT_LT(margin(row).b, 100) << "row " << row;
  EXPECT_EQ(margin(1).b, margin(2).b);
  // Nothing is drawn where the plots go.
  for (int y = int(at.PlotY); y < int(at.PlotY + at.PlotH); y += 7)
    for (int x = int(at.PlotX); x < int(at.PlotX + at.PlotW); x += 9) {
      const auto c = At(px, w, x, y);
      ASSERT_EQ(std::tuple(c.r, c.g, c.b), std::tuple(100, 100, 100)) << x << "," << y;
    }
}

class ResultScene : public testing::PeerScene {
 protected:
  void SetUp() override { holdClock = true; }
};

TEST_F(ResultScene, AnEndedGameShowsItsResultAndConfirmingGoesBackToTheList) {
  const protocol::GameEnded r = threePlayers();
  protocol::LobbyGameInfo row = gameInfo("g1");
  row.Running = row.Ended = true;
  // A message of a type this client does not know changes nothing, as a
  // newer server's may arrive; the game ends after the player's second pause.
  // Just before the end, later than the first sample of the statistics but
  // within their step, the population grows.
  protocol::StateDelta last;
  last.Tick = 51;
  last.Players = testing::SmallWorld().Players;
  last.Players[0].Population = 9;
  start({expect("Hello"), send("StateSnapshot", testing::SmallWorld()), expect("Pause"),
         send("GameTrophies", r), send("PauseState", protocol::PauseState{true}), expect("Pause"),
         send("StateDelta", last), send("GameEnded", r), expect("ListGames"),
         send("LobbyList", protocol::LobbyList{{row}}), expect("JoinGame"), send("GameEnded", r)});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseInGame; }));
  press(SDL_SCANCODE_P);
  ASSERT_TRUE(until([&] { return game->World().Paused; }));
  EXPECT_EQ(game->CurrentPhase(), PhaseInGame);
  EXPECT_FALSE(game->Result().has_value());
  EXPECT_EQ(game->ErrorMessage(), "");
  press(SDL_SCANCODE_P);
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseResult; }));
  ASSERT_TRUE(game->Result().has_value());
  EXPECT_EQ(*game->Result(), r);
  // The course the client kept ends at the end of the game, with the
  // figures the world held then.
  const std::vector<state::StatsSample> course = game->ResultCourse();
  ASSERT_FALSE(course.empty());
  EXPECT_DOUBLE_EQ(course.back().Time, game->World().GameTime());
  EXPECT_GT(course.back().Time, course.front().Time);
  EXPECT_EQ(course.back().Players.at("me").Population, 9);

  // Drawn by the scene: the own player ("me" in the small world) is marked.
  auto gl = platform::HeadlessGL::Create();
  ASSERT_TRUE(gl) << gl.error().message;
  platform::Image screen = platform::Image::New(1280, 720);
  game->Draw(screen);
  const auto px = screen.ReadPixels();
  const ResultLayout at = LayoutResult(1280, 720, 3);
  auto margin = [&](size_t i) {
    return px[(size_t(StandingsRowY(at, i) + 3) * 1280 + size_t(at.X + 7)) * 4 + 2];
  };
  EXPECT_GT(margin(3), 100);  // the blue channel
  EXPECT_LT(margin(1), 100);
  // Under them, the game's course that the client kept while it played: the
  // plots' dark frames, lines and labels, not the bare background.
  auto plotColours = [&](const std::vector<uint8_t>& p) {
    std::set<std::tuple<int, int, int>> seen;
    for (int y = int(at.PlotY); y < int(at.PlotY + at.PlotH); y += 5)
      for (int x = int(at.PlotX); x < int(at.PlotX + at.PlotW); x += 5) {
        const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
        seen.emplace(p[i], p[i + 1], p[i + 2]);
      }
    return seen.size();
  };
  EXPECT_GT(plotColours(px), 3u);

  // Enter goes back to the list, which is asked for at once; the player's
  // place in the ended game is the server's to forget.
  const long clicks = std::count(sounds.begin(), sounds.end(), "click");
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(game->CurrentPhase(), PhaseBrowser);
  EXPECT_FALSE(game->Result().has_value());
  EXPECT_TRUE(game->PlayingGame().empty());
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "click"), clicks + 1);
  ASSERT_TRUE(until([&] { return game->LobbyGames().size() == 1; }));
  EXPECT_EQ(count("LeaveGame"), 0);

  // The ended game picked from the list shows its result again, and a click
  // anywhere confirms it.
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseResult; }));
  EXPECT_EQ(lastPayload<protocol::JoinGame>("JoinGame").GameID, "g1");
  // From the list there is no course to plot: the area stays bare.
  game->Draw(screen);
  EXPECT_EQ(plotColours(screen.ReadPixels()), 1u);
  click(640, 600);
  EXPECT_EQ(game->CurrentPhase(), PhaseBrowser);
}

}  // namespace
}  // namespace scene
