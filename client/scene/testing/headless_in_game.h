#pragma once
// For the drawing tests of the running game: the in-game screen over a world
// of the test's own on the headless GL context, in English, in a 1280 × 720
// window at an interface scale of 100 %, with no server behind it.

#include <memory>

#include "client/i18n/i18n.h"
#include "client/scene/in_game_screen.h"
#include "platform/testing/headless_fixture.h"

platform::EmbeddedFiles kolta_assets_scene_test_fonts();

namespace scene::testing {

class HeadlessInGame : public platform::testing::HeadlessTest {
 protected:
  // Opens the screen on `world` with the preferences given; call it from
  // SetUp after HeadlessTest::SetUp.
  void Open(const protocol::WorldSnapshot& world, settings::LocalConfig prefs = {}) {
    i18n::Set("en");
    prefs.UiScale = 100;
    ctx = std::make_unique<Context>(prefs, Launch{}, &assets);
    ctx->world.ApplySnapshot(world);
    ctx->SetWindow(1280, 720);
    view = std::make_unique<InGameScreen>(*ctx);
  }
  void TearDown() override {
    view.reset();
    ctx.reset();
    i18n::Set("de");
    HeadlessTest::TearDown();
  }

  platform::AssetStore assets{kolta_assets_scene_test_fonts()};
  std::unique_ptr<Context> ctx;
  std::unique_ptr<InGameScreen> view;
};

}  // namespace scene::testing
