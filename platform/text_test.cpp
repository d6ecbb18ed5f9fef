#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/asset_store.h"
#include "platform/debug_font.h"
#include "platform/gl_device.h"
#include "platform/testing/headless_fixture.h"
#include "platform/vector.h"

extern platform::EmbeddedFiles kolta_assets_platform();

namespace platform {
namespace {

using TextTest = testing::HeadlessTest;

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box inkBox(const std::vector<uint8_t>& px, int w) {
  Box b;
  for (size_t i = 0; i < px.size() / 4; ++i) {
    if (px[i * 4 + 3] < 128) continue;
    const int x = int(i % w), y = int(i / w);
    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
    b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
  }
  return b;
}

FontData monoFont() {
  AssetStore store(kolta_assets_platform());
  auto bytes = store.Read("fonts/DejaVuSansMono.ttf");
  EXPECT_TRUE(bytes);
  auto font = FontData::Parse(*bytes);
  EXPECT_TRUE(font);
  return *font;
}

TEST_F(TextTest, FacesDrawAndMeasureAtAnySize) {
  FontData font = monoFont();
  auto small = Face::New(font, 14), large = Face::New(font, 31.5);
  ASSERT_TRUE(small && large);
  EXPECT_EQ((*small)->Advance(""), 0);
  const double w = (*small)->Advance("Hallo");
  EXPECT_NEAR(w, 5 * (*small)->Advance("H"), 0.01);  // monospaced
  EXPECT_GT((*large)->Advance("Hallo"), 2 * w);
  EXPECT_EQ((*small)->Advance("ab\nabcd"), (*small)->Advance("abcd"));

  Image dst = Image::New(200, 60);
  TextOptions o;
  o.geom.Translate(10, 5);
  o.colorScale = ColorScale::FromColor({255, 0, 0, 255});
  (*large)->Draw(dst, "Hxy", o);
  auto px = dst.ReadPixels();
  Box b = inkBox(px, 200);
  // (10, 5) is the top of the line box: ink starts just right of and below it.
  EXPECT_GE(b.x0, 10);
  EXPECT_LE(b.x0, 14);
  EXPECT_GT(b.y0, 5);
  EXPECT_LE(b.x1, 10 + int((*large)->Advance("Hxy")) + 1);
  EXPECT_LE(b.y1, 5 + int((*large)->LineHeight()) + 1);
}

TEST(FontData, GarbageIsAnErrorValue) {
  const unsigned char junk[] = {0, 1, 0, 0, 9, 9, 9};
  auto f = FontData::Parse(junk);
  ASSERT_FALSE(f);
  EXPECT_NE(f.error().message.find("font does not parse"), std::string::npos);
  EXPECT_FALSE(Face::New(FontData{}, 12));
}

TEST_F(TextTest, DebugFontHasSixPixelCellsAndSixteenPixelLines) {
  Image dst = Image::New(64, 40);
  DebugPrint(dst, "MM\nÄ", 2, 3);
  auto px = dst.ReadPixels();
  Box b = inkBox(px, 64);
  EXPECT_GE(b.x0, 2);
  EXPECT_LT(b.x1, 2 + 12);  // two cells
  EXPECT_GE(b.y0, 3);
  EXPECT_GT(b.y1, 3 + 16);  // the second line
  EXPECT_LT(b.y1, 3 + 32);

  // German letters have glyphs of their own; other scripts get the same box.
  auto cell = [&](std::string_view s) {
    Image img = Image::New(6, 16);
    DebugPrint(img, s, 0, 0);
    return img.ReadPixels();
  };
  EXPECT_NE(cell("Ä"), cell("A"));
  EXPECT_NE(cell("ß"), cell("\u0416"));
  // So do the marks of the interface texts ("Holzfäller · Wiese", "—", "…").
  for (const char* mark : {"·", "—", "–", "…"}) EXPECT_NE(cell(mark), cell("\u0416")) << mark;
  EXPECT_EQ(cell("\u0416"), cell("\u4E2D"));
  EXPECT_NE(inkBox(cell("\u0416"), 6).x1, -1);
}

TEST(AssetStore, ReadsEmbeddedFilesByPathAndReportsMissingOnes) {
  AssetStore store(kolta_assets_platform());
  auto ttf = store.Read("fonts/DejaVuSansMono.ttf");
  ASSERT_TRUE(ttf);
  EXPECT_GT(ttf->size(), 100000u);
  EXPECT_EQ((*ttf)[0], 0);  // TrueType files start with version 0x00010000
  EXPECT_EQ((*ttf)[1], 1);
  auto missing = store.Read("fonts/missing.ttf");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "asset not found: fonts/missing.ttf");
  EXPECT_EQ(store.List("fonts/"), std::vector<std::string>{"fonts/DejaVuSansMono.ttf"});
}

// Glyphs keep to pages of their own. Here pictures have filled the first page
// to 12 rows above its bottom: among them, the short glyphs would still fit
// on that page and the tall ones would go to a second, so text drawn between
// shapes would switch pages, and draw calls, at nearly every glyph.
TEST_F(TextTest, TextBetweenShapesIsOneDrawCallWhateverThePicturesTookUp) {
  std::vector<uint8_t> big(size_t(1000) * 1000 * 4, 255);
  std::vector<Image> pictures;
  // Two shelves of two, 1002 rows each with their borders, below the page's
  // 5-row white block; then one of 27 rows: 2036 of 2048 rows are taken.
  for (int i = 0; i < 4; ++i) pictures.push_back(Image::FromPixels(1000, 1000, big, true));
  pictures.push_back(Image::FromPixels(1000, 25, big, true));
  auto face = Face::New(monoFont(), 15);
  ASSERT_TRUE(face);
  Image dst = Image::New(900, 200);
  const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  TextOptions o;
  (*face)->Draw(dst, text, o);  // the glyphs are made here
  detail::Dev().Flush();
  const int before = detail::Dev().Stats().drawCalls;
  for (int i = 0; i < 6; ++i) {
    FillRect(dst, 0, float(20 * i), 900, 18, {20, 20, 30, 200});
    TextOptions line;
    line.geom.Translate(4, 20 * i);
    (*face)->Draw(dst, text, line);
  }
  detail::Dev().Flush();
  EXPECT_EQ(detail::Dev().Stats().drawCalls - before, 1);
}

}  // namespace
}  // namespace platform
