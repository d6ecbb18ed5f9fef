#include "client/render/animals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/render/hash.h"
#include "client/render/palette.h"
#include "client/render/primitives.h"
#include "client/render/testing/test_world.h"
#include "platform/testing/headless_fixture.h"

namespace render {
namespace {

using testing::CameraAt;
using testing::WorldOf;

class AnimalsTest : public platform::testing::HeadlessTest {
 protected:
  std::vector<uint8_t> DrawAnimal(const state::Game& g, const Camera& cam,
                                  const protocol::Animal& a) {
    platform::Image img = platform::Image::New(cam.ScreenW, cam.ScreenH);
    Sprites none;
    drawAnimal(WorldFrame(img, g, cam, none), a);
    return img.ReadPixels();
  }
  std::vector<uint8_t> DrawDonkey(const state::Game& g, const Camera& cam,
                                  const protocol::Donkey& d) {
    platform::Image img = platform::Image::New(cam.ScreenW, cam.ScreenH);
    Sprites none;
    drawDonkey(WorldFrame(img, g, cam, none), d);
    return img.ReadPixels();
  }
};

// p is the fixture's pixel, read with At().
template <typename Pixel>
bool Near(Pixel p, platform::Color c, int tol = 3) {
  return std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol &&
         std::abs(p.a - c.a) <= tol;
}

// The animation time at which a figure with this id is at gait phase `gait`
// (mod 2π), a few seconds into play.
double TimeAtGait(const std::string& id, double gait) {
  const double ph = (hashStr(id) % 628) / 100.0;
  return (gait + 4 * M_PI - ph) / 9;
}

// A walk from (0, 0) toward a neighbour, just begun: the figure stands on
// the centre of (0, 0).
state::Game Walking(const std::string& id, hexmap::Hex to) {
  state::Game g = WorldOf({{{0, 0}, "Meadow"}, {to, "Meadow"}});
  g.Movements[id] = {{0, 0}, to, 0, 10};
  return g;
}

TEST_F(AnimalsTest, KindsKeepTheirShapeFaceTheirWalkAndKeepAMinimumSize) {
  struct Case {
    const char* kind;
    double hs;
    hexmap::Hex to;  // (1, 0) walks right, (−1, 0) left
    platform::Color body;
    double bodyY;  // body centre above the feet, in units of the scale s
    // A mark on the front or back of a figure facing right, in units of s.
    double markX, markY;
    platform::Color mark;
  };
  const platform::Color deer{150, 104, 62, 255}, boar{92, 76, 66, 255}, hare{176, 152, 124, 255};
  const Case cases[] = {
      {"deer", 60, {1, 0}, deer, 0.55, 0.55, 0.95, deer},  // head
      {"deer", 60, {-1, 0}, deer, 0.55, 0.55, 0.95, deer},
      {"boar", 60, {-1, 0}, boar, 0.5, 0.84, 0.4, {56, 46, 40, 255}},     // snout
      {"hare", 60, {1, 0}, hare, 0.3, -0.36, 0.3, {238, 238, 232, 255}},  // tail
      {"", 60, {-1, 0}, deer, 0.55, 0.55, 0.95, deer},
      {"moose", 60, {1, 0}, deer, 0.55, 0.55, 0.95, deer},
      // At hex size 8 the scale stays at 6 pixels (checked below).
      {"deer", 8, {1, 0}, deer, 0.55, 0, 0.55, deer},
  };
  for (const Case& c : cases) {
    const std::string id = "a-" + std::string(c.kind);
    state::Game g = Walking(id, c.to);
    // Halfway through a step the figure is at the bottom of its bob.
    g.AnimTime = TimeAtGait(id, M_PI);
    const protocol::Animal a{id, {0, 0}, c.kind};
    const Camera cam = CameraAt(c.hs, 240, 240);
    const auto px = DrawAnimal(g, cam, a);
    const double s = std::max(0.42 * c.hs, 6.0);
    const double x = 120, baseY = 120 - 0.2 * c.hs + 0.2 * s;
    const double dir = c.to.Q > 0 ? 1 : -1;
    const std::string what = std::string(c.kind) + " " + std::to_string(int(dir));
    EXPECT_TRUE(Near(At(px, 240, int(x), int(baseY - c.bodyY * s)), c.body)) << what;
    const auto front = At(px, 240, int(x + dir * c.markX * s), int(baseY - c.markY * s));
    const auto back = At(px, 240, int(x - dir * c.markX * s), int(baseY - c.markY * s));
    EXPECT_TRUE(Near(front, c.mark)) << what;
    if (c.markX != 0) {
      EXPECT_FALSE(Near(back, c.mark, 20)) << what;
    }
    if (c.hs == 8) {
      // 0.4 s either side of the centre lies inside a body 0.62 s wide only
      // when s has not shrunk with the hexes (0.42 × 8 would give 3.4 pixels).
      for (double side : {-1.0, 1.0})
        EXPECT_TRUE(Near(At(px, 240, int(x + side * 0.4 * s), int(baseY - 0.55 * s)), deer))
            << side;
    }
  }
}

// Runs of leg-coloured pixels in one row, as their centre x.
std::vector<double> LegRuns(const std::vector<uint8_t>& px, int w, int y, platform::Color leg) {
  std::vector<double> runs;
  int start = -1;
  struct Px {
    int r, g, b, a;
  };
  for (int x = 0; x <= w; ++x) {
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(std::min(x, w - 1))) * 4];
    const bool on = x < w && Near(Px{p[0], p[1], p[2], p[3]}, leg, 4);
    if (on && start < 0) start = x;
    if (!on && start >= 0) runs.push_back((start + x - 1) / 2.0), start = -1;
  }
  return runs;
}

TEST_F(AnimalsTest, AnIdleBoarStandsOnStraightLegsAndAWalkingOneSwingsThemInPairs) {
  const platform::Color leg{56, 46, 40, 255};
  const double hs = 100, s = 42;
  const Camera cam = CameraAt(hs, 300, 300);

  // Idle, the boar drifts about its hex, so its legs are found by colour:
  // just above the feet and higher up, near the body, they lie in the same
  // four columns.
  state::Game idle = WorldOf({{{0, 0}, "Meadow"}});
  idle.AnimTime = 2.7;
  const auto ip = DrawAnimal(idle, cam, {"boar-1", {0, 0}, "boar"});
  int footRow = -1;
  for (int y = 299; y >= 0 && footRow < 0; --y)
    if (LegRuns(ip, 300, y, leg).size() == 4) footRow = y;
  ASSERT_GE(footRow, 0);
  const auto low = LegRuns(ip, 300, footRow - 1, leg), high = LegRuns(ip, 300, footRow - 4, leg);
  ASSERT_EQ(low.size(), 4u);
  ASSERT_EQ(high.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(low[i], high[i], 0.75) << i;

  // Walking right at gait phase π/2, the first and third feet have swung
  // forward and the second and fourth back, by 0.16 s, none lifted.
  const std::string id = "boar-2";
  state::Game walk = Walking(id, {1, 0});
  walk.AnimTime = TimeAtGait(id, M_PI / 2);
  const auto wp = DrawAnimal(walk, cam, {id, {0, 0}, "boar"});
  const double bob = 0.18 * s, baseY = 150 - 0.2 * hs + 0.2 * s - bob;
  const int row = int(baseY - 1.5);
  const double xs[4] = {-0.42, -0.16, 0.16, 0.42};
  const double swing = 0.16 * s * (1 - 1.5 / (0.26 * s));
  for (int i = 0; i < 4; ++i) {
    const double hip = 150 + xs[i] * s, sign = i % 2 ? -1 : 1;
    EXPECT_TRUE(Near(At(wp, 300, int(hip + sign * swing), row), leg, 4)) << i;
    EXPECT_FALSE(Near(At(wp, 300, int(hip), row), leg, 4)) << i;
  }
}

TEST_F(AnimalsTest, ADonkeyCarriesAtMostFourPacksAndFacesItsWalk) {
  const double S = 80;
  const Camera cam = CameraAt(S, 300, 300);
  const double x = 150, y = 150 - 0.2 * S + 0.3 * S;
  auto slot = [&](const std::vector<uint8_t>& px, int i) {
    return At(px, 300, int(x + (i - 1.5) * 0.15 * S), int(y - 0.54 * S));
  };
  std::vector<types::ResourceType> six;
  for (const char* r : {"Wood", "Planks", "Stone", "Grain", "Flour", "Bread"}) six.emplace_back(r);

  const state::Game standing = WorldOf({{{0, 0}, "Meadow"}});
  const auto loaded = DrawDonkey(standing, cam, {"d1", "p1", {0, 0}, six});
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(Near(slot(loaded, i), ResourceColor(six[size_t(i)].Name), 1)) << i;
  EXPECT_FALSE(Near(slot(loaded, 4), ResourceColor("Flour"), 20));
  EXPECT_FALSE(Near(slot(loaded, 5), ResourceColor("Bread"), 20));

  const auto empty = DrawDonkey(standing, cam, {"d1", "p1", {0, 0}, {}});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(slot(empty, i).a, 0) << i;

  // The head is on the side the donkey walks to; standing, it faces right.
  const platform::Color body{156, 146, 134, 255};
  auto head = [&](const std::vector<uint8_t>& px, double side) {
    return Near(At(px, 300, int(x + side * 0.42 * S), int(y - 0.52 * S)), body);
  };
  EXPECT_TRUE(head(empty, 1));
  EXPECT_FALSE(head(empty, -1));
  const auto left = DrawDonkey(Walking("d1", {-1, 0}), cam, {"d1", "p1", {0, 0}, {}});
  EXPECT_TRUE(head(left, -1));
  EXPECT_FALSE(head(left, 1));
}

}  // namespace
}  // namespace render
