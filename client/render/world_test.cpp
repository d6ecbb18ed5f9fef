#include "client/render/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "client/render/atmosphere.h"
#include "client/render/hash.h"
#include "client/render/primitives.h"
#include "client/render/testing/sprites_fixture.h"
#include "client/render/testing/test_world.h"
#include "client/render/water.h"

namespace render {
namespace {

using testing::CameraAt;
using testing::WorldOf;

class WorldTest : public testing::SpritesFixture {
 protected:
  void SetUp() override {
    SpritesFixture::SetUp();
    // No cloud shadows over the colours these tests read.
    renderer_.Fx.Weather = false;
  }
  std::vector<uint8_t> Draw(const state::Game& g, const Camera& cam) {
    platform::Image img = platform::Image::New(cam.ScreenW, cam.ScreenH);
    renderer_.DrawWorld(img, g, cam, sprites_, {}, false, false);
    return img.ReadPixels();
  }
  Renderer renderer_;
};

TEST_F(WorldTest, FarWaterIsFlatAndNearWaterIsShaded) {
  const state::Game g = WorldOf({{{0, 0}, "Water"}});
  const auto flat = Draw(g, CameraAt(19));
  for (auto [x, y] : {std::pair{100, 100}, {108, 92}, {92, 110}}) {
    const auto p = At(flat, 200, x, y);
    EXPECT_EQ(p.r, 58);
    EXPECT_EQ(p.g, 118);
    EXPECT_EQ(p.b, 190);
    EXPECT_EQ(p.a, 255);
  }
  // From size 20 on the wave shader colours the water between its deep and
  // crest colours.
  const auto shaded = Draw(g, CameraAt(20));
  const auto p = At(shaded, 200, 100, 100);
  EXPECT_NE(std::tuple(p.r, p.g, p.b), std::tuple(58, 118, 190));
  EXPECT_GE(p.r, 50);
  EXPECT_LE(p.r, 126);
  EXPECT_GE(p.b, 182);
  EXPECT_EQ(p.a, 255);
}

TEST_F(WorldTest, WavesRunOnAcrossTheEdgeBetweenWaterHexes) {
  // Hexes (0, 0) and (1, 0) share a vertical edge at x = 100 + √3/2·hs. Late
  // in a long game the waves' phases are large, and each hex takes whole
  // turns off its own; that must leave no seam either.
  for (double t : {0.0, 1.3, 100000.7}) {
    state::Game g = WorldOf({{{0, 0}, "Water"}, {{1, 0}, "Water"}});
    g.AnimTime = t;
    Camera cam = CameraAt(60, 300, 200);
    cam.OffsetX = -50;
    const auto px = Draw(g, cam);
    const int edgeX = int(100 + hexmap::Sqrt3 / 2 * 60);
    // The colour may change across the edge only as much as it changes
    // over the same distance on either side of it.
    auto step = [&](int x0, int x1, int y) {
      const auto a = At(px, 300, x0, y), b = At(px, 300, x1, y);
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    for (int y = 80; y <= 120; y += 5) {
      const int inside = std::max(step(edgeX - 3, edgeX - 1, y), step(edgeX + 1, edgeX + 3, y));
      EXPECT_LE(step(edgeX - 1, edgeX + 1, y), 2 * inside + 6) << t << " " << y;
    }
  }
}

TEST_F(WorldTest, HillsShowTheirBrownWallTowardLowerMeadow) {
  // The meadow lies across the hills' lower-right edge, whose wall faces
  // away from the sun (k = 0.7809).
  const state::Game g = WorldOf({{{0, 0}, "Hills"}, {{0, 1}, "Meadow"}});
  const double hs = 40;
  const auto px = Draw(g, CameraAt(hs));
  const double mx = 100 + 0.433 * hs, my = 100 + 0.75 * hs;
  const auto wall = At(px, 200, int(mx), int(my - 0.32 * hs));
  EXPECT_EQ(wall.r, 117);
  EXPECT_EQ(wall.g, 84);
  EXPECT_EQ(wall.b, 49);
  EXPECT_EQ(wall.a, 255);
}

TEST_F(WorldTest, UnknownTerrainIsMagentaAndStandsLikeFlatLand) {
  const state::Game g = WorldOf({{{0, 0}, "Lava"}});
  const auto px = Draw(g, CameraAt(40));
  const auto top = At(px, 200, 100, 100 - 8);  // lifted 0.2·hs
  EXPECT_GT(top.r, 220);
  EXPECT_LT(top.g, 20);
  EXPECT_GT(top.b, 220);
}

TEST_F(WorldTest, PeaksStandOnlyWhereNoNeighbourIsHigher) {
  // A Mountains hex among water always gets its peak: at hs 40 its top face
  // is at y = 68.8 and the lit left flank reaches up to y = 30.8.
  state::Game g = WorldOf({{{0, 0}, "Mountains"}});
  for (int d = 0; d < 6; ++d) g.SetTile(hexmap::Hex{0, 0}.Neighbor(d), types::Terrain{"Water"});
  auto flank = [](const std::vector<uint8_t>& px) {
    const auto p = At(px, 200, 98, 55);
    return std::tuple(p.r, p.g, p.b, p.a);
  };
  EXPECT_EQ(flank(Draw(g, CameraAt(40))), std::tuple(150, 150, 158, 255));
  EXPECT_NE(flank(Draw(g, CameraAt(33))), std::tuple(150, 150, 158, 255));  // too far for peaks
  g.SetTile({1, 0}, types::Terrain{"HighMountains"});
  EXPECT_NE(flank(Draw(g, CameraAt(40))), std::tuple(150, 150, 158, 255));
}

TEST(Water, SideOfTheFirstWaterNeighbour) {
  const hexmap::Layout l = CameraAt(30).Layout();
  const state::Game west = WorldOf({{{0, 0}, "Meadow"}, {{-1, 0}, "Water"}});
  const state::Game both = WorldOf({{{0, 0}, "Meadow"}, {{-1, 0}, "Water"}, {{1, 0}, "Water"}});
  const state::Game dry = WorldOf({{{0, 0}, "Meadow"}, {{-1, 0}, "Desert"}});
  EXPECT_EQ(waterSide(west, {0, 0}, l), -1);
  EXPECT_EQ(waterSide(both, {0, 0}, l), 1);
  EXPECT_EQ(waterSide(dry, {0, 0}, l), 1);
}

TEST(WorldItems, CullingMarginIsStrict) {
  Renderer renderer;
  // m = 64 + 2·hs = 104 at hs 20 on a 200 × 200 surface.
  struct Case {
    double x, y;
    bool drawn;
  };
  for (const Case& c : {Case{-104, 100, false}, Case{304, 100, false}, Case{100, -104, false},
                        Case{100, 304, false}, Case{-103.5, 100, true}, Case{303.5, 100, true},
                        Case{100, -103.5, true}}) {
    Camera cam = CameraAt(20);
    cam.OffsetX = c.x - 100;
    cam.OffsetY = c.y - 100;
    const state::Game g = WorldOf({{{0, 0}, "Hills"}});
    std::vector<DrawItem> items;
    renderer.CollectItems(g, cam, items);
    const bool terrain = std::any_of(items.begin(), items.end(), [](const DrawItem& i) {
      return i.kind == DrawItem::Kind::Terrain;
    });
    EXPECT_EQ(terrain, c.drawn) << c.x << "," << c.y;
  }
}

protocol::Settler SettlerAt(std::string id, hexmap::Hex h) {
  protocol::Settler s;
  s.ID = std::move(id);
  s.OwnerID = "p1";
  s.Hex = h;
  return s;
}

TEST(WorldItems, EqualDepthComesOutInKeyOrderEveryFrame) {
  Renderer renderer;
  state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  for (const char* id : {"zeta", "alpha", "m7", "b", "settler-10", "settler-2"})
    g.Settlers[id] = SettlerAt(id, {0, 0});
  const Camera cam = CameraAt(30);
  std::vector<DrawItem> items;
  for (int frame = 0; frame < 3; ++frame) {
    renderer.CollectItems(g, cam, items);
    std::vector<uint32_t> keys;
    for (const DrawItem& i : items)
      if (i.kind == DrawItem::Kind::Settler) keys.push_back(i.key);
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  }
  // Sorting does not depend on the order the items arrive in.
  std::vector<DrawItem> shuffled = items;
  std::reverse(shuffled.begin(), shuffled.end());
  SortItems(shuffled);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(shuffled[i].key, items[i].key);
}

protocol::Building BuildingAt(std::string id, const char* type, hexmap::Hex h) {
  protocol::Building b;
  b.ID = std::move(id);
  b.OwnerID = "p1";
  b.Type = types::BuildingType(type);
  b.Hex = h;
  b.Construction = 100;
  return b;
}

TEST(WorldItems, LayersOnOneRowAndSettlersAtBuildings) {
  Renderer renderer;
  // A hut on (0, 0), a forest on (1, 0) on the same row, a settler standing
  // on the hut's hex but drawn from farther back while it walks in.
  state::Game g = WorldOf({{{0, 0}, "Meadow"}, {{1, 0}, "Forest"}, {{0, -1}, "Meadow"}});
  g.Buildings["hut"] = BuildingAt("hut", "LumberjackHut", {0, 0});
  g.Settlers["s"] = SettlerAt("s", {0, 0});
  g.Movements["s"] = {{0, -1}, {0, 0}, 0, 10};
  const Camera cam = CameraAt(30);
  std::vector<DrawItem> items;
  renderer.CollectItems(g, cam, items);
  std::vector<DrawItem::Kind> row;
  for (const DrawItem& i : items)
    if (i.y >= 100) row.push_back(i.kind);
  EXPECT_EQ(row, (std::vector{DrawItem::Kind::Building, DrawItem::Kind::Decoration,
                              DrawItem::Kind::Settler}));
  // The hut's hex carries no decoration of its own.
  EXPECT_EQ(std::count_if(items.begin(), items.end(),
                          [](const DrawItem& i) { return i.kind == DrawItem::Kind::Decoration; }),
            2);
  const auto settler = std::find_if(items.begin(), items.end(), [](const DrawItem& i) {
    return i.kind == DrawItem::Kind::Settler;
  });
  EXPECT_DOUBLE_EQ(settler->y, 100.5);
}

TEST(WorldItems, ABigBuildingSortsByItsFrontRowAndCoversItsWholeFootprint) {
  Renderer renderer;
  // A headquarters covers (0, 0), (1, 0), (0, 1) and (1, 1); its front row
  // is R = 1, 45 pixels below the centre at hex size 30.
  state::Game g = WorldOf({{{0, 0}, "Meadow"},
                           {{1, 0}, "Meadow"},
                           {{0, 1}, "Meadow"},
                           {{1, 1}, "Meadow"},
                           {{2, 0}, "Meadow"}});
  g.Buildings["hq"] = BuildingAt("hq", "Headquarters", {0, 0});
  g.Settlers["s"] = SettlerAt("s", {1, 0});  // on the back row
  std::vector<DrawItem> items;
  renderer.CollectItems(g, CameraAt(30), items);
  double building = 0, settler = 0;
  int decorations = 0;
  for (const DrawItem& i : items) {
    if (i.kind == DrawItem::Kind::Building) building = i.y;
    if (i.kind == DrawItem::Kind::Settler) settler = i.y;
    decorations += i.kind == DrawItem::Kind::Decoration;
  }
  EXPECT_DOUBLE_EQ(building, 145);
  EXPECT_DOUBLE_EQ(settler, 145.5);
  EXPECT_EQ(decorations, 1);  // only (2, 0) lies outside the footprint
}

TEST(WorldItems, IndoorWorkersShowOnlyWhileTheirWorkplaceStarves) {
  Renderer renderer;
  state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  protocol::Building bakery = BuildingAt("bakery", "Bakery", {0, 0});
  bakery.Occupied = true;
  const int need = bakery.Type.Props().ConsumeAmount;
  ASSERT_GT(need, 0);
  protocol::Settler baker = SettlerAt("baker", {0, 0});
  baker.Role = protocol::RoleWorker;
  baker.BuildingID = "bakery";
  g.Settlers["baker"] = baker;
  const Camera cam = CameraAt(30);
  auto settlersDrawn = [&] {
    std::vector<DrawItem> items;
    renderer.CollectItems(g, cam, items);
    return std::count_if(items.begin(), items.end(),
                         [](const DrawItem& i) { return i.kind == DrawItem::Kind::Settler; });
  };
  bakery.Input = need - 1;
  g.Buildings["bakery"] = bakery;
  EXPECT_EQ(settlersDrawn(), 1);
  g.Buildings["bakery"].Input = need;
  EXPECT_EQ(settlersDrawn(), 0);
  g.Settlers["baker"].Hex = {1, 0};  // out on an errand
  EXPECT_EQ(settlersDrawn(), 1);
}

TEST(WorldItems, EmptyWorldStillDrawsEntities) {
  Renderer renderer;
  state::Game g;
  g.Settlers["s"] = SettlerAt("s", {0, 0});
  std::vector<DrawItem> items;
  renderer.CollectItems(g, CameraAt(30), items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, DrawItem::Kind::Settler);
}

protocol::WorldSnapshot MapOf(std::initializer_list<std::pair<hexmap::Hex, const char*>> tiles) {
  protocol::WorldSnapshot s;
  for (const auto& [h, t] : tiles) s.Tiles.push_back({h, types::Terrain{t}, 0});
  return s;
}

TEST_F(WorldTest, ANewMapOfTheSameSizeIsDrawnAsTheNewMap) {
  // Two water hexes, then a new map of as many tiles elsewhere: its tile
  // order is the new one before anything is drawn, and its hexes are drawn.
  state::Game g;
  g.ApplySnapshot(MapOf({{{0, 0}, "Water"}, {{1, 0}, "Water"}}));
  EXPECT_EQ(renderer_.SortedTiles(g), (std::vector<hexmap::Hex>{{0, 0}, {1, 0}}));
  (void)Draw(g, CameraAt(19));
  g.ApplySnapshot(MapOf({{{5, 5}, "Lava"}, {{-1, 0}, "Lava"}}));
  EXPECT_EQ(renderer_.SortedTiles(g), (std::vector<hexmap::Hex>{{-1, 0}, {5, 5}}));
  const Camera cam = CameraAt(19);
  const auto px = Draw(g, cam);
  const hexmap::Point west = cam.Layout().ToPixel({-1, 0});
  const auto p = At(px, 200, int(west.X), int(west.Y));
  // Unknown terrain is magenta, in the hex's shade of it.
  EXPECT_GT(p.r, 220);
  EXPECT_LT(p.g, 20);
  EXPECT_GT(p.b, 220);
  EXPECT_EQ(At(px, 200, 100, 100).a, 0);  // the old map's water is gone
  // A delta that brings a tile puts it in its place in the order.
  protocol::StateDelta grow;
  grow.Tiles = {{{0, 3}, types::Terrain{"Meadow"}, 0}};
  g.ApplyDelta(grow);
  EXPECT_EQ(renderer_.SortedTiles(g), (std::vector<hexmap::Hex>{{-1, 0}, {0, 3}, {5, 5}}));
}

}  // namespace
}  // namespace render
