// The in-game menu and the settings list: their shared geometry, keyboard,
// mouse and gamepad paths, and what each row does to the game, the server
// and the settings file.

#include "client/scene/in_game_menu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "client/scene/settings_menu.h"
#include "client/scene/testing/peer_scene.h"

namespace scene {
namespace {

TEST(MenuGeometry, RowsAndTheirBordersOn1280x720) {
  // Five rows from y0 = 360 − 100 = 260, x from 480 to 800.
  struct Case {
    int x, y, want;
  };
  const Case cases[] = {
      {640, 259, -1}, {640, 260, 0}, {640, 293, 0},  {640, 298, 0},  // the gap is row 0's
      {640, 299, 0},  {640, 300, 1}, {640, 459, 4},  {640, 460, -1}, {479, 270, -1},
      {480, 270, 0},  {800, 270, 0}, {801, 270, -1}, {640, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(menuRowAtN(1280, 720, c.x, c.y, 5), c.want) << c.x << "," << c.y;
  EXPECT_EQ(menuTop(720, 5), 260);
  // Odd sizes halve with truncation, as the drawing does.
  EXPECT_EQ(menuRowAtN(1281, 721, 480, 260, 5), 0);
}

class MenuScene : public testing::PeerScene {
 protected:
  void openMenu() {
    press(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game->InGameMenuOpen());
  }
  int rowY(int i) const { return 260 + 40 * i + 17; }
  // The settings list has more rows and so starts higher.
  int settingsRowY(int i) const {
    return menuTop(720, int(kSettingsOptions.size())) + kMenuRowPitch * i + 17;
  }
};

TEST_F(MenuScene, KeyboardWrapsAndSettingsArePersistedAtOnceExceptTheGrid) {
  startInGame(testing::SmallWorld());
  testing::SavedPrefs saved;
  saved.Attach(*game);

  const auto clicksBefore = std::count(sounds.begin(), sounds.end(), "click");
  openMenu();
  EXPECT_EQ(game->MenuSelection(), 0);
  press(SDL_SCANCODE_UP);
  EXPECT_EQ(game->MenuSelection(), 4);  // from "resume" up to "quit"
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(game->MenuSelection(), 0);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // "settings"
  ASSERT_TRUE(game->SettingsMenuOpen());
  EXPECT_FALSE(game->InGameMenuOpen());
  EXPECT_EQ(game->SettingsSelection(), 0);

  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // weather off
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // reduced detail
  press(SDL_SCANCODE_RETURN);  // and back to full
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // grid on
  EXPECT_TRUE(game->Preferences().WeatherOff);
  EXPECT_FALSE(game->Effects().Weather);
  EXPECT_FALSE(game->Preferences().ReducedFx);
  EXPECT_FALSE(game->Effects().ReducedDetail);
  EXPECT_TRUE(game->ShowGrid());
  EXPECT_EQ(saved.Changes(&settings::LocalConfig::WeatherOff), std::vector<bool>{true});
  EXPECT_EQ(saved.Changes(&settings::LocalConfig::ReducedFx), (std::vector<bool>{true, false}));
  EXPECT_EQ(saved.saves.size(), 3u);  // one save per switch, none for the grid
  // Without an audio manager the music row has nothing to switch.
  press(SDL_SCANCODE_DOWN);  // fullscreen
  press(SDL_SCANCODE_DOWN);  // edge scrolling
  press(SDL_SCANCODE_DOWN);  // build help
  press(SDL_SCANCODE_DOWN);  // interface scale: from automatic to 100 %
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(game->Preferences().UiScale, 100);
  EXPECT_EQ(saved.Changes(&settings::LocalConfig::UiScale), std::vector<int>{100});
  press(SDL_SCANCODE_DOWN);  // frame rate
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(game->SettingsSelection(), 0);  // wrapped past "back"
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(saved.saves.size(), 4u);  // the three switches and the scale

  // Escape returns to the menu with its selection kept.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->SettingsMenuOpen());
  ASSERT_TRUE(game->InGameMenuOpen());
  EXPECT_EQ(game->MenuSelection(), 2);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->InGameMenuOpen());
  // One for the settings row and one for each row switched.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "click") - clicksBefore, 7);
}

TEST_F(MenuScene, FullscreenFollowsF11AltEnterAndItsRowAndAltEnterNeverSubmits) {
  configure = [](settings::LocalConfig& c, Launch&) { c.Fullscreen = true; };
  startInGame(testing::SmallWorld());
  // The saved choice is applied once the window is there.
  EXPECT_EQ(rt.fullscreen, std::vector<bool>{true});
  testing::SavedPrefs saved;
  saved.Attach(*game);

  openMenu();  // "resume" is selected: a Submit would close the menu
  SDL_Event alt{};
  alt.type = SDL_KEYDOWN;
  alt.key.keysym.scancode = SDL_SCANCODE_LALT;
  rt.in.HandleEvent(alt);
  press(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(game->InGameMenuOpen()) << "Alt+Enter submitted";
  EXPECT_FALSE(game->Preferences().Fullscreen);
  alt.type = SDL_KEYUP;
  rt.in.HandleEvent(alt);
  press(SDL_SCANCODE_F11);
  EXPECT_TRUE(game->Preferences().Fullscreen);
  EXPECT_TRUE(game->InGameMenuOpen());

  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // settings
  ASSERT_TRUE(game->SettingsMenuOpen());
  for (int i = 0; i < 4; ++i) press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // the fullscreen row
  EXPECT_FALSE(game->Preferences().Fullscreen);
  EXPECT_EQ(saved.Changes(&settings::LocalConfig::Fullscreen),
            (std::vector<bool>{false, true, false}));
  EXPECT_EQ(rt.fullscreen, (std::vector<bool>{true, false, true, false}));
}

TEST_F(MenuScene, BuildHelpFollowsBAndItsRowAndIsSaved) {
  startInGame(testing::SmallWorld());
  testing::SavedPrefs saved;
  saved.Attach(*game);
  EXPECT_FALSE(game->Preferences().BuildHelpOff);
  press(SDL_SCANCODE_B);
  EXPECT_TRUE(game->Preferences().BuildHelpOff);
  openMenu();
  press(SDL_SCANCODE_B);  // the open menu holds the key
  EXPECT_TRUE(game->Preferences().BuildHelpOff);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // settings
  ASSERT_TRUE(game->SettingsMenuOpen());
  for (int i = 0; i < 6; ++i) press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // the build help row
  EXPECT_FALSE(game->Preferences().BuildHelpOff);
  EXPECT_EQ(saved.Changes(&settings::LocalConfig::BuildHelpOff), (std::vector<bool>{true, false}));
}

// The settings row of the frame rate, from the top of the settings list.
constexpr int kFrameRateRow = 8;

TEST_F(MenuScene, TheFrameRateRowSetsTheLoopsRateAtOnceAndIsSaved) {
  ASSERT_EQ(std::string(kSettingsOptions[kFrameRateRow]), "set.frameRate");
  // A launch that sets the rate, as the client's own does without
  // KOLTA_MAX_FPS; the file the player saved chose 120.
  configure = [](settings::LocalConfig& c, Launch& l) {
    l.MaxFPS = 30;
    c.FrameRate = 120;
  };
  startInGame(testing::SmallWorld());
  EXPECT_EQ(rt.ticksPerSecond, std::vector<int>{120});
  testing::SavedPrefs saved;
  saved.Attach(*game);
  openMenu();
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // settings
  ASSERT_TRUE(game->SettingsMenuOpen());
  for (int i = 0; i < kFrameRateRow; ++i) press(SDL_SCANCODE_DOWN);
  // Each press takes the next rate round, and the loop has it when the
  // update that chose it ends.
  for (int want : {30, 60, 120, 30}) {
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game->Preferences().FrameRate, want);
    EXPECT_EQ(rt.ticksPerSecond.back(), want);
  }
  EXPECT_EQ(rt.ticksPerSecond, (std::vector<int>{120, 30, 60, 120, 30}));
  EXPECT_EQ(saved.Changes(&settings::LocalConfig::FrameRate), (std::vector<int>{30, 60, 120, 30}));
  // Updates that change nothing ask for nothing.
  advance(1);
  EXPECT_EQ(rt.ticksPerSecond.size(), 5u);
}

TEST_F(MenuScene, KoltaMaxFpsWinsOverTheFrameRateRow) {
  configure = [](settings::LocalConfig& c, Launch& l) {
    l.MaxFPS = 45;
    l.MaxFPSFromEnv = true;
    c.FrameRate = 60;
    c.Language = "en";
  };
  startInGame(testing::SmallWorld());
  testing::SavedPrefs saved;
  saved.Attach(*game);
  openMenu();
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // settings
  for (int i = 0; i < kFrameRateRow; ++i) press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);
  // The choice is saved for a start without the variable, but the loop
  // keeps the variable's rate, and the row shows that rate.
  EXPECT_EQ(saved.Changes(&settings::LocalConfig::FrameRate), std::vector<int>{120});
  EXPECT_EQ(rt.ticksPerSecond, std::vector<int>{45});
  settings::LocalConfig prefs;
  prefs.FrameRate = 120;
  Context fixed(prefs, Launch{"", 45, {}, true}, nullptr);
  EXPECT_EQ(fixed.FrameRate(), 45);
  EXPECT_EQ(settingValue(fixed, "set.frameRate"), "45 per second (KOLTA_MAX_FPS)");
  Context chosen(prefs, Launch{"", 30, {}, false}, nullptr);
  EXPECT_EQ(chosen.FrameRate(), 120);
  EXPECT_EQ(settingValue(chosen, "set.frameRate"), "120 per second");
}

TEST_F(MenuScene, MusicRowIsTheMKeysToggle) {
  startInGame(testing::SmallWorld());
  bool music = true;
  game->sounds.toggleMusic = [&] { return music = !music; };
  game->sounds.musicEnabled = [&] { return music; };
  testing::SavedPrefs saved;
  saved.Attach(*game);
  openMenu();
  click(640, rowY(2));  // settings
  ASSERT_TRUE(game->SettingsMenuOpen());
  click(640, settingsRowY(0));  // music off
  press(SDL_SCANCODE_M);        // and on again with the key
  EXPECT_EQ(saved.Changes(&settings::LocalConfig::MusicOff), (std::vector<bool>{true, false}));
  EXPECT_FALSE(game->Preferences().MusicOff);
}

TEST_F(MenuScene, PointerSelectsWhenItMovesAndAClickActivatesTheRowUnderIt) {
  startInGame(testing::SmallWorld());
  // The pointer already rests over row 3 when the menu opens: the keys still
  // move the selection.
  rt.mouseMove(640, rowY(3));
  step();
  openMenu();
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(game->MenuSelection(), 1);
  rt.mouseMove(641, rowY(3));
  step();
  EXPECT_EQ(game->MenuSelection(), 3);
  rt.mouseMove(640, 100);  // off the list: the selection stays
  step();
  EXPECT_EQ(game->MenuSelection(), 3);
  // A click on the title row's space above the list does nothing.
  click(640, 259);
  EXPECT_TRUE(game->InGameMenuOpen());
  click(640, rowY(1));  // pause: flipped at once, and the server is told
  EXPECT_FALSE(game->InGameMenuOpen());
  EXPECT_TRUE(game->World().Paused);
  EXPECT_TRUE(received("Pause"));
  openMenu();
  click(640, rowY(1) + 22);  // the gap below row 1 is row 1's: unpause
  EXPECT_FALSE(game->World().Paused);
}

TEST_F(MenuScene, LeavingSendsLeaveAndListAndShowsTheBrowser) {
  startInGame(testing::SmallWorld());
  press(SDL_SCANCODE_3);  // a chosen kind is dropped by the first Escape
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(game->SelectedBuild(), -1);
  EXPECT_FALSE(game->InGameMenuOpen());
  openMenu();
  press(SDL_SCANCODE_UP);
  press(SDL_SCANCODE_UP);
  press(SDL_SCANCODE_RETURN);  // "back to main menu"
  EXPECT_EQ(game->CurrentPhase(), PhaseBrowser);
  EXPECT_FALSE(game->InGameMenuOpen());
  ASSERT_TRUE(received("ListGames"));
  std::vector<std::string> types;
  for (const auto& m : peer->Received())
    if (m.first == "LeaveGame" || m.first == "ListGames") types.push_back(m.first);
  EXPECT_EQ(types, (std::vector<std::string>{"LeaveGame", "ListGames"}));
}

TEST_F(MenuScene, QuitEndsTheProgramAtTheNextUpdate) {
  startInGame(testing::SmallWorld());
  openMenu();
  press(SDL_SCANCODE_UP);
  press(SDL_SCANCODE_RETURN);
  rt.in.BeginUpdate();
  EXPECT_EQ(game->Update(rt), platform::UpdateResult::Terminate);
}

// With a gamepad connected the pointer is ignored: hovering selects nothing
// and a click activates nothing, while the pad's buttons work.
TEST_F(MenuScene, WithAGamepadThePointerIsIgnored) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* js = SDL_JoystickOpen(index);
  ASSERT_NE(js, nullptr);
  auto pump = [&] {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) rt.in.HandleEvent(e);
  };
  pump();
  rt.in.OpenAttachedGamepads();
  ASSERT_EQ(rt.in.Gamepads().size(), 1u);

  startInGame(testing::SmallWorld());
  openMenu();
  rt.mouseMove(640, rowY(3));
  step();
  EXPECT_EQ(game->MenuSelection(), 0);
  click(640, rowY(4));  // would quit
  EXPECT_TRUE(game->InGameMenuOpen());
  // The pad's B closes the menu.
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_B, 1);
  pump();
  step();
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_B, 0);
  pump();
  step();
  EXPECT_FALSE(game->InGameMenuOpen());

  const SDL_JoystickID id = SDL_JoystickInstanceID(js);
  SDL_JoystickClose(js);
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  pump();
  SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace scene
