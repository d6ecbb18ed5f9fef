/*
 * Checks the shared text, box and widget routines by drawing into small offscreen images, reading
 * the pixels back and comparing the box of changed pixels with worked-out coordinates. The
 * text-fitting tests draw nothing: they measure the results again with uiTextW, so their limits
 * follow the test fonts and not fixed pixel widths. The pixel tests first fill the image with an
 * opaque colour, because changed() tells background from drawing by it.
 */
#include "client/scene/ui.h"

#include <gtest/gtest.h>

#include "client/scene/in_game_widgets.h"
#include "platform/testing/headless_fixture.h"
#include "platform/utf8.h"

platform::EmbeddedFiles kolta_assets_scene_test_fonts();

namespace scene {
namespace {

class UiTest : public platform::testing::HeadlessTest {
 protected:
  // Must stay above fonts_, which takes its address: members are built in the order of declaration
  // and destroyed in reverse.
  platform::AssetStore assets_{kolta_assets_scene_test_fonts()};
  UiFonts fonts_{&assets_};
};

struct Box {
  // Inclusive corners, starting inside out so that the first pixel found sets all four. x1 still
  // at -1 means that nothing was drawn.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
// The box of pixels that differ from the background colour.
Box changed(const std::vector<uint8_t>& px, int w, uint8_t bgR) {
  Box b;
  for (size_t i = 0; i < px.size() / 4; ++i) {
    // Only red and alpha are compared, so a drawing has to differ from the background in red to be
    // seen.
    if (px[i * 4] == bgR && px[i * 4 + 3] == 255) continue;
    // Pixels run row by row: with w = 120, index 250 is x = 10, y = 2.
    const int x = int(i % w), y = int(i / w);
    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
    b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
  }
  return b;
}

TEST_F(UiTest, FacesAreCachedPerWeightAndSize) {
  auto a = fonts_.Face(true, 16), b = fonts_.Face(true, 16), c = fonts_.Face(false, 16);
  ASSERT_TRUE(a && c);
  // Equal handles show that the second request came from the cache.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(uiTextW(fonts_, "", false, 18), 0);
  EXPECT_GT(uiTextW(fonts_, "Spiel", true, 18), uiTextW(fonts_, "Spiel", false, 14));
  // Centred text of nothing draws nothing.
  platform::Image img = platform::Image::New(40, 20);
  // A new image reads back as all zeros, so one stray pixel of backing or glyph would show.
  uiTextCentered(fonts_, img, "", false, hudText, 20, 0, 18);
  for (uint8_t v : img.ReadPixels()) ASSERT_EQ(v, 0);
}

TEST_F(UiTest, BlockBackingCountsCharactersNotBytes) {
  platform::Image img = platform::Image::New(120, 80);
  img.Fill({200, 200, 200, 255});
  textBlock(img, 20, 20, {"ab", "Äbcde"});
  Box b = changed(img.ReadPixels(), 120, 200);
  // The backing reaches 6 pixels beyond the text on each side, so it starts at 20 − 6 = 14.
  // "Äbcde" has 5 characters but 6 bytes; counting bytes would make the box 48 wide instead of 42.
  EXPECT_EQ(b.x0, 14);
  EXPECT_EQ(b.x1 - b.x0 + 1, 42);  // 5 × 6 + 12
  EXPECT_EQ(b.y0, 14);
  EXPECT_EQ(b.y1 - b.y0 + 1, 2 * 16 + 12);
  EXPECT_EQ(runeLen("Äbcde"), 5);
}

TEST_F(UiTest, CenteredBlocksAndEmptyBlocks) {
  platform::Image img = platform::Image::New(800, 600);
  img.Fill({200, 200, 200, 255});
  // Comes before centerBlock on the same image, while the background is still untouched: an empty
  // list must not even leave its backing.
  textBlock(img, 10, 10, {});
  EXPECT_EQ(changed(img.ReadPixels(), 800, 200).x1, -1);
  centerBlock(img, {"one", "two", "three"}, 800, 600);
  Box b = changed(img.ReadPixels(), 800, 200);
  // Three lines of 16 are 48 high, so the text starts at 300 − 24 = 276 and the backing 6 above
  // it.
  EXPECT_EQ(b.y0, 276 - 6);
  EXPECT_EQ(b.x0, 400 - (5 * 6) / 2 - 6);  // "three" is the longest line
}

TEST_F(UiTest, ThumbnailsKeepTheirShapeCentredInTheirBox) {
  // Every byte is 255, an opaque white picture whose red channel stands out from the black
  // background.
  const std::vector<uint8_t> red(48 * 24 * 4, 255);
  const platform::Image wide = platform::Image::FromPixels(48, 24, red);
  struct Case {
    const platform::Image* picture;
    Box want;  // inclusive pixel box
  };
  // An image without a picture still has to mark its whole box, pixels 10 to 33 both ways.
  const platform::Image none;
  // Twice as wide as high: 24 × 12, centred vertically in the 24-pixel box.
  const Case cases[] = {{&wide, {10, 16, 33, 27}}, {&none, {10, 10, 33, 33}}};
  for (const Case& c : cases) {
    platform::Image dst = platform::Image::New(50, 50);
    dst.Fill({0, 0, 0, 255});
    drawThumb(dst, *c.picture, 10, 10, 24);
    const Box b = changed(dst.ReadPixels(), 50, 0);
    EXPECT_NEAR(b.x0, c.want.x0, 1);
    EXPECT_NEAR(b.y0, c.want.y0, 1);
    EXPECT_NEAR(b.x1, c.want.x1, 1);
    EXPECT_NEAR(b.y1, c.want.y1, 1);
  }
}

TEST_F(UiTest, AResourceChipIsAsWideAsItsMeasure) {
  platform::Image dst = platform::Image::New(200, 40);
  dst.Fill({0, 0, 0, 255});
  const double w = resChip(fonts_, dst, "Wood", 1234, 10, 10, 16, 14);
  // The width returned by drawing must equal the one measured without an image, so that a row laid
  // out by measure matches what is drawn.
  EXPECT_DOUBLE_EQ(w, resChipWidth(fonts_, 1234, 16, 14));
  const Box b = changed(dst.ReadPixels(), 200, 0);
  // x1 is inclusive, so one more gives the right edge; 10 is the chip's left.
  EXPECT_NEAR(b.x1 + 1 - 10, w, 3);  // the number ends where the width says
  EXPECT_GT(w, 16 + 4 + 3 * 6);      // four digits of at least 6 pixels
}

TEST_F(UiTest, FittedTextEndsInAnEllipsisAndNeverSplitsACharacter) {
  const std::string latin = "Wilhelmina von Hohenzollern-Sigmaringen";
  EXPECT_EQ(fitText(fonts_, "Bo", true, 15, 100), "Bo");  // fits: unchanged
  EXPECT_EQ(fitText(fonts_, "", true, 15, 0), "");
  for (const std::string& s : {latin, std::string("Жанна Дарк 李小龍 Ωμέγα Ölçü")}) {
    for (double maxW : {150.0, 60.0, 20.0}) {
      const std::string got = fitText(fonts_, s, false, 15, maxW);
      EXPECT_LE(uiTextW(fonts_, got, false, 15), maxW) << s << " " << maxW;
      // The ellipsis takes three bytes in UTF-8, and the substr calls below rely on at least that
      // many.
      ASSERT_GE(got.size(), 3u);
      EXPECT_EQ(got.substr(got.size() - 3), "…");
      const std::string kept = got.substr(0, got.size() - 3);
      EXPECT_EQ(s.compare(0, kept.size(), kept), 0) << got;  // a start of the name
      // A cut inside a multi-byte character would decode to the replacement character.
      EXPECT_EQ(platform::DecodeUTF8(kept).find(U'\uFFFD'), std::u32string::npos) << got;
      // The longest such start: one character more would not fit.
      if (kept.size() < s.size()) {
        size_t next = kept.size();
        while (next < s.size() && s[next] == ' ') ++next;  // spaces before a cut are dropped
        // Moves `next` past one whole character, whatever its length in bytes.
        platform::NextCodePoint(s, &next);
        EXPECT_GT(uiTextW(fonts_, s.substr(0, next) + "…", false, 15), maxW) << got;
      }
    }
  }
  // Too narrow even for the ellipsis: nothing.
  EXPECT_EQ(fitText(fonts_, latin, false, 15, 3), "");
}

TEST_F(UiTest, AFittedSizeIsTheLargestWholeStepThatFits) {
  const std::string s = "Yes, demolish";
  const double at18 = uiTextW(fonts_, s, true, 18);
  struct Case {
    double maxW, want;
  };
  // Half a pixel less than the width at 15 must drop to 14. A width of 1 fits no size and ends at
  // the default minimum, 11.
  const Case cases[] = {{at18, 18},
                        {at18 + 50, 18},
                        {uiTextW(fonts_, s, true, 15), 15},
                        {uiTextW(fonts_, s, true, 15) - 0.5, 14},
                        {1, 11}};
  for (const Case& c : cases) EXPECT_EQ(fitSize(fonts_, s, true, 18, c.maxW), c.want) << c.maxW;
}

TEST_F(UiTest, WrappedTextBreaksAtSpacesWithinTheWidth) {
  const std::string s = "Build: 1-9 / Q/E, click to place.   [R] roads  [X] demolish";
  const auto lines = wrapText(fonts_, s, false, 13, 160);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const std::string& l : lines) {
    EXPECT_LE(uiTextW(fonts_, l, false, 13), 160) << l;
    EXPECT_FALSE(l.empty() || l.front() == ' ' || l.back() == ' ') << "[" << l << "]";
    joined += l;
  }
  std::string compact = s;
  // Breaks drop spaces, so both sides are compared without them; this also proves that the words
  // keep their order.
  std::erase(compact, ' ');
  std::erase(joined, ' ');
  EXPECT_EQ(joined, compact);  // nothing lost
  // A word wider than the line stands alone.
  EXPECT_EQ(wrapText(fonts_, "a Donaudampfschifffahrt b", false, 13, 30),
            (std::vector<std::string>{"a", "Donaudampfschifffahrt", "b"}));
  // Spaces alone give no line at all, not one empty line.
  EXPECT_TRUE(wrapText(fonts_, "   ", false, 13, 30).empty());
}

}  // namespace
}  // namespace scene
