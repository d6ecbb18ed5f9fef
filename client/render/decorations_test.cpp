#include "client/render/decorations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/render/atmosphere.h"
#include "client/render/hash.h"
#include "client/render/primitives.h"
#include "client/render/testing/plain_art.h"
#include "client/render/testing/test_world.h"
#include "platform/testing/headless_fixture.h"

namespace render {
namespace {

using testing::CameraAt;
using testing::WorldOf;

constexpr platform::Color kTreeArt{20, 200, 120, 255};
constexpr platform::Color kCactusArt{200, 30, 200, 255};

template <typename Pixel>
bool Near(Pixel p, platform::Color c, int tol = 3) {
  return std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol &&
         std::abs(p.a - c.a) <= tol;
}

// Sets the game clock, which drives night and rain, to t seconds.
void SetGameTime(state::Game& g, double t) {
  protocol::StateDelta d;
  d.Tick = int64_t(t * g.TickHz);
  g.ApplyDelta(d);
}

// A hex of the terrain at (0, 0) with `forest` of its neighbours forest and
// the others meadow.
state::Game Surrounded(const char* terrain, int forest) {
  state::Game g = WorldOf({{{0, 0}, terrain}});
  for (int i = 0; i < 6; ++i)
    g.SetTile(acrossEdge({0, 0}, i), types::Terrain{i < forest ? "Forest" : "Meadow"});
  return g;
}

// The first hex along the q axis whose hash passes `pick`.
hexmap::Hex HexWhere(bool (*pick)(uint32_t)) {
  for (int q = 0;; ++q)
    if (pick(hashHex({q, 0}))) return {q, 0};
}

// Tree pictures are plain 32 × 64 blocks, so a tree-coloured pixel is a tree.
class DecorationsTest : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Storms would lay puddles on the meadows of tests about other things.
    fx_.Weather = false;
    art_.Add("objects/tree3d.png", 32, 64, kTreeArt);
    art_.Add("objects/cactus1.png", 16, 32, kCactusArt);
    sprites_ = art_.Store();
  }
  std::vector<uint8_t> Draw(const state::Game& g, const Camera& cam, hexmap::Hex h) {
    platform::Image img = platform::Image::New(cam.ScreenW, cam.ScreenH);
    drawDecoration(WorldFrame(img, g, cam, sprites_, fx_), h, g.GroundAt(h));
    return img.ReadPixels();
  }

  static int Count(const std::vector<uint8_t>& px, platform::Color c, int tol = 3) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      n += std::abs(px[i] - c.r) <= tol && std::abs(px[i + 1] - c.g) <= tol &&
           std::abs(px[i + 2] - c.b) <= tol && std::abs(px[i + 3] - c.a) <= tol;
    return n;
  }
  static int Opaque(const std::vector<uint8_t>& px) {
    int n = 0;
    for (size_t i = 3; i < px.size(); i += 4) n += px[i] > 0;
    return n;
  }

  testing::PlainArt art_;
  Sprites sprites_;
  Effects fx_;
};

TEST_F(DecorationsTest, TreeCountsFollowTheServerCountAndTheForestAround) {
  struct Case {
    int trees, forest;
    double hs;
    bool reduced;
    int want;
  };
  const Case cases[] = {
      {0, 6, 40, false, 1},  // bare, deep inside the forest
      {0, 4, 40, false, 1},  {0, 3, 40, false, 0},  {12, 0, 40, false, 3},  // dense, standing alone
      {1, 1, 40, false, 0},  // one tree at the very edge is not shown
      {1, 2, 40, false, 1},  {3, 2, 40, false, 1},  {4, 2, 40, false, 2},
      {8, 3, 40, false, 3},  {11, 5, 40, false, 4}, {40, 6, 40, false, 4},  // never more than four
      {12, 6, 30, false, 2},                                                // small: two at most
      {12, 6, 40, true, 2},   // reduced detail: two at most
      {12, 6, 15, false, 1},  // tiny: one at most
      {0, 6, 15, false, 1},  {-3, 6, 40, false, 1},
  };
  platform::Image none;
  for (const Case& c : cases) {
    fx_.ReducedDetail = c.reduced;
    state::Game g = Surrounded("Forest", c.forest);
    g.Trees[{0, 0}] = c.trees;
    const Camera cam = CameraAt(c.hs);
    const WorldFrame f(none, g, cam, sprites_, fx_);
    EXPECT_EQ(forestNeighbors(f, {0, 0}), c.forest);
    EXPECT_EQ(treesShown(f, {0, 0}), c.want)
        << c.trees << " trees, " << c.forest << " forest around, hex size " << c.hs
        << (c.reduced ? ", reduced" : "");
  }
}

TEST_F(DecorationsTest, ABareForestHexInsideTheForestShowsItsFirstTree) {
  const double hs = 40;
  const Camera cam = CameraAt(hs, 300, 300);
  fx_.ReducedDetail = true;  // no sway and no leaf: the tree stands upright
  state::Game inside = Surrounded("Forest", 6);
  const auto px = Draw(inside, cam, {0, 0});
  const uint32_t s = hashHex({0, 0}) * 0x9e3779b1u;
  const double x = 150 + (jitter(s) - 0.5) * 0.72 * hs;
  const double foot = 150 - 0.2 * hs + (jitter(7 * s + 1) - 0.5) * 0.6 * hs;
  const double th = (1.15 + 0.55 * jitter(13 * s + 2)) * hs;
  EXPECT_TRUE(Near(At(px, 300, int(x), int(foot - th / 2)), kTreeArt));
  EXPECT_TRUE(Near(At(px, 300, int(x), int(foot - 0.05 * th)), kTreeArt));
  EXPECT_EQ(At(px, 300, int(x), int(foot + 3)).a, 0);  // the tree stands on its foot
  // One tree of half its height in width: about th × th / 2 pixels.
  EXPECT_NEAR(Count(px, kTreeArt, 40), th * th / 2, th * 2.5);

  EXPECT_EQ(Opaque(Draw(Surrounded("Forest", 3), cam, {0, 0})), 0);
  // Trees need their picture.
  Sprites bare;
  platform::Image img = platform::Image::New(300, 300);
  drawDecoration(WorldFrame(img, inside, cam, bare, fx_), {0, 0}, state::Ground::Forest);
  EXPECT_EQ(Opaque(img.ReadPixels()), 0);
}

TEST_F(DecorationsTest, TreesSwayAndLeavesFallOnlyWithFullDetail) {
  // Four trees on a hex without a leaf (hash not divisible by three).
  const hexmap::Hex trees = HexWhere([](uint32_t m) { return m % 3 != 0; });
  state::Game g = WorldOf({{trees, "Forest"}});
  for (int i = 0; i < 6; ++i) g.SetTile(acrossEdge(trees, i), types::Terrain{"Forest"});
  g.Trees[trees] = 12;
  // A bare hex at the forest's edge with a leaf: nothing else moves there.
  const hexmap::Hex leafy = HexWhere([](uint32_t m) { return m % 3 == 0; });
  g.SetTile(leafy, types::Terrain{"Forest"});
  const double hs = 80;
  auto at = [&](hexmap::Hex h, double t) {
    Camera cam = CameraAt(hs, 400, 400);
    cam.OffsetX = 200 - cam.Layout().ToPixel(h).X;
    g.AnimTime = t;
    return Draw(g, cam, h);
  };
  EXPECT_EQ(at(trees, 10), at(trees, 10));  // the same hex looks the same every time
  EXPECT_NE(at(trees, 10), at(trees, 11.3));
  // The leaf in its colour, at a time in the middle of its fall when it is
  // fully opaque.
  const uint32_t m = hashHex(leafy);
  const platform::Color leaf{uint8_t(132 + m % 70), 168, 64, 190};
  double mid = 10;
  while (std::fmod(0.12 * mid + (m % 89) / 89.0, 1.0) < 0.5) mid += 0.1;
  EXPECT_GT(Count(at(leafy, mid), leaf, 2), 0);
  EXPECT_NE(at(leafy, mid), at(leafy, mid + 1));

  fx_.ReducedDetail = true;
  EXPECT_EQ(at(trees, 10), at(trees, 11.3));
  EXPECT_EQ(Opaque(at(leafy, mid)), 0);
}

TEST_F(DecorationsTest, AFelledTreeFallsForEightTenthsOfASecond) {
  fx_.ReducedDetail = true;                 // only the falling tree moves
  state::Game g = Surrounded("Forest", 0);  // no standing tree
  g.Fells[{0, 0}] = 20;
  const double hs = 40;
  const Camera cam = CameraAt(hs, 300, 300);
  auto at = [&](double t) {
    g.AnimTime = t;
    return Draw(g, cam, {0, 0});
  };
  EXPECT_EQ(Opaque(at(19.95)), 0);  // not before the felling
  EXPECT_EQ(Opaque(at(20.8)), 0);   // gone once it lies
  EXPECT_EQ(Opaque(at(25)), 0);
  // Just felled it still stands, at full strength, a little right of the centre.
  const double foot = 150 - 0.2 * hs + 0.12 * hs + 0.14 * 1.4 * hs;
  const auto start = at(20);
  EXPECT_TRUE(Near(At(start, 300, int(150 + 0.1 * hs), int(foot - 0.7 * hs)), kTreeArt));
  // Halfway it leans right and is faded to 70 %.
  const auto half = at(20.4);
  const double ang = 0.75;
  const auto p = At(half, 300, int(150 + 0.1 * hs + std::sin(ang) * 0.7 * hs),
                    int(foot - std::cos(ang) * 0.7 * hs));
  EXPECT_TRUE(Near(p, {14, 140, 84, 178}, 4)) << p.r << " " << p.g << " " << p.b << " " << p.a;
  EXPECT_EQ(At(half, 300, int(150 + 0.1 * hs), int(foot - 1.2 * hs)).a, 0);
}

TEST_F(DecorationsTest, MeadowsGrowGrassOrFlowersByTheirHash) {
  const platform::Color grass[] = {{86, 150, 70, 255}, {104, 164, 84, 255}};
  const platform::Color petals[] = {{235, 90, 90, 255},
                                    {240, 210, 80, 255},
                                    {235, 140, 205, 255},
                                    {160, 130, 235, 255},
                                    {245, 245, 245, 255}};
  struct Case {
    const char* what;
    bool (*pick)(uint32_t);
    bool grass, flowers;
  };
  const Case cases[] = {
      {"m mod 3 = 1", [](uint32_t m) { return m % 3 == 1; }, true, false},
      {"m mod 3 = 2", [](uint32_t m) { return m % 3 == 2; }, true, false},
      {"m mod 6 = 0", [](uint32_t m) { return m % 6 == 0; }, false, true},
      {"m mod 6 = 3", [](uint32_t m) { return m % 6 == 3; }, false, false},
  };
  const Camera base = CameraAt(60, 300, 300);
  for (const Case& c : cases) {
    const hexmap::Hex h = HexWhere(c.pick);
    Camera cam = base;
    cam.OffsetX = 150 - base.Layout().ToPixel(h).X;
    state::Game g = WorldOf({{h, "Meadow"}});
    SetGameTime(g, 150);  // noon: no fireflies
    const auto px = Draw(g, cam, h);
    int grassPx = 0, petalPx = 0;
    for (const auto& col : grass) grassPx += Count(px, col);
    for (const auto& col : petals) petalPx += Count(px, col);
    EXPECT_EQ(grassPx > 0, c.grass) << c.what;
    EXPECT_EQ(petalPx > 0, c.flowers) << c.what;
    if (!c.grass && !c.flowers) {
      EXPECT_EQ(Opaque(px), 0) << c.what;
    }
    fx_.ReducedDetail = true;
    EXPECT_EQ(Opaque(Draw(g, cam, h)), 0) << c.what << ", reduced";
    fx_.ReducedDetail = false;
  }
}

TEST_F(DecorationsTest, FirefliesNeedTheNightAndPuddlesTheRain) {
  // A meadow hex with fireflies (m mod 4 = 0), a puddle (m mod 5 = 0) and a
  // flower rather than grass (m mod 6 = 0).
  const hexmap::Hex h = HexWhere([](uint32_t m) { return m % 60 == 0; });
  state::Game g = WorldOf({{h, "Meadow"}});
  const double hs = 60;
  Camera cam = CameraAt(hs, 300, 300);
  cam.OffsetX = 150 - cam.Layout().ToPixel(h).X;
  // Firefly pixels: bright yellow-green, a colour no plant and no glow has.
  auto fireflies = [&](const std::vector<uint8_t>& px) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      n += px[i] >= 200 && px[i + 1] >= 240 && px[i + 2] < 200 && px[i + 3] > 60;
    return n;
  };
  g.AnimTime = 3;
  SetGameTime(g, 0);  // midnight, and dry with the weather off
  EXPECT_GT(fireflies(Draw(g, cam, h)), 0);
  SetGameTime(g, 150);  // noon
  EXPECT_EQ(fireflies(Draw(g, cam, h)), 0);
  SetGameTime(g, 300 + 80);  // less than a quarter dark is not night enough
  EXPECT_EQ(fireflies(Draw(g, cam, h)), 0);
  fx_.ReducedDetail = true;
  SetGameTime(g, 600);
  EXPECT_EQ(fireflies(Draw(g, cam, h)), 0);
  fx_.ReducedDetail = false;

  // After a storm, by day, the puddle lies where the hash puts it, in its
  // colour as written at the strength of the wetness.
  fx_.Weather = true;
  double t = 1000;
  while (Wetness(t, true) < 0.6 || Nightness(t) > 0.2) t += 1;
  SetGameTime(g, t);
  const uint32_t m = hashHex(h);
  const double cy = cam.Layout().ToPixel(h).Y - 0.2 * hs;
  const double x = 150 + (jitter(53 * m + 9) - 0.5) * 0.6 * hs;
  const double y = cy + (jitter(29 * m + 4) - 0.3) * 0.4 * hs;
  const auto px = Draw(g, cam, h);
  const auto puddle = At(px, 300, int(x + 0.18 * hs), int(y));
  EXPECT_NEAR(puddle.a, int(95 * Wetness(t, true)), 3);
  EXPECT_NEAR(puddle.b, 214, 4);
  EXPECT_EQ(fireflies(px), 0);
  fx_.Weather = false;
  EXPECT_EQ(At(Draw(g, cam, h), 300, int(x + 0.18 * hs), int(y)).a, 0);
}

TEST_F(DecorationsTest, FieldsShowGrainInItsColoursAndDesertsTheirCactus) {
  const double hs = 60;
  const Camera cam = CameraAt(hs, 300, 300);
  state::Game g = WorldOf({{{0, 0}, "Field"}});
  const double cy = 150 - 0.2 * hs;
  // The first ear of the first row, and the stalk below it.
  const auto px = Draw(g, cam, {0, 0});
  EXPECT_TRUE(Near(At(px, 300, int(150 - 0.5 * hs), int(cy - 0.52 * hs)), {235, 205, 95, 255}));
  const auto stalk = At(px, 300, int(150 - 0.5 * hs), int(cy - 0.4 * hs));
  ASSERT_GT(stalk.a, 100);
  EXPECT_NEAR(stalk.r * 255 / stalk.a, 210, 6);
  EXPECT_NEAR(stalk.g * 255 / stalk.a, 180, 6);
  EXPECT_NEAR(stalk.b * 255 / stalk.a, 70, 6);
  // The fourth row is there up close and not when small.
  auto row3 = [](double size) {
    return std::pair{int(150 - 0.42 * size), int(150 - 0.2 * size + 0.08 * size)};
  };
  EXPECT_TRUE(Near(At(px, 300, row3(hs).first, row3(hs).second), {235, 205, 95, 255}));
  const auto small = Draw(g, CameraAt(30, 300, 300), {0, 0});
  EXPECT_GT(Opaque(small), 0);
  EXPECT_EQ(At(small, 300, row3(30).first, row3(30).second).a, 0);
  EXPECT_EQ(Opaque(Draw(g, CameraAt(19, 300, 300), {0, 0})), 0);

  // Cacti stand on two desert hexes in five, and only with their picture
  // ("cactus1" for hashes with bit 1 set; the store has no "cactus2").
  const hexmap::Hex withOne = HexWhere([](uint32_t m) { return m % 5 < 2 && (m & 2); });
  const hexmap::Hex withTwo = HexWhere([](uint32_t m) { return m % 5 < 2 && !(m & 2); });
  const hexmap::Hex none = HexWhere([](uint32_t m) { return m % 5 >= 2 && (m & 2); });
  for (const auto& [h, want] : {std::pair{withOne, true}, {withTwo, false}, {none, false}}) {
    Camera c = cam;
    c.OffsetX = 150 - cam.Layout().ToPixel(h).X;
    state::Game d = WorldOf({{h, "Desert"}});
    EXPECT_EQ(Count(Draw(d, c, h), kCactusArt) > 0, want) << h.Q;
  }
}

}  // namespace
}  // namespace render
