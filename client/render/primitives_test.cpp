#include "client/render/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "client/render/hash.h"
#include "client/render/palette.h"
#include "client/render/testing/test_world.h"
#include "platform/testing/headless_fixture.h"
#include "platform/vector.h"

namespace render {
namespace {

TEST(Hashes, KnownValues) {
  EXPECT_EQ(hashHex({0, 0}), 0u);
  EXPECT_EQ(hashHex({1, 0}), 0x5ab250f8u);
  EXPECT_EQ(hashHex({-3, 5}), 0x465f6ee6u);  // negative coordinates wrap as 32-bit
  EXPECT_EQ(hashStr(""), 0x811c9dc5u);
  EXPECT_EQ(hashStr("b1"), 0x8c2c24bcu);
  EXPECT_EQ(jitter(0), 0.0f);
  EXPECT_FLOAT_EQ(jitter(12345), 0.7980194091796875f);
  for (uint32_t s : {1u, 77u, 0xffffffffu}) {
    EXPECT_GE(jitter(s), 0.0f);
    EXPECT_LT(jitter(s), 1.0f);
  }
}

TEST(Colours, VariationStaysSmallAndKeepsAlpha) {
  const platform::Color meadow{96, 168, 76, 255};
  for (int q = -20; q <= 20; ++q)
    for (int r = -20; r <= 20; r += 3) {
      const platform::Color v = varyColor(meadow, {q, r});
      // ±9.5 %, plus the one that truncation to a byte may take off.
      EXPECT_NEAR(v.r, 96, 96 * 0.095 + 1);
      EXPECT_NEAR(v.g, 168, 168 * 0.095 + 1);
      EXPECT_NEAR(v.b, 76, 76 * 0.095 + 1);
      EXPECT_EQ(v.a, 255);
    }
  // A full channel brightened stays full instead of wrapping.
  bool sawBright = false;
  for (int q = 0; q < 200 && !sawBright; ++q) {
    if (hashHex({q, 0}) % 256 < 200) continue;
    sawBright = true;
    EXPECT_EQ(varyColor({255, 255, 255, 255}, {q, 0}).g, 255);
  }
  EXPECT_TRUE(sawBright);
  EXPECT_EQ(scaleAlpha({200, 100, 50, 255}, 51), (platform::Color{40, 20, 10, 51}));
  EXPECT_EQ(lighter({200, 100, 50, 7}, 1.5), (platform::Color{255, 150, 75, 7}));
  EXPECT_EQ(darker({200, 100, 50, 7}, 0.5), (platform::Color{100, 50, 25, 7}));
}

TEST(Palettes, FallbacksAndOwners) {
  EXPECT_EQ(PlayerColor(6), (platform::Color{200, 200, 200, 255}));
  EXPECT_EQ(PlayerColor(-1), (platform::Color{200, 200, 200, 255}));
  EXPECT_EQ(TerrainColor(state::Ground::Other), (platform::Color{255, 0, 255, 255}));
  state::Game g;
  g.Players["p1"].Color = 1;
  EXPECT_EQ(ownerColor(g, "p1"), PlayerColor(1));
  EXPECT_EQ(ownerColor(g, "stranger"), (platform::Color{200, 200, 200, 255}));
}

TEST(Elevation, TableAndLift) {
  EXPECT_EQ(elevationOf(state::Ground::Water), 0);
  EXPECT_EQ(elevationOf(state::Ground::Meadow), 0.2);
  EXPECT_EQ(elevationOf(state::Ground::Other), 0.2);
  EXPECT_EQ(elevationOf(state::Ground::None), 0.2);
  EXPECT_EQ(elevationOf(state::Ground::HighMountains), 1.2);
  const state::Game g = testing::WorldOf({{{0, 0}, "Hills"}});
  EXPECT_DOUBLE_EQ(liftOf(g, {0, 0}, 50), 22);
  EXPECT_DOUBLE_EQ(liftOf(g, {9, 9}, 50), 10);  // off the map: flat land
}

class ShapesTest : public platform::testing::HeadlessTest {};

TEST_F(ShapesTest, DegenerateShapesDrawNothing) {
  platform::Image img = platform::Image::New(32, 32);
  fillPoly(img, {{1, 1}, {30, 30}}, {255, 0, 0, 255});
  drawShadow(img, 16, 16, 0, 5);
  drawShadow(img, 16, 16, 5, -1);
  for (uint8_t b : img.ReadPixels()) ASSERT_EQ(b, 0);
}

TEST_F(ShapesTest, ShadowFallsAwayFromTheSun) {
  platform::Image img = platform::Image::New(100, 100);
  drawShadow(img, 50, 50, 20, 20);
  const auto px = img.ReadPixels();
  // Centred at (57.7, 61.6): darker below-right of the anchor than above-left.
  EXPECT_GT(At(px, 100, 60, 62).a, 50);
  EXPECT_EQ(At(px, 100, 35, 35).a, 0);
}

TEST_F(ShapesTest, AFaceRimIsAStripAlongOneLiftedEdge) {
  // A hex of size 40 round (50, 60), lifted by 8: the rim along the edge
  // from corner 0 to corner 1 covers 3 pixels inward from that edge only.
  const auto cs = hexmap::Layout{40, 50, 60}.Corners({0, 0});
  platform::Image img = platform::Image::New(100, 120);
  fillFaceRim(img, cs, 8, 0, {255, 0, 0, 255});
  const auto px = img.ReadPixels();
  // The point `in` pixels from the middle of edge i towards the centre.
  auto alphaAt = [&](size_t i, double in) {
    const auto& a = cs[i];
    const auto& b = cs[(i + 1) % 6];
    const double mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
    const double len = std::hypot(50 - mx, 60 - my);
    return At(px, 100, int(mx + (50 - mx) * in / len), int(my - 8 + (60 - my) * in / len)).a;
  };
  EXPECT_EQ(alphaAt(0, 1.5), 255);
  EXPECT_EQ(alphaAt(0, 6), 0);
  EXPECT_EQ(alphaAt(3, 1.5), 0);
  EXPECT_EQ(alphaAt(1, 1.5), 0);
  EXPECT_EQ(At(px, 100, 50, 52).a, 0);  // the middle of the face
}

TEST_F(ShapesTest, DiscsAndRingsFromPicturesMatchTheirTessellatedShapes) {
  // Small sizes come from the pictures, larger ones are tessellated: both
  // must cover the same pixels in the colour as written, at any fraction of
  // a pixel and at any place.
  struct Case {
    double r, width;  // width 0: a disc
    double cx, cy;
  };
  const Case cases[] = {
      {1.2, 0, 20.3, 20.6}, {2.6, 0, 31.5, 30.5}, {5.1, 0, 30.25, 29.75},
      {7.9, 0, 32, 32},     {12, 0, 32, 32},  // tessellated
      {3.3, 2, 31.7, 32.2}, {9.1, 2, 32, 32},     {17.4, 3, 32.4, 31.6},
      {45, 3, 32, 32},   // tessellated
      {8, 1.3, 32, 32},  // an odd width: tessellated
  };
  const platform::Color c{200, 120, 40, 230};
  for (const Case& k : cases) {
    // Drawn in the middle of a 128-pixel square.
    const double cx = k.cx + 32, cy = k.cy + 32;
    platform::Image mine = platform::Image::New(128, 128), plain = platform::Image::New(128, 128);
    if (k.width == 0) {
      fillDisc(mine, cx, cy, k.r, c);
      platform::FillCircle(plain, float(cx), float(cy), float(k.r), c);
    } else {
      strokeRing(mine, cx, cy, k.r, k.width, c);
      platform::StrokeCircle(plain, float(cx), float(cy), float(k.r), float(k.width), c);
    }
    const auto a = mine.ReadPixels(), b = plain.ReadPixels();
    // Alpha differs by at most the blur of a rounded radius and of linear
    // filtering; the coverage of the whole shape stays the same.
    double sumA = 0, sumB = 0;
    int far = 0;
    for (size_t i = 3; i < a.size(); i += 4) {
      sumA += a[i], sumB += b[i];
      far += std::abs(int(a[i]) - int(b[i])) > 140;
    }
    EXPECT_NEAR(sumA, sumB, 0.08 * sumB + 300) << k.r << " " << k.width;
    EXPECT_EQ(far, 0) << k.r << " " << k.width;
    // Where the shape is solid the colour is the one written.
    const int x = int(k.width == 0 ? cx : cx + k.r), y = int(cy);
    if (k.r >= 2.6 && (k.width == 0 || k.width >= 2)) {
      const auto p = At(a, 128, x, y);
      EXPECT_NEAR(p.r, 200, 30) << k.r << " " << k.width;
      EXPECT_NEAR(p.g * 200, p.r * 120, 200 * 6) << k.r << " " << k.width;
      EXPECT_GT(p.a, 120) << k.r << " " << k.width;
    }
    if (k.width > 0) {
      EXPECT_EQ(At(a, 128, int(cx), int(cy)).a, 0) << "a ring is hollow: " << k.r;
    }
  }
}

}  // namespace
}  // namespace render
