// The interface scale: the player's choice, the display's density, and the
// cap that keeps the tallest panel on the screen.

#include "client/scene/ui_scale.h"

#include <gtest/gtest.h>

namespace scene {
namespace {

// Covers both halves of UiScaleFor: first the wish from percent or dpi, then the cap by window
// size. The height cap depends on UiMinHeight, so the table computes it from `tall` instead of a
// fixed number.
TEST(UiScale, ChoiceOrDensityCappedSoThatEveryPanelFits) {
  const int tall = UiMinHeight();
  ASSERT_GT(tall, 556) << "the build panel is taller than the trading post panel";
  struct Case {
    const char* name;
    int percent;
    double dpi;
    int w, h;
    double scale;
  };
  // 130 dpi gives 130 / 96 × 4 = 5.42, rounded to 5 quarters, hence 1.25. The 1024 × 600 row holds
  // only while `tall` is at least 600, as 600 / tall would otherwise exceed 1.
  const Case cases[] = {
      {"automatic on an ordinary display", 0, 96, 1280, 800, 1.0},
      {"automatic, no density known", 0, 0, 3840, 2160, 1.0},
      {"automatic at 144 dpi", 0, 144, 3840, 2160, 1.5},
      {"automatic rounds to quarters", 0, 130, 3840, 2160, 1.25},
      {"automatic at most twice", 0, 400, 3840, 2160, 2.0},
      {"chosen over the density", 175, 96, 3840, 2160, 1.75},
      {"chosen but capped by the height", 200, 96, 1920, 2 * tall - 100, (2.0 * tall - 100) / tall},
      {"chosen but capped by the width", 200, 96, 1200, 2160, 1200.0 / kUiMinWidth},
      {"a small window stays at 100 %", 150, 192, 1024, 600, 1.0},
      {"a choice out of range is automatic", 250, 96, 3840, 2160, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(UiScaleFor(c.percent, c.dpi, c.w, c.h), c.scale) << c.name;
}

TEST(UiScale, TheSettingsStepsRunRoundThroughAutomatic) {
  int p = 0;
  std::vector<int> seen;
  // Each result is the next input; the seventh call shows the wrap.
  for (int i = 0; i < 7; ++i) seen.push_back(p = NextUiScale(p));
  EXPECT_EQ(seen, (std::vector<int>{100, 125, 150, 175, 200, 0, 100}));
}

}  // namespace
}  // namespace scene
