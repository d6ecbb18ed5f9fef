#include "client/scene/ui.h"

#include <gtest/gtest.h>

#include "platform/testing/headless_fixture.h"

platform::EmbeddedFiles kolta_assets_scene_test_fonts();

namespace scene {
namespace {

class UiTest : public platform::testing::HeadlessTest {
 protected:
  platform::AssetStore assets_{kolta_assets_scene_test_fonts()};
  UiFonts fonts_{&assets_};
};

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
// The box of pixels that differ from the background colour.
Box changed(const std::vector<uint8_t>& px, int w, uint8_t bgR) {
  Box b;
  for (size_t i = 0; i < px.size() / 4; ++i) {
    if (px[i * 4] == bgR && px[i * 4 + 3] == 255) continue;
    const int x = int(i % w), y = int(i / w);
    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
    b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
  }
  return b;
}

TEST_F(UiTest, FacesAreCachedPerWeightAndSize) {
  auto a = fonts_.Face(true, 16), b = fonts_.Face(true, 16), c = fonts_.Face(false, 16);
  ASSERT_TRUE(a && c);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(uiTextW(fonts_, "", false, 18), 0);
  EXPECT_GT(uiTextW(fonts_, "Spiel", true, 18), uiTextW(fonts_, "Spiel", false, 14));
  // Centred text of nothing draws nothing.
  platform::Image img = platform::Image::New(40, 20);
  uiTextCentered(fonts_, img, "", false, hudText, 20, 0, 18);
  for (uint8_t v : img.ReadPixels()) ASSERT_EQ(v, 0);
}

TEST_F(UiTest, BlockBackingCountsCharactersNotBytes) {
  platform::Image img = platform::Image::New(120, 80);
  img.Fill({200, 200, 200, 255});
  textBlock(img, 20, 20, {"ab", "Äbcde"});
  Box b = changed(img.ReadPixels(), 120, 200);
  EXPECT_EQ(b.x0, 14);
  EXPECT_EQ(b.x1 - b.x0 + 1, 42);  // 5 × 6 + 12
  EXPECT_EQ(b.y0, 14);
  EXPECT_EQ(b.y1 - b.y0 + 1, 2 * 16 + 12);
  EXPECT_EQ(runeLen("Äbcde"), 5);
}

TEST_F(UiTest, CenteredBlocksAndEmptyBlocks) {
  platform::Image img = platform::Image::New(800, 600);
  img.Fill({200, 200, 200, 255});
  textBlock(img, 10, 10, {});
  EXPECT_EQ(changed(img.ReadPixels(), 800, 200).x1, -1);
  centerBlock(img, {"one", "two", "three"}, 800, 600);
  Box b = changed(img.ReadPixels(), 800, 200);
  EXPECT_EQ(b.y0, 276 - 6);
  EXPECT_EQ(b.x0, 400 - (5 * 6) / 2 - 6);  // "three" is the longest line
}

}  // namespace
}  // namespace scene
