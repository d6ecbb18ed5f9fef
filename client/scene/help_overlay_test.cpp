// The bindings overlay and the help texts that follow the device in use.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "client/i18n/i18n.h"
#include "client/scene/testing/peer_scene.h"
#include "client/scene/testing/virtual_pad.h"

namespace scene {
namespace {

using testing::expect;
using testing::send;

class HelpScene : public testing::PeerScene {
 protected:
  // The scene sets the language from its settings.
  void SetUp() override {
    configure = [](settings::LocalConfig& c, Launch&) { c.Language = "en"; };
  }
  void TearDown() override {
    gamepad.reset();
    i18n::Set("de");
  }
  // A virtual pad of the maker given by its USB ids.
  bool attachPad(uint16_t vendor, uint16_t product) {
    gamepad = std::make_unique<testing::VirtualPad>(rt.in);
    return gamepad->Attach(vendor, product);
  }
  void padPress(SDL_GameControllerButton b) {
    gamepad->Set(b, true);
    step();
    gamepad->Set(b, false);
    step();
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::unique_ptr<testing::VirtualPad> gamepad;
};

TEST_F(HelpScene, F1ShowsEveryBindingAndHoldsTheKeysFromTheGameBelow) {
  startInGame(testing::SmallWorld());
  press(SDL_SCANCODE_F1);
  ASSERT_TRUE(game->HelpOpen());
  const auto keyboard = game->HelpLines(input::Device::Keyboard);
  EXPECT_TRUE(has(keyboard, "F11, Alt+Enter: fullscreen on/off"));
  EXPECT_TRUE(has(keyboard, "←, A, →, D, ↑, W, ↓, S: move the view"));
  EXPECT_TRUE(has(keyboard, "1, 2, 3, 4, 5, 6, 7, 8, 9, 0: building by number; bot to take over"));
  EXPECT_TRUE(has(game->HelpLines(input::Device::Mouse), "right click: the hex's menu"));
  EXPECT_TRUE(has(game->HelpLines(input::Device::Gamepad), "View: this overview"));
  // Keys meant for the game do nothing while the overlay is up, and the
  // Escape that closes it does not open the menu as well.
  press(SDL_SCANCODE_3);
  EXPECT_EQ(game->SelectedBuild(), -1);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->HelpOpen());
  EXPECT_FALSE(game->InGameMenuOpen());
  press(SDL_SCANCODE_3);
  EXPECT_EQ(game->SelectedBuild(), 2);
  // F1 closes it as well.
  press(SDL_SCANCODE_F1);
  press(SDL_SCANCODE_F1);
  EXPECT_FALSE(game->HelpOpen());
}

TEST_F(HelpScene, AClickOnTheOverlayReachesNoMenuRowBelowIt) {
  startInGame(testing::SmallWorld());
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(game->InGameMenuOpen());
  press(SDL_SCANCODE_F1);
  const int quitRow = 260 + 40 * 4 + 17;
  click(640, quitRow);
  rt.in.BeginUpdate();
  EXPECT_EQ(game->Update(rt), platform::UpdateResult::Continue) << "the click quit the game";
  EXPECT_EQ(game->MenuSelection(), 0);
  // Over the menu the bindings are the top of the stack: Escape closes
  // them alone, and the menu is where it was.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->HelpOpen());
  EXPECT_TRUE(game->InGameMenuOpen());
  // Without the overlay the same click quits.
  click(640, quitRow);
  rt.in.BeginUpdate();
  EXPECT_EQ(game->Update(rt), platform::UpdateResult::Terminate);
}

// Before the game, where no screen has a stack, the scene holds the
// bindings, and they hold the keys from the screen below as well.
TEST_F(HelpScene, OverTheGameListTheBindingsHoldTheKeysToo) {
  start({expect("Hello"), send("Welcome"), expect("ListGames"),
         send("LobbyList", protocol::LobbyList{})});
  ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseBrowser; }));
  press(SDL_SCANCODE_F1);
  ASSERT_TRUE(game->HelpOpen());
  press(SDL_SCANCODE_C);  // would create a game
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->HelpOpen());
  EXPECT_EQ(game->CurrentPhase(), PhaseBrowser) << "the Escape that closed them did more";
  press(SDL_SCANCODE_F1);
  press(SDL_SCANCODE_F1);
  EXPECT_FALSE(game->HelpOpen());
  EXPECT_EQ(count("CreateGame"), 0);
}

TEST_F(HelpScene, HelpTextsFollowTheLastInputWhilePointerRulesFollowTheConnectedPad) {
  startInGame(testing::SmallWorld());
  ASSERT_TRUE(attachPad(0x054c, 0x09cc)) << SDL_GetError();  // a PlayStation 4 pad
  step();
  EXPECT_FALSE(game->PadHints()) << "connected but not used yet";
  padPress(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_TRUE(game->HelpOpen());
  EXPECT_TRUE(game->PadHints());
  const auto pad = game->HelpLines(input::Device::Gamepad);
  EXPECT_TRUE(has(pad, "Share: this overview"));
  EXPECT_TRUE(has(pad, "Cross: confirm, build; Enter finishes a road"));
  EXPECT_TRUE(has(pad, "L2/R2: zoom"));
  padPress(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(game->HelpOpen());

  // The keyboard takes the hints back; the pointer still may not select in
  // the menu, since the pad stays connected.
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(game->InGameMenuOpen());
  EXPECT_FALSE(game->PadHints());
  rt.mouseMove(640, 260 + 40 * 3 + 17);
  step();
  EXPECT_EQ(game->MenuSelection(), 0);
  padPress(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_TRUE(game->PadHints());
  EXPECT_EQ(game->MenuSelection(), 1);
}

}  // namespace
}  // namespace scene
