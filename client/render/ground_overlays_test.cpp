/*
 * Checks the ground layers drawn over the terrain: flags, roads, bridges, placement ghosts and
 * build help. The plain tests fill a state::Game by hand and check the data that GroundMarks and
 * bridgeCrossAngle derive from it. The OverlayPixels tests draw into a small image and read back
 * single pixels, whose places follow from the camera: at hex size 40 the hex (0, 0) is in the
 * middle, (1, 0) lies 40 × √3 = 69.3 px to its right, and flat land is lifted 0.2 × 40 = 8 px.
 * Flags and roads are drawn from a GroundMarks that Build has filled first.
 */
#include "client/render/ground_overlays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "client/render/palette.h"
#include "client/render/testing/test_world.h"
#include "platform/gl_device.h"
#include "platform/testing/headless_fixture.h"

namespace render {
namespace {

using testing::CameraAt;
using testing::WorldOf;

// The centre comes first, then its six neighbours: seven hexes of which only the centre has all
// its neighbours in the set.
std::vector<hexmap::Hex> Ring(hexmap::Hex c) {
  std::vector<hexmap::Hex> out{c};
  for (int d = 0; d < 6; ++d) out.push_back(c.Neighbor(d));
  return out;
}

TEST(GroundMarks, FlagsStandOnBorderHexesOnly) {
  state::Game g;
  g.Players["p1"].Color = 2;
  g.Territory["p1"] = Ring({0, 0});
  g.Territory["p2"] = {{10, 0}};  // not in the player list
  GroundMarks marks;
  marks.Build(g);
  // Six flags for p1, whose centre hex is enclosed by its own land, and one for p2, whose single
  // hex is all border. The index checks below need p1's flags to come before p2's.
  ASSERT_EQ(marks.Flags().size(), 7u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NE(marks.Flags()[i].hex, (hexmap::Hex{0, 0}));
    EXPECT_EQ(marks.Flags()[i].color, PlayerColor(2));
  }
  EXPECT_EQ(marks.FlagAt({0, 0}), nullptr);
  EXPECT_EQ(marks.Flags()[6].hex, (hexmap::Hex{10, 0}));
  EXPECT_EQ(marks.Flags()[6].color, PlayerColor(0));  // unknown owners fly red
}

TEST(GroundMarks, RoadGraphJoinsPathsAndCountsPairsOnce) {
  state::Game g;
  // The first two paths meet at (1, 0), the third repeats a pair of the first, and the last has no
  // pair at all.
  g.Roads["p1"] = {{{0, 0}, {1, 0}, {2, 0}}, {{1, 0}, {1, 1}}, {{0, 0}, {1, 0}}, {{5, 5}}};
  GroundMarks marks;
  marks.Build(g);
  EXPECT_EQ(marks.RoadNeighbours({1, 0})->size(), 3u);  // a T-junction
  EXPECT_EQ(marks.RoadNeighbours({0, 0})->size(), 1u);
  EXPECT_EQ(marks.RoadNeighbours({5, 5})->size(), 0u);  // a one-hex road
  // A null result means no road on the hex, while a one-hex road gives an empty list.
  EXPECT_EQ(marks.RoadNeighbours({9, 9}), nullptr);
  // The nodes are (0, 0), (1, 0), (2, 0), (1, 1) and (5, 5), each counted once however many paths
  // share it.
  EXPECT_EQ(marks.RoadNodes().size(), 5u);
}

TEST(BridgeDirection, FollowsTheRoadAcrossIt) {
  const state::Game none;
  const hexmap::Layout l = CameraAt(40).Layout();
  EXPECT_EQ(bridgeCrossAngle(none, l, {0, 0}), std::pair(0.0, false));
  struct Case {
    std::vector<hexmap::Hex> path;
    double angle;
  };
  // The angle runs from the hex before the bridge to the one after it, so reversing the path turns
  // 0 into π. Where the road starts on the bridge, the bridge's own hex stands in for the missing
  // one: (0, 0) to (0, 1) and (0, -1) to (0, 1) both give 60°.
  for (const Case& c : {Case{{{-1, 0}, {0, 0}, {1, 0}}, 0.0}, Case{{{1, 0}, {0, 0}, {-1, 0}}, M_PI},
                        Case{{{0, 0}, {0, 1}}, std::atan2(1.5, hexmap::Sqrt3 / 2)},
                        Case{{{0, -1}, {0, 0}, {0, 1}}, std::atan2(3.0, hexmap::Sqrt3)}}) {
    state::Game g;
    g.Roads["p1"] = {c.path};
    const auto [angle, found] = bridgeCrossAngle(g, l, {0, 0});
    EXPECT_TRUE(found);
    EXPECT_NEAR(angle, c.angle, 1e-9);
  }
}

class OverlayPixels : public platform::testing::HeadlessTest {
 protected:
  // Counts the pixels with any alpha, the fourth byte of each pixel, whatever their colour.
  int Painted(const platform::Image& img) {
    int n = 0;
    const auto px = img.ReadPixels();
    for (size_t i = 3; i < px.size(); i += 4) n += px[i] != 0;
    return n;
  }
  Sprites sprites_;
};

TEST_F(OverlayPixels, NoFlagsBelowHexSizeTwenty) {
  state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  g.Territory["p1"] = {{0, 0}};
  // One size on each side of the limit: 20 itself already draws. The lone hex is a border hex, so
  // there is a flag to draw in both cases.
  for (auto [hs, painted] : {std::pair{19.0, false}, {20.0, true}}) {
    platform::Image img = platform::Image::New(200, 200);
    const Camera cam = CameraAt(hs);
    const WorldFrame f(img, g, cam, sprites_);
    GroundMarks marks;
    marks.Build(g);
    drawTerritoryFlags(f, marks);
    EXPECT_EQ(Painted(img) > 0, painted) << hs;
  }
}

TEST_F(OverlayPixels, StraightRoadIsOneUnbrokenRibbon) {
  state::Game g = WorldOf({{{-1, 0}, "Meadow"}, {{0, 0}, "Meadow"}, {{1, 0}, "Meadow"}});
  g.Roads["p1"] = {{{-1, 0}, {0, 0}, {1, 0}}};
  platform::Image img = platform::Image::New(200, 200);
  const Camera cam = CameraAt(40);
  const WorldFrame f(img, g, cam, sprites_);
  GroundMarks marks;
  marks.Build(g);
  drawRoads(f, marks);
  const auto px = img.ReadPixels();
  // Centres at x = 30.7, 100 and 169.3, lifted to y = 92; the surface is
  // 8.8 px wide with a darker border beside it.
  for (int x = 31; x <= 169; ++x) {
    // Overlapping pieces may round a channel by one where they meet.
    const auto p = At(px, 200, x, 92);
    ASSERT_EQ(p.a, 255) << x;
    ASSERT_NEAR(p.r, 150, 1) << x;
    ASSERT_NEAR(p.g, 120, 1) << x;
    ASSERT_NEAR(p.b, 80, 1) << x;
  }
  // Half the surface is 4.4 px and half the border 8.8 × 1.7 / 2 = 7.5 px, so 6 px off the middle
  // meets only the border and 12 px off meets nothing.
  EXPECT_EQ(At(px, 200, 100, 92 - 6).a, 130);  // the border, 1.7 times as wide
  EXPECT_EQ(At(px, 200, 100, 92 - 12).a, 0);
}

TEST_F(OverlayPixels, BridgeWithARoadFromWestToEastLiesAlongIt) {
  state::Game g = WorldOf({{{-1, 0}, "Meadow"}, {{0, 0}, "Water"}, {{1, 0}, "Meadow"}});
  g.Bridges.insert({0, 0});
  g.Roads["p1"] = {{{-1, 0}, {0, 0}, {1, 0}}};
  platform::Image img = platform::Image::New(200, 200);
  const Camera cam = CameraAt(40);
  // Water has elevation 0, so the deck's 8 px are the lift of flat land, level with the meadows at
  // both ends.
  drawBridges(WorldFrame(img, g, cam, sprites_));
  const auto px = img.ReadPixels();
  // Lifted by 8 px; 31 px long each way along x, 17 px wide each way along y.
  auto deck = [&](int x, int y) {
    const auto p = platform::testing::HeadlessTest::At(px, 200, x, y);
    return p.a == 255 && p.r == 160 && p.g == 120 && p.b == 70;
  };
  // A point 26 px out is inside the deck's length but beyond its width, so a deck turned by 90°
  // would fail all four checks.
  EXPECT_TRUE(deck(100 + 26, 92 + 4));
  EXPECT_TRUE(deck(100 - 26, 92 - 4));
  EXPECT_FALSE(deck(100, 92 + 26));
  EXPECT_FALSE(deck(100, 92 - 26));
}

TEST_F(OverlayPixels, BridgeSiteShowsHalfDeckAndProgress) {
  state::Game g = WorldOf({{{0, 0}, "Water"}});
  protocol::Building b;
  b.Type = types::BuildingType("Bridge");
  b.Hex = {0, 0};
  b.Construction = 60;
  platform::Image img = platform::Image::New(200, 200);
  const Camera cam = CameraAt(40);
  drawBridgeBuilding(WorldFrame(img, g, cam, sprites_), b);
  const auto px = img.ReadPixels();
  EXPECT_EQ(At(px, 200, 100 + 10, 92 - 3).a, 127);  // the deck at half alpha
  // The bar spans 48 px from x = 76 at y = 110; 60 % of it is filled.
  const int y = 111;
  // 60 % of 48 px is 28.8, so the fill ends at x = 104.8: 103 is filled and 106 is still
  // background.
  EXPECT_EQ(At(px, 200, 76 + 27, y).r, 240);
  EXPECT_EQ(At(px, 200, 76 + 30, y).r, 30);
}

TEST_F(OverlayPixels, GhostsShowWhetherThePlaceIsValid) {
  const Camera cam = CameraAt(40, 300, 200);
  for (bool valid : {true, false}) {
    platform::Image img = platform::Image::New(300, 200);
    DrawGhost(img, cam, {0, 0}, valid);
    DrawRoadGhost(img, cam, {{1, 0}, {2, 0}}, valid);
    const auto px = img.ReadPixels();
    // Both lifted by 8 px; the road runs from x = 219 to 289.
    const auto fill = At(px, 300, 150, 92), road = At(px, 300, 254, 92);
    if (valid) {
      EXPECT_EQ(std::tuple(fill.r, fill.g, fill.b, fill.a), std::tuple(80, 220, 80, 120));
      EXPECT_EQ(std::tuple(road.r, road.g, road.b, road.a), std::tuple(90, 220, 90, 200));
    } else {
      EXPECT_EQ(std::tuple(fill.r, fill.g, fill.b, fill.a), std::tuple(220, 70, 70, 120));
      EXPECT_EQ(std::tuple(road.r, road.g, road.b, road.a), std::tuple(220, 80, 80, 200));
    }
  }
  platform::Image img = platform::Image::New(50, 50);
  // An empty path is accepted and leaves every byte of the image untouched.
  DrawRoadGhost(img, cam, {}, true);
  for (uint8_t b : img.ReadPixels()) ASSERT_EQ(b, 0);
}

TEST_F(OverlayPixels, BuildHelpMarksTheListedHexesAtTheGhostsHeightInOneDrawCall) {
  const Camera cam = CameraAt(40, 300, 200);
  platform::Image img = platform::Image::New(300, 200);
  std::vector<hexmap::Hex> hexes = {{0, 0}, {1, 0}};
  DrawBuildHelp(img, cam, hexes);
  const auto px = img.ReadPixels();
  const auto rgba = [&](int x, int y) {
    const auto p = At(px, 300, x, y);
    return std::tuple(p.r, p.g, p.b, p.a);
  };
  // Lifted by 8 px like the ghost, and a little over half a hex across, so
  // that a ghost on a marked hex covers its mark.
  const auto green = std::tuple(80, 220, 80, 110), none = std::tuple(0, 0, 0, 0);
  EXPECT_EQ(rgba(150, 92), green);
  EXPECT_EQ(rgba(219, 92), green);
  // The mark's top is at 92 - 0.55 × 40 = 70 and the hex's own corner at 52, so y = 75 is inside
  // the mark and y = 64 is in the hex but outside the mark.
  EXPECT_EQ(rgba(150, 75), green) << "the mark reaches 0.55 of the way to the top corner";
  EXPECT_EQ(rgba(150, 64), none) << "the rest of the hex is left as it is";
  EXPECT_EQ(rgba(81, 92), none) << "(-1, 0) is not listed";

  // However many marks, one batch.
  for (int q = -3; q <= 3; ++q)
    for (int r = -2; r <= 2; ++r) hexes.push_back({q, r});
  // Flushing first keeps the draws still pending out of the count, and flushing again after the
  // call submits its batch before the counter is read. The list now holds 37 entries, (0, 0) and
  // (1, 0) twice.
  platform::detail::Dev().Flush();
  const auto before = platform::detail::Dev().Stats();
  DrawBuildHelp(img, cam, hexes);
  platform::detail::Dev().Flush();
  EXPECT_EQ(platform::detail::Dev().Stats().drawCalls - before.drawCalls, 1);
}

}  // namespace
}  // namespace render
