// Moving the view in game: keys pan by a speed over the scene's clock, the
// pointer at the edge pans where that is switched on, the middle button drags
// and the minimap takes clicks for itself.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "client/input/bindings.h"
#include "client/scene/game.h"
#include "client/scene/minimap.h"
#include "client/scene/testing/peer_scene.h"
#include "common/testing/wait.h"

namespace scene {
namespace {

using hexmap::Hex;

// The small world on a map wide enough that a few seconds of panning never
// reach the clamp at its border.
protocol::WorldSnapshot wideWorld() {
  protocol::WorldSnapshot s = testing::SmallWorld();
  s.MapRadius = 20;
  return s;
}

class ViewControls : public testing::PeerScene {
 protected:
  void hold(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    rt.in.HandleEvent(e);
  }
  // Runs one update per step on the held clock, each step that long.
  void run(const std::vector<double>& steps) {
    using namespace std::chrono;
    for (double s : steps) {
      t += duration_cast<steady_clock::duration>(duration<double>(s));
      step();
    }
  }
  // How far the view moved sideways over one second of updates 0.2 s apart.
  double pannedInASecond() {
    const double before = game->Cam().OffsetX;
    advance(1.0);
    return game->Cam().OffsetX - before;
  }
};

TEST_F(ViewControls, KeysPanTheSameDistancePerSecondAtAnyUpdateRate) {
  holdClock = true;
  startInGame(wideWorld());
  struct Case {
    const char* name;
    std::vector<double> steps;  // one second in all
  };
  const Case cases[] = {
      {"30 per second", std::vector<double>(30, 1.0 / 30)},
      {"144 per second", std::vector<double>(144, 1.0 / 144)},
      {"uneven", {0.2, 0.004, 0.1, 0.25, 0.046, 0.1, 0.2, 0.1}},
      {"7 per second", std::vector<double>(7, 1.0 / 7)},
  };
  double dir = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Left and right by turns, so that the view stays near the middle.
    const SDL_Scancode key = dir > 0 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
    const double x0 = game->Cam().OffsetX, y0 = game->Cam().OffsetY;
    hold(key, true);
    run(c.steps);
    hold(key, false);
    step();
    // The clock counts whole nanoseconds, so a step of 1/144 s is a little
    // short; a thousandth of a pixel allows for that.
    EXPECT_NEAR(game->Cam().OffsetX - x0, dir * input::kPanSpeed, 1e-3);
    EXPECT_EQ(game->Cam().OffsetY, y0);
    dir = -dir;
  }
  // No time passing, no panning, however many updates run.
  hold(SDL_SCANCODE_UP, true);
  const double y0 = game->Cam().OffsetY;
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(game->Cam().OffsetY, y0);
  hold(SDL_SCANCODE_UP, false);
}

TEST_F(ViewControls, EdgeScrollingIsOnInFullscreenAndInAWindowOnlyWhenChosen) {
  holdClock = true;
  startInGame(wideWorld());
  testing::SavedPrefs saved;
  saved.Attach(*game);
  const double v = input::kPanSpeed;

  rt.mouseMove(0, 360);
  EXPECT_NEAR(pannedInASecond(), 0, 1e-9) << "in a window by default";
  press(SDL_SCANCODE_F11);
  ASSERT_TRUE(game->Preferences().Fullscreen);
  EXPECT_NEAR(pannedInASecond(), v, 1e-3);
  rt.mouseMove(1279, 360);
  EXPECT_NEAR(pannedInASecond(), -v, 1e-3);
  rt.mouseMove(640, 360);
  EXPECT_NEAR(pannedInASecond(), 0, 1e-9) << "away from the edge";
  rt.mouseMove(1279, 360);
  press(SDL_SCANCODE_F11);
  ASSERT_FALSE(game->Preferences().Fullscreen);
  EXPECT_NEAR(pannedInASecond(), 0, 1e-9);

  // Switched on in the settings list, it pans in a window too.
  press(SDL_SCANCODE_ESCAPE);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(game->SettingsMenuOpen());
  for (int i = 0; i < 5; ++i) press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(game->Preferences().EdgeScroll);
  EXPECT_EQ(saved.Changes(&settings::LocalConfig::EdgeScroll), std::vector<bool>{true});
  EXPECT_NEAR(pannedInASecond(), 0, 1e-9) << "the open list holds the view";
  press(SDL_SCANCODE_ESCAPE);
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_FALSE(game->InGameMenuOpen());
  EXPECT_NEAR(pannedInASecond(), -v, 1e-3);
}

TEST_F(ViewControls, MiddleDragPansAndOpensNoMenu) {
  startInGame(wideWorld());
  const double x0 = game->Cam().OffsetX, y0 = game->Cam().OffsetY;
  rt.mouseMove(600, 300);
  rt.mouseButton(SDL_BUTTON_MIDDLE, true, 600, 300);
  step();
  rt.mouseMove(650, 320);
  step();
  rt.mouseButton(SDL_BUTTON_MIDDLE, false, 650, 320);
  step();
  EXPECT_DOUBLE_EQ(game->Cam().OffsetX - x0, 50);
  EXPECT_DOUBLE_EQ(game->Cam().OffsetY - y0, 20);
  EXPECT_FALSE(game->PickMenuOpen());
}

TEST_F(ViewControls, AClickOnTheMinimapShowsThatPointAndReachesNoWorld) {
  startInGame(wideWorld());
  const MinimapGeometry geo = *minimapGeometry(game->World().Tiles);
  const double ox = 1280 - geo.w - 10, oy = 720 - geo.h - 10;
  const auto onMinimap = [&](Hex h) {
    return std::pair{int(std::lround(ox + geo.X(miniRawX(h)))),
                     int(std::lround(oy + geo.Y(miniRawY(h))))};
  };
  const auto clickMinimap = [&](Hex h) {
    const auto [x, y] = onMinimap(h);
    click(x, y);
  };
  const auto centre = [&] { return game->Cam().HexAtPixel(640, 360); };

  press(SDL_SCANCODE_1);  // a kind chosen: a world click would place it
  for (Hex h : {Hex{2, -1}, Hex{-3, 3}, Hex{0, 3}, Hex{3, -3}}) {
    clickMinimap(h);
    EXPECT_EQ(centre(), h) << h.Q << "," << h.R;
  }
  // The dark border around the picture shows the map's nearest point.
  click(int(ox) - 3, int(std::lround(oy + geo.Y(miniRawY({0, 0})))));
  EXPECT_EQ(centre(), (Hex{-3, 0}));
  ASSERT_TRUE(sync(SDL_SCANCODE_P, "Pause"));
  EXPECT_EQ(count("PlaceBuilding"), 0);
  EXPECT_EQ(game->SelectedBuild(), 0) << "the choice stays";
  // Beside the minimap a click is the world's again.
  click(int(ox) - 20, int(oy) + 20);
  EXPECT_TRUE(common::testing::Eventually([&] { return count("PlaceBuilding") == 1; }));

  // Nor does it lay a road hex, or open the hex menu.
  press(SDL_SCANCODE_R);
  ASSERT_TRUE(game->RoadMode());
  clickMinimap({1, 1});
  EXPECT_TRUE(game->RoadPath().empty());
  EXPECT_EQ(centre(), (Hex{1, 1}));
  click(640, 400);
  EXPECT_EQ(game->RoadPath().size(), 1u) << "the world still takes its clicks";
  press(SDL_SCANCODE_R);
  const auto [mx, my] = onMinimap({0, 0});
  rt.mouseMove(mx, my);
  rt.mouseButton(SDL_BUTTON_RIGHT, true, mx, my);
  step();
  rt.mouseButton(SDL_BUTTON_RIGHT, false, mx, my);
  step();
  EXPECT_FALSE(game->PickMenuOpen());
}

}  // namespace
}  // namespace scene
