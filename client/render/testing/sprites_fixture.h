#pragma once
// A headless GL fixture with the built-in art loaded into a sprite store.

#include "client/render/sprites.h"
#include "platform/asset_store.h"
#include "platform/testing/headless_fixture.h"

platform::EmbeddedFiles kolta_assets_render_test_art();

namespace render::testing {

class SpritesFixture : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    assets_.Mount(kolta_assets_render_test_art());
    sprites_ = GenerateSprites(assets_);
  }
  platform::AssetStore assets_;
  Sprites sprites_;
};

}  // namespace render::testing
