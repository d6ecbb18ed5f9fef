// The statistics and message overlays in the running game: their keys and
// pad buttons, the messages the world's changes and the server's refusals
// leave, the jump to a message's place, and on the headless GL context the
// list's rows and selection and the overlay's chosen good.

#include "client/scene/message_list.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "client/i18n/i18n.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/stats_overlay.h"
#include "client/scene/testing/peer_scene.h"
#include "client/scene/testing/virtual_pad.h"
#include "client/scene/ui.h"
#include "platform/testing/headless_fixture.h"

platform::EmbeddedFiles kolta_assets_scene_test_fonts();

namespace scene {
namespace {

using K = state::MessageKind;
using testing::expect;
using testing::send;

class GlanceScene : public testing::PeerScene {
 protected:
  // The pad goes before the scene's input it feeds.
  void TearDown() override { pad.reset(); }
  bool attachPad() {
    pad = std::make_unique<testing::VirtualPad>(rt.in);
    return pad->Attach(0, 0);
  }
  void padPress(SDL_GameControllerButton b) {
    pad->Set(b, true);
    step();
    pad->Set(b, false);
    step();
  }
  // The small world with an own sawmill site half built at (2, -1).
  static protocol::WorldSnapshot withSite() {
    protocol::WorldSnapshot w = testing::SmallWorld();
    protocol::Building site;
    site.ID = "s1";
    site.OwnerID = "me";
    site.Hex = {2, -1};
    site.Type.Name = "Sawmill";
    site.Construction = 50;
    w.Buildings.push_back(site);
    return w;
  }
  // How far hex h lies from the middle of the view, in pixels.
  double offCentre(hexmap::Hex h) {
    const render::Camera& cam = game->Cam();
    const auto p = cam.Layout().ToPixel(h);
    return std::hypot(p.X - cam.ScreenW / 2.0, p.Y - cam.ScreenH / 2.0);
  }
  std::unique_ptr<testing::VirtualPad> pad;
};

TEST_F(GlanceScene, TheirKeysOpenAndCloseBothOverlaysAndTheGoodIsKept) {
  startInGame(testing::SmallWorld());
  ASSERT_NE(game->Stats(), nullptr);
  EXPECT_EQ(game->Stats()->Samples().size(), 1u) << "the first sample at once";
  press(SDL_SCANCODE_T);
  ASSERT_TRUE(game->StatsOpen());
  // The goods row wraps at both ends.
  press(SDL_SCANCODE_LEFT);
  EXPECT_EQ(game->StatsGood(), int(types::ResourceCount) - 1);
  press(SDL_SCANCODE_RIGHT);
  press(SDL_SCANCODE_RIGHT);
  press(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(game->StatsGood(), 2);
  // The arrows moved the choice, not the view; T closes again.
  press(SDL_SCANCODE_T);
  EXPECT_FALSE(game->StatsOpen());
  press(SDL_SCANCODE_T);
  EXPECT_EQ(game->StatsGood(), 2) << "the good chosen last";
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->StatsOpen());
  EXPECT_FALSE(game->InGameMenuOpen()) << "the Escape that closed it opened the menu";

  press(SDL_SCANCODE_N);
  ASSERT_TRUE(game->MessagesOpen());
  press(SDL_SCANCODE_3);
  EXPECT_EQ(game->SelectedBuild(), -1) << "the game below took a key";
  press(SDL_SCANCODE_N);
  EXPECT_FALSE(game->MessagesOpen());
  press(SDL_SCANCODE_N);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->MessagesOpen());
  EXPECT_FALSE(game->InGameMenuOpen());
}

TEST_F(GlanceScene, F1ListsBothOverlaysForEveryDevice) {
  configure = [](settings::LocalConfig& c, Launch&) { c.Language = "en"; };
  startInGame(testing::SmallWorld());
  press(SDL_SCANCODE_F1);
  ASSERT_TRUE(game->HelpOpen());
  const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  const auto keys = game->HelpLines(input::Device::Keyboard);
  EXPECT_TRUE(has(keys, "T: statistics"));
  EXPECT_TRUE(has(keys, "N: messages; go to the chosen one"));
  const auto pad = game->HelpLines(input::Device::Gamepad);
  EXPECT_TRUE(has(pad, "RS: statistics"));
  EXPECT_TRUE(has(pad, "LS: messages; go to the chosen one"));
  i18n::Set("de");
}

TEST_F(GlanceScene, APadOpensBothWithTheStickPressesAndAJumpsToTheMessage) {
  ASSERT_TRUE(attachPad()) << SDL_GetError();
  protocol::StateDelta done;
  done.Tick = 30;
  done.Buildings = {withSite().Buildings.back()};
  done.Buildings[0].Construction = 100;
  start({expect("Hello"), send("StateSnapshot", withSite()), expect("Pause"),
         send("StateDelta", done)});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseInGame; }));
  padPress(SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(game->StatsOpen()) << "Start stays free";
  padPress(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
  ASSERT_TRUE(game->StatsOpen());
  padPress(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(game->StatsGood(), 1);
  padPress(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(game->StatsOpen());

  // The peer finishes the site once the scene has sent something.
  press(SDL_SCANCODE_P);
  ASSERT_TRUE(until([&] { return !game->Messages()->Entries().empty(); }));
  const state::Message& m = game->Messages()->Entries().back();
  EXPECT_EQ(m.Kind, K::SiteFinished);
  EXPECT_EQ(m.Place, (hexmap::Hex{2, -1}));
  EXPECT_GT(offCentre({2, -1}), 40);

  padPress(SDL_CONTROLLER_BUTTON_LEFTSTICK);
  ASSERT_TRUE(game->MessagesOpen());
  EXPECT_EQ(game->MessageRow(), 0);
  padPress(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(game->MessagesOpen());
  EXPECT_LT(offCentre({2, -1}), 1) << "the view went to the site";
}

TEST_F(GlanceScene, ARefusedCommandIsLoggedAtTheHexItWasAimedAt) {
  configure = [](settings::LocalConfig& c, Launch&) { c.Language = "en"; };
  protocol::Error no{"not_enough_resources", "no"};
  protocol::Error tooOften{"limit_reached", "too many pauses"};
  protocol::Error stopping{"server_stopping", "stopping"};
  start({expect("Hello"), send("StateSnapshot", testing::SmallWorld()), expect("PlaceBuilding"),
         send("Error", no), expect("Pause"), send("Error", tooOften), send("Error", stopping)});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseInGame; }));
  press(SDL_SCANCODE_1);
  const auto p = game->Cam().Layout().ToPixel({1, 1});
  click(int(p.X), int(p.Y - 0.2 * game->Cam().HexSize));
  ASSERT_TRUE(until([&] { return !game->Messages()->Entries().empty(); }));
  const state::Message& m = game->Messages()->Entries().back();
  EXPECT_EQ(m.Kind, K::CommandRefused);
  EXPECT_EQ(m.Place, (hexmap::Hex{1, 1}));
  EXPECT_EQ(m.Subject, game->ErrorMessage());
  EXPECT_EQ(MessageText(m), "Refused: " + game->ErrorMessage());

  // A refused pause has no place, whatever was aimed at before it; the
  // notice of a stopping server refuses no command.
  press(SDL_SCANCODE_P);
  ASSERT_TRUE(
      until([&] { return game->ErrorMessage() == "The server is stopping – your game is saved"; }));
  const auto& entries = game->Messages()->Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.back().Kind, K::CommandRefused);
  EXPECT_EQ(entries.back().Place, std::nullopt);
  EXPECT_EQ(entries.back().Subject, "Limit reached");
  i18n::Set("de");
}

// The way back after a dropped connection brings a fresh snapshot: the
// statistics start afresh from it, and what it shows changed is no news.
TEST_F(GlanceScene, AfterTheWayBackTheHistoryStartsAfreshAndTheChangesAreNoNews) {
  holdClock = true;
  protocol::LobbyState lobby;
  lobby.GameID = "g7";
  lobby.MaxPlayers = 2;
  protocol::WorldSnapshot later = withSite();
  later.Tick = 900;
  later.Buildings.back().Construction = 100;
  startTalks(
      {{{expect("Hello"), send("Welcome"), expect("ListGames"), send("LobbyState", lobby),
         send("StateSnapshot", withSite())},
        /*closeAtEnd=*/true},
       {{expect("Hello"), send("Welcome"), expect("JoinGame"), send("StateSnapshot", later)}}});
  ASSERT_TRUE(until([&] { return game->Reconnecting().Active(); }));
  ASSERT_NE(game->Stats(), nullptr);
  ASSERT_EQ(game->Stats()->Samples().size(), 1u);
  EXPECT_LT(game->Stats()->Samples()[0].Time, 1);
  advance(RedialDelay(1) + 0.05);
  ASSERT_TRUE(until([&] { return !game->Reconnecting().Active(); }));
  ASSERT_EQ(game->World().Tick, 900);
  step();
  ASSERT_EQ(game->Stats()->Samples().size(), 1u);
  EXPECT_DOUBLE_EQ(game->Stats()->Samples()[0].Time, 90);
  // The site finished while away counts; the headquarters never does.
  EXPECT_EQ(game->Stats()->Samples()[0].Players.at("me").Buildings, 1);
  EXPECT_TRUE(game->Messages()->Entries().empty()) << "the site finished while away";
}

// The overlays drawn on their own, over a grey screen, with a context and
// an in-game screen made by hand.
class GlanceDraw : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    i18n::Set("en");
    ctx.screenW = kW;
    ctx.screenH = kH;
    ctx.cam.SetScreen(kW, kH);
  }
  void TearDown() override {
    i18n::Set("de");
    HeadlessTest::TearDown();
  }
  template <typename O>
  std::vector<uint8_t> draw(const O& overlay) {
    platform::Image ui = platform::Image::New(kW, kH);
    ui.Fill({100, 100, 100, 255});
    overlay.Draw(ctx, screen, ui);
    return ui.ReadPixels();
  }
  bool is(const std::vector<uint8_t>& px, int x, int y, platform::Color c) const {
    const auto p = At(px, kW, x, y);
    return p.r == c.r && p.g == c.g && p.b == c.b;
  }
  // Any pixel of the box that is neither of the two colours: text or a line.
  bool marked(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1, platform::Color a,
              platform::Color b) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!is(px, x, y, a) && !is(px, x, y, b)) return true;
    return false;
  }

  static constexpr int kW = 1280, kH = 800;
  platform::AssetStore assets{kolta_assets_scene_test_fonts()};
  Context ctx{settings::LocalConfig{}, Launch{}, &assets};
  InGameScreen screen{ctx};
};

TEST_F(GlanceDraw, TheListShowsTheNewestFirstWithTheSelectedRowMarked) {
  for (int i = 0; i < 20; ++i)
    screen.messages.Add({K::LandGained, 10.0 * i, hexmap::Hex{i + 2, -1}, "", i + 1});
  MessageList list;
  list.selected = screen.messages.Told() - 1;
  const int rows = messageRowsShown(kH, 20);
  ASSERT_EQ(rows, 16);
  const int x0 = messageLeft(kW);
  // The band left of the text shows which row is selected: the panel's
  // colour shows there on every other row.
  auto selectedRow = [&](const std::vector<uint8_t>& px) {
    int found = -1;
    for (int r = 0; r < rows; ++r)
      if (!is(px, x0 + 8, messageRowY(kH, rows, r) + 2, menuBG)) found = found < 0 ? r : 99;
    return found;
  };
  auto px = draw(list);
  EXPECT_EQ(selectedRow(px), 0);
  // Every shown row holds its text; below the last one the panel ends.
  for (int r = 0; r < rows; ++r) {
    const int y = messageRowY(kH, rows, r);
    EXPECT_TRUE(marked(px, x0 + 14, y, x0 + 300, y + kMessageRowH, menuBG, hudSelBG)) << r;
  }
  const int below = messageRowY(kH, rows, rows) + 60;
  EXPECT_FALSE(is(px, x0 + 8, below, menuBG));

  // Down goes to older messages; past the last shown row the list scrolls
  // and the selection stays in view, on the last row.
  input::Actions down;
  down.NavDown = true;
  list.Update(ctx, screen, down);
  EXPECT_EQ(list.SelectedRow(screen.messages), 1);
  EXPECT_EQ(selectedRow(draw(list)), 1);
  for (int i = 0; i < 30; ++i) list.Update(ctx, screen, down);
  EXPECT_EQ(list.SelectedRow(screen.messages), 19) << "the oldest";
  EXPECT_EQ(list.FirstShown(screen.messages, rows), 4);
  EXPECT_EQ(selectedRow(draw(list)), rows - 1);

  // Confirming takes the view to the oldest message's place and closes.
  input::Actions ok;
  ok.Submit = ok.Confirm = true;
  EXPECT_NE(ctx.cam.Layout().ToPixel({2, -1}).X, kW / 2.0);
  EXPECT_FALSE(list.Update(ctx, screen, ok));
  const auto p = ctx.cam.Layout().ToPixel({2, -1});
  EXPECT_NEAR(p.X, kW / 2.0, 1e-6);
  EXPECT_NEAR(p.Y, kH / 2.0, 1e-6);
}

TEST_F(GlanceDraw, TheLineStandsCentredBelowTheWarnings) {
  platform::Image ui = platform::Image::New(kW, kH);
  const platform::Color grey{100, 100, 100, 255};
  ui.Fill(grey);
  drawMessageLine(ctx.fonts, ui, {K::SiteFinished, 5, hexmap::Hex{1, 1}, "Sawmill"}, kW);
  const auto px = ui.ReadPixels();
  EXPECT_TRUE(marked(px, kW / 2 - 60, 88, kW / 2 + 60, 106, grey, hudPanelBG));
  // The warnings above it and the build panel at the left stay clear.
  EXPECT_FALSE(marked(px, kW / 2 - 200, 40, kW / 2 + 200, 82, grey, grey));
  EXPECT_FALSE(marked(px, 0, 84, 380, 112, grey, grey));
}

TEST_F(GlanceDraw, AClickOnARowGoesToThatRowsMessage) {
  for (int i = 0; i < 5; ++i)
    screen.messages.Add({K::SiteFinished, double(i), hexmap::Hex{i + 1, -1}, "Sawmill"});
  MessageList list;
  list.selected = screen.messages.Told() - 1;
  const int rows = messageRowsShown(kH, 5);
  // The third row from the top is the third newest message, at (3, -1).
  ctx.mouseX = messageLeft(kW) + 200;
  ctx.mouseY = messageRowY(kH, rows, 2) + 10;
  input::Actions press, release;
  // The mouse's press confirms as well, which must not act on the
  // selected row.
  press.Confirm = press.MouseLeftPressed = true;
  release.MouseLeftReleased = true;
  EXPECT_TRUE(list.Update(ctx, screen, press));
  EXPECT_FALSE(list.Update(ctx, screen, release));
  const auto p = ctx.cam.Layout().ToPixel({3, -1});
  EXPECT_NEAR(p.X, kW / 2.0, 1e-6);
  EXPECT_NEAR(p.Y, kH / 2.0, 1e-6);
}

TEST_F(GlanceDraw, AMessageWithoutAPlaceKeepsTheListOpen) {
  screen.messages.Add({K::CommandRefused, 5, std::nullopt, "no"});
  MessageList list;
  list.selected = 0;
  input::Actions ok;
  ok.Submit = true;
  const double before = ctx.cam.OffsetX;
  EXPECT_TRUE(list.Update(ctx, screen, ok));
  EXPECT_EQ(ctx.cam.OffsetX, before);
}

TEST_F(GlanceDraw, TheStatisticsMarkTheChosenGoodInTheRow) {
  StatsOverlay o;
  o.good = 3;
  auto chosen = [&](const std::vector<uint8_t>& px) {
    int found = -1;
    for (int i = 0; i < int(types::ResourceCount); ++i) {
      const PlotRect b = statsGoodBox(kW, kH, i);
      if (is(px, int(b.x), int(b.y + b.h / 2), hudAccent)) found = found < 0 ? i : 99;
    }
    return found;
  };
  EXPECT_EQ(chosen(draw(o)), 3);
  input::Actions right;
  right.NavRight = true;
  o.Update(ctx, screen, right);
  EXPECT_EQ(chosen(draw(o)), 4);
  EXPECT_EQ(screen.statsGood, 4) << "kept for the next opening";
  // A click on an icon picks its good.
  const PlotRect b = statsGoodBox(kW, kH, 10);
  EXPECT_EQ(statsGoodAt(kW, kH, int(b.x + 2), int(b.y + 2)), 10);
  EXPECT_EQ(statsGoodAt(kW, kH, int(b.x - 2), int(b.y + 2)), -1) << "between two icons";
}

}  // namespace
}  // namespace scene
