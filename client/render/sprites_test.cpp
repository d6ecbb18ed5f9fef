#include "client/render/sprites.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/render/testing/sprites_fixture.h"

namespace render {
namespace {

using SpritesTest = testing::SpritesFixture;

TEST_F(SpritesTest, LookupTables) {
  EXPECT_FALSE(sprites_.TerrainTile(state::Ground::Field, {3, 4}).Valid());
  EXPECT_FALSE(sprites_.TerrainTile(state::Ground::Water, {0, 0}).Valid());
  const platform::Image grass = sprites_.TerrainTile(state::Ground::Meadow, {0, 0});
  ASSERT_TRUE(grass.Valid());
  EXPECT_EQ(grass.Width(), 120);
  EXPECT_EQ(grass.Height(), 140);
  for (int q = -5; q < 5; ++q)  // one variant: the same texture everywhere
    EXPECT_EQ(&sprites_.TerrainTile(state::Ground::Meadow, {q, 2 * q}).region(), &grass.region());
  EXPECT_TRUE(sprites_.BuildingObject("Headquarters").Valid());
  EXPECT_EQ(&sprites_.BuildingObject("Schloss").region(),
            &sprites_.BuildingObject("Headquarters").region());
  EXPECT_TRUE(sprites_.BuildingObject("Farm").Valid());
  EXPECT_FALSE(sprites_.NormalForBuilding("Farm").Valid());
  // The castle's industry has pictures of its own, each relit.
  std::set<const void*> own;
  for (const char* kind : {"Mine", "Smelter", "Blacksmith", "Goldsmith"}) {
    EXPECT_TRUE(sprites_.BuildingObject(kind).Valid()) << kind;
    EXPECT_TRUE(sprites_.NormalForBuilding(kind).Valid()) << kind;
    own.insert(&sprites_.BuildingObject(kind).region());
  }
  EXPECT_EQ(own.size(), 4u);
  // As shown: the relit copy of a kind with a normal map, the picture itself
  // of one without; the same size either way.
  const platform::Image mine = sprites_.BuildingAsShown("Mine");
  EXPECT_NE(&mine.region(), &sprites_.BuildingObject("Mine").region());
  EXPECT_EQ(mine.Width(), sprites_.BuildingObject("Mine").Width());
  EXPECT_EQ(mine.Height(), sprites_.BuildingObject("Mine").Height());
  EXPECT_EQ(&sprites_.BuildingAsShown("Farm").region(), &sprites_.BuildingObject("Farm").region());
  EXPECT_FALSE(sprites_.BuildingAsShown("Bridge").Valid());
  EXPECT_FALSE(sprites_.BuildingObject("Bridge").Valid());
  EXPECT_FALSE(sprites_.NormalForBuilding("Bridge").Valid());
  EXPECT_TRUE(sprites_.NormalForBuilding("LumberjackHut").Valid());
  EXPECT_TRUE(sprites_.Object("tree3d").Valid());
  EXPECT_TRUE(sprites_.NormalObject("tree3d").Valid());
  EXPECT_FALSE(sprites_.NormalObject("cactus1").Valid());
}

TEST_F(SpritesTest, SettlersKeepTheirFigureAndSpreadOverAllSix) {
  ASSERT_EQ(sprites_.SettlerVariants(), 6u);
  std::set<const void*> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = "s" + std::to_string(i);
    const void* a = &sprites_.SettlerFor(id).region();
    EXPECT_EQ(a, &sprites_.SettlerFor(id).region());
    seen.insert(a);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(SpritesTest, LitHeadquartersCoversItsScaledWidth) {
  platform::Image hq = sprites_.BuildingObject("Headquarters");
  ASSERT_EQ(hq.Width(), 250);
  ASSERT_EQ(hq.Height(), 279);
  platform::Image dst = platform::Image::New(200, 100);
  ASSERT_TRUE(
      sprites_.drawLitSprite(dst, hq, sprites_.NormalForBuilding("Headquarters"), 100, 80, 60));
  auto px = dst.ReadPixels();
  int x0 = 1000, x1 = -1, y0 = 1000, y1 = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (px[(size_t(y) * 200 + x) * 4 + 3] > 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  // cx ± 26.88 and baseY − 60 … baseY; the picture's transparent margin may
  // leave the outermost pixel column or row empty.
  EXPECT_GE(x0, 73);
  EXPECT_LE(x0, 75);
  EXPECT_GE(x1, 125);
  EXPECT_LE(x1, 126);
  EXPECT_GE(y0, 20);
  EXPECT_LE(y1, 79);
  EXPECT_GE(y1, 78);
  // Without a normal map nothing is drawn and the caller falls back.
  EXPECT_FALSE(sprites_.drawLitSprite(dst, hq, platform::Image(), 100, 80, 60));
}

TEST_F(SpritesTest, TransparentPixelsStayTransparentWhateverTheNormalSays) {
  // Left half transparent, right half opaque grey; the normal map faces the
  // light. Four pixels wide, so that the middle of each half lies between
  // two pixels of its own kind whatever the filtering.
  const uint8_t albedo[] = {0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 100, 255, 100, 100, 100, 255};
  const uint8_t normal[] = {95, 233, 198, 255, 95, 233, 198, 255,
                            95, 233, 198, 255, 95, 233, 198, 255};
  platform::Image a = platform::Image::FromPixels(4, 1, albedo, true);
  platform::Image n = platform::Image::FromPixels(4, 1, normal, true);
  platform::Image dst = platform::Image::New(40, 10);
  ASSERT_TRUE(sprites_.drawLitSprite(dst, a, n, 20, 10, 10));
  auto px = dst.ReadPixels();
  // The 4 × 1 picture is drawn 40 × 10 from x = 0.
  EXPECT_EQ(px[(5 * 40 + 9) * 4 + 3], 0);          // the middle of the transparent half
  EXPECT_GT(px[(5 * 40 + 29) * 4 + 0], 100 + 20);  // the opaque half, brightened toward the sun
}

TEST_F(SpritesTest, BrokenPicturesAreAbsent) {
  static const unsigned char junk[] = {0x89, 'P', 'N', 'G', 0, 0};
  static const platform::EmbeddedFile files[] = {{"objects/hq.png", junk, junk + sizeof junk}};
  platform::AssetStore broken;
  broken.Mount(kolta_assets_render_test_art());
  broken.Mount({files, 1});
  ::testing::internal::CaptureStderr();
  Sprites s = GenerateSprites(broken);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(s.BuildingObject("Headquarters").Valid());
  EXPECT_FALSE(s.BuildingObject("Schloss").Valid());
  EXPECT_TRUE(s.NormalForBuilding("Headquarters").Valid());
  EXPECT_NE(log.find("sprites: decode objects/hq.png: "), std::string::npos);
  EXPECT_EQ(log.find("sprites: decode"), log.rfind("sprites: decode"));  // once
  EXPECT_FALSE(loadImage(broken, "objects/nothing.png"));
}

}  // namespace
}  // namespace render
