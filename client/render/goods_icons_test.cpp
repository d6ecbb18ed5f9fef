#include "client/render/goods_icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/testing/headless_fixture.h"

namespace render {
namespace {

class GoodsIcons : public platform::testing::HeadlessTest {};

// Each good at size 40 around (50, 50): a point that only its own shape
// covers shows its table colour, and a point that the shape leaves free stays
// clear, so a good drawn with another good's shape is caught. Every good of
// the catalogue has a shape and a colour of its own.
TEST_F(GoodsIcons, EachGoodHasItsShapeInItsTableColour) {
  struct Case {
    std::string res;
    int fx, fy;  // filled with the good's colour
    int ex, ey;  // left empty by this shape
    int r, g, b;
  };
  const Case cases[] = {
      // The log: the bar's right end, and no end-grain ring there.
      {"Wood", 66, 50, 50, 35, 120, 80, 40},
      {"Planks", 66, 50, 50, 35, 205, 170, 110},
      // Names the catalogue does not know are the log in light grey.
      {"", 66, 50, 50, 35, 230, 230, 230},
      {"Unobtainium", 66, 50, 50, 35, 230, 230, 230},
      // The fish's tail sticks out right of its body; above it is water.
      {"Fish", 72, 50, 50, 35, 120, 170, 190},
      // The stone's apex is high in the middle; its lower left corner is not round.
      {"Stone", 50, 36, 31, 30, 150, 150, 156},
      // The ham hangs low and ends short of the lower right corner.
      {"Ham", 48, 66, 70, 70, 214, 138, 140},
      {"Meat", 36, 60, 72, 70, 196, 96, 96},  // the disc, not the bone
      {"Bread", 30, 52, 50, 30, 186, 130, 66},
      {"Flour", 50, 62, 32, 34, 238, 232, 214},
      // A stalk's foot stands low; between the stalks at the top is air.
      {"Grain", 50, 66, 44, 32, 220, 185, 80},
      // Ores and coal are lumps, the top one high in the middle, and no
      // log's corner.
      {"IronOre", 47, 47, 32, 32, 128, 92, 78},
      {"GoldOre", 47, 47, 32, 32, 150, 126, 80},
      {"Coal", 47, 47, 32, 32, 52, 52, 58},
      // The gem stands on its point; beside its top is air.
      {"Gems", 50, 58, 34, 34, 80, 190, 210},
      // An ingot is wide at its foot and narrow at its top.
      {"IronBar", 50, 55, 30, 42, 168, 172, 182},
      {"GoldBar", 50, 55, 30, 42, 232, 186, 58},
      // The hammer's head high on the right, the corner above the handle free.
      {"Tools", 57, 43, 30, 30, 150, 150, 160},
      // The ring's band on its left, its hole empty.
      {"Jewelry", 37, 54, 50, 56, 230, 190, 70},
  };
  for (const Case& c : cases) {
    platform::Image img = platform::Image::New(100, 100);
    drawCarried(img, 50, 50, 40, c.res);
    const auto px = img.ReadPixels();
    const auto f = At(px, 100, c.fx, c.fy);
    EXPECT_EQ(std::tuple(f.r, f.g, f.b, f.a), std::tuple(c.r, c.g, c.b, 255)) << c.res;
    EXPECT_EQ(At(px, 100, c.ex, c.ey).a, 0) << c.res;
  }
}

TEST_F(GoodsIcons, TheLogShowsItsEndGrainInTheOutlineColour) {
  platform::Image img = platform::Image::New(100, 100);
  DrawGoodIcon(img, "Wood", 50, 50, 40);
  const auto px = img.ReadPixels();
  // The ring around (36.4, 50) with radius 4.7: its left and right edge are dark,
  // its middle is wood.
  int darkest = 255;
  for (int x = 30; x <= 33; ++x) darkest = std::min(darkest, At(px, 100, x, 50).r);
  EXPECT_LT(darkest, 90);
  const auto middle = At(px, 100, 36, 50);
  EXPECT_EQ(std::tuple(middle.r, middle.g, middle.b), std::tuple(120, 80, 40));
}

}  // namespace
}  // namespace render
