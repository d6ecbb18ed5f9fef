// The build help against the placement ghost's own check, over every hex of a
// small map and every kind, and its marks kept only while nothing they follow
// changes.

#include "client/scene/build_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "client/scene/testing/world_records.h"

namespace scene {
namespace {

using hexmap::Hex;

using testing::building;

// A map of radius 4, meadows but for two forests, a mountain and a lake. The
// own territory is everything within 3 of the centre; the headquarters
// covers (0, 0), (1, 0), (0, 1) and (1, 1), a hut stands at (-1, 2) and a
// rival's sawmill at (4, -2), outside. Enough planks, stone and wood for
// everything but the castle.
protocol::WorldSnapshot fixture() {
  protocol::WorldSnapshot s;
  s.YouID = "me";
  s.MapRadius = 4;
  testing::LayLand(s, {{{2, -2}, "Forest"},
                       {{-3, 1}, "Forest"},
                       {{-2, -1}, "Mountains"},
                       {{0, 3}, "Water"},
                       {{1, 2}, "Water"}});
  protocol::Player me;
  me.ID = "me";
  for (const char* r : {"Planks", "Stone", "Wood"}) me.Avail[types::ResourceType(r)] = 20;
  s.Players.push_back(me);
  s.Territory["rival"] = {{4, -2}};
  s.Buildings = {building("hq", "me", {0, 0}, "Headquarters"),
                 building("hut", "me", {-1, 2}, "LumberjackHut"),
                 building("saw", "rival", {4, -2}, "Sawmill")};
  return s;
}

render::Camera wholeMap() {
  render::Camera cam;
  cam.SetScreen(1280, 800);
  return cam;
}

using HexSet = std::set<std::pair<int64_t, int64_t>>;

HexSet setOf(const std::vector<Hex>& hexes) {
  HexSet out;
  for (const Hex& h : hexes) out.insert({h.Q, h.R});
  return out;
}

// Where the ghost shows kind green, asked hex by hex as the ghost asks: over
// the map and a ring beyond it.
HexSet ghostGreen(const state::Game& g, const types::BuildingType& kind) {
  HexSet out;
  for (int q = -5; q <= 5; ++q)
    for (int r = -5; r <= 5; ++r)
      if (canPlaceLocally(g, kind, {q, r})) out.insert({q, r});
  return out;
}

TEST(BuildHelp, MarksExactlyTheHexesWhereTheGhostIsGreen) {
  state::Game g;
  g.ApplySnapshot(fixture());
  const render::Camera cam = wholeMap();
  BuildHelp help;
  for (const types::BuildingType& kind : types::PlaceableBuildings()) {
    SCOPED_TRACE(kind.Name);
    EXPECT_EQ(setOf(help.Marks(g, cam, kind)), ghostGreen(g, kind));
  }

  // The fixture tells the rules apart: a farm fits where a hut lacks its
  // forest, no kind fits on the headquarters' far hex, which only its
  // footprint covers, and the castle is out of reach of the stock.
  const HexSet farm = setOf(help.Marks(g, cam, types::BuildingType("Farm")));
  const HexSet hut = setOf(help.Marks(g, cam, types::BuildingType("LumberjackHut")));
  EXPECT_TRUE(farm.count({-1, -1}));
  EXPECT_FALSE(hut.count({-1, -1}));
  EXPECT_TRUE(hut.count({2, -1})) << "beside the forest at (2, -2)";
  EXPECT_FALSE(farm.count({1, 1}));
  EXPECT_TRUE(farm.count({2, 1})) << "the hex beside it is free";
  EXPECT_FALSE(farm.count({-1, 2})) << "the hut's";
  EXPECT_FALSE(farm.count({4, -1})) << "outside the territory";
  EXPECT_FALSE(farm.count({0, 3})) << "water";
  EXPECT_TRUE(help.Marks(g, cam, types::BuildingType("Schloss")).empty());
  // The 37 own hexes less the five the buildings cover, the two forests, the
  // mountain and the lake.
  EXPECT_EQ(farm.size(), 37u - 5 - 5);
}

TEST(BuildHelp, OnlyHexesOnScreenAreMarked) {
  state::Game g;
  g.ApplySnapshot(fixture());
  const types::BuildingType farm("Farm");
  // A narrow screen over the map's right half: the marks are the ghost's
  // green hexes whose centre lies on it, give or take the margin of a hex.
  render::Camera cam;
  cam.SetScreen(200, 800);
  cam.OffsetX = -100;
  const hexmap::Layout l = cam.Layout();
  const double s = cam.HexSize;
  BuildHelp help;
  const HexSet marks = setOf(help.Marks(g, cam, farm));
  for (const auto& [q, r] : ghostGreen(g, farm)) {
    const double x = l.ToPixel({q, r}).X;
    if (x > s && x < 200 - s) {
      EXPECT_TRUE(marks.count({q, r})) << q << "," << r;
    }
    if (x < -s || x > 200 + s) {
      EXPECT_FALSE(marks.count({q, r})) << q << "," << r;
    }
  }
  EXPECT_FALSE(marks.empty());
  EXPECT_LT(marks.size(), ghostGreen(g, farm).size());
}

TEST(BuildHelp, MarksAreWorkedOutAgainOnlyWhenTheWorldKindOrViewChanges) {
  state::Game g;
  g.ApplySnapshot(fixture());
  render::Camera cam = wholeMap();
  const types::BuildingType farm("Farm");
  BuildHelp help;
  help.Marks(g, cam, farm);
  help.Marks(g, cam, farm);
  cam.Pan(3, 2);  // less than a column: the same hexes are on screen
  help.Marks(g, cam, farm);
  EXPECT_EQ(help.Updates(), 1);

  help.Marks(g, cam, types::BuildingType("Sawmill"));
  EXPECT_EQ(help.Updates(), 2);
  cam.Pan(800, 0);  // half the map off screen
  help.Marks(g, cam, types::BuildingType("Sawmill"));
  EXPECT_EQ(help.Updates(), 3);

  // A new building on a marked hex takes its mark away at once, and a
  // player with no planks left has nowhere to build a farm.
  cam = wholeMap();
  ASSERT_TRUE(setOf(help.Marks(g, cam, farm)).count({2, -1}));
  protocol::StateDelta d;
  d.Tick = 2;
  d.Buildings = {building("new", "me", {2, -1}, "Farm")};
  g.ApplyDelta(d);
  EXPECT_FALSE(setOf(help.Marks(g, cam, farm)).count({2, -1}));
  EXPECT_EQ(setOf(help.Marks(g, cam, farm)), ghostGreen(g, farm));
  protocol::StateDelta poor;
  poor.Tick = 3;
  protocol::Player me = g.Players.at("me");
  me.Avail[types::ResourceType("Planks")] = 0;
  poor.Players = {me};
  g.ApplyDelta(poor);
  EXPECT_TRUE(help.Marks(g, cam, farm).empty());
  EXPECT_EQ(help.Updates(), 6);
}

}  // namespace
}  // namespace scene
