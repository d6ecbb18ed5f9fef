// The in-game switches from the keyboard and the gamepad: G shows the grid,
// R switches road mode, and C or the pad's Y start a road; the scene is
// driven through its real input against a scripted server.

#include <SDL.h>
#include <gtest/gtest.h>

#include "client/scene/testing/peer_scene.h"
#include "client/scene/testing/virtual_pad.h"

namespace scene {
namespace {

using testing::expect;
using testing::send;

class InGameKeys : public testing::PeerScene {};

TEST_F(InGameKeys, GShowsAndHidesTheGrid) {
  startInGame(testing::SmallWorld());
  ASSERT_FALSE(game->ShowGrid());
  for (const bool want : {true, false, true}) {
    press(SDL_SCANCODE_G);
    EXPECT_EQ(game->ShowGrid(), want);
  }
  // The grid is a look, not a way of building: the choice stays as it was.
  press(SDL_SCANCODE_2);
  press(SDL_SCANCODE_G);
  EXPECT_EQ(game->SelectedBuild(), 1);
  EXPECT_FALSE(game->RoadMode());
}

TEST_F(InGameKeys, RSwitchesRoadModeAndCStartsARoadDroppingTheChosenKind) {
  startInGame(testing::SmallWorld());
  struct Case {
    SDL_Scancode key;
    bool road;
    int chosen;  // the chosen kind's index afterwards; -1 none
  };
  // R goes in and out; C only goes in, and in road mode ends the road, which
  // with fewer than two hexes leaves the mode as it is. Going in drops the
  // chosen kind, and a number key leaves road mode for its kind.
  const Case cases[] = {
      {SDL_SCANCODE_3, false, 2}, {SDL_SCANCODE_R, true, -1},      {SDL_SCANCODE_R, false, -1},
      {SDL_SCANCODE_C, true, -1}, {SDL_SCANCODE_C, true, -1},      {SDL_SCANCODE_R, false, -1},
      {SDL_SCANCODE_3, false, 2}, {SDL_SCANCODE_C, true, -1},      {SDL_SCANCODE_3, false, 2},
      {SDL_SCANCODE_R, true, -1}, {SDL_SCANCODE_ESCAPE, false, -1}};
  for (const Case& c : cases) {
    press(c.key);
    EXPECT_EQ(game->RoadMode(), c.road) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(game->SelectedBuild(), c.chosen) << SDL_GetScancodeName(c.key);
  }
  EXPECT_FALSE(game->InGameMenuOpen()) << "the Escape that leaves road mode opened the menu";
}

TEST_F(InGameKeys, ThePadsYStartsARoadAndBuildsItOnceItHasTwoHexes) {
  startInGame(testing::SmallWorld());
  testing::VirtualPad pad(rt.in);
  ASSERT_TRUE(pad.Attach());
  const auto padPress = [&](SDL_GameControllerButton b) {
    pad.Set(b, true);
    step();
    pad.Set(b, false);
    step();
  };
  padPress(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);  // the first kind
  ASSERT_EQ(game->SelectedBuild(), 0);
  padPress(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_TRUE(game->RoadMode());
  EXPECT_EQ(game->SelectedBuild(), -1);
  // A adds the hex under the cursor.
  padPress(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(game->RoadPath().size(), 1u);
  padPress(SDL_CONTROLLER_BUTTON_Y);  // one hex is no road: dropped
  EXPECT_TRUE(game->RoadMode());
  EXPECT_TRUE(game->RoadPath().empty());
  padPress(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(game->RoadMode());
}

}  // namespace
}  // namespace scene
