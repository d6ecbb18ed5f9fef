// The shared placement and road rules on a small world of their own, one
// case for each refusal and for each way through.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/rules/placement.h"
#include "common/rules/roads.h"

namespace rules {
namespace {

using hexmap::Hex;

// A world held in plain tables, answering as a view for "me".
struct Tables {
  // A hex without an entry is off the map: TerrainAt then returns null, which the rules report as
  // OutsideMap.
  std::unordered_map<Hex, types::Terrain> tiles;
  // These sets are independent of tiles and buildings. A finished bridge therefore has to be
  // entered twice, as a building and in bridges, while a bridge site is a building only.
  std::unordered_set<Hex> deposits, owned, roads, bridges;
  std::vector<protocol::Building> buildings;
  bool schloss = false;

  // The pointer refers into the map, so it holds only as long as that entry does. The rules use it
  // while the world stays unchanged.
  const types::Terrain* TerrainAt(Hex h) const {
    auto it = tiles.find(h);
    return it == tiles.end() ? nullptr : &it->second;
  }
  bool HasDeposit(Hex h) const { return deposits.count(h) > 0; }
  bool Owns(Hex h) const { return owned.count(h) > 0; }
  // Derived from BuildingAt, so that the placement rules and the road rules see the same
  // buildings.
  bool IsCovered(Hex h) const { return BuildingAt(h) != nullptr; }
  // Asks each building whether it covers the hex, so a large one is found from tiles other than
  // its anchor. The pointer goes into the vector and may dangle after another push_back.
  const protocol::Building* BuildingAt(Hex h) const {
    for (const protocol::Building& b : buildings)
      if (b.Covers(h)) return &b;
    return nullptr;
  }
  bool HasRoad(Hex h) const { return roads.count(h) > 0; }
  bool HasBridge(Hex h) const { return bridges.count(h) > 0; }
  bool HasFinishedSchloss() const { return schloss; }
  // Must equal the owner name village() gives to the player's own buildings, or roadTile would
  // treat an own bridge site as a rival's.
  std::string_view PlayerID() const { return "me"; }
};
// Reports a missing or mistyped query here, instead of deep inside the rule templates.
static_assert(WorldView<Tables>);

// Own meadows from (0, 0) to (2, 2), room for a Schloss, with a forest east
// of them, mountains west (one with a deposit, one without, a peak, and a
// deposit beyond the border), and a lake to the south-east with a finished
// bridge, an own bridge site, a rival's one and open water. South of the
// meadows a road and a hut, north a road that ends at a second bridge.
Tables village() {
  Tables w;
  // The own flag only adds to the owned set; passing false for a hex already owned would not take
  // it away.
  auto tile = [&](Hex h, std::string_view terrain, bool own = true) {
    w.tiles[h] = types::Terrain(terrain);
    if (own) w.owned.insert(h);
  };
  auto building = [&](Hex h, std::string_view kind, const char* owner, int construction) {
    protocol::Building b;
    b.ID = std::to_string(w.buildings.size());
    b.OwnerID = owner;
    b.Hex = h;
    b.Type = types::BuildingType(kind);
    // The rules do not read this number from the building: roadTile accepts an own bridge at 20 as
    // well as at 100, and HasBridge answers from the bridges set.
    b.Construction = construction;
    w.buildings.push_back(b);
  };
  for (int q = 0; q <= 2; ++q)
    for (int r = 0; r <= 2; ++r) tile({q, r}, types::TerrainMeadow);
  for (Hex h : {Hex{0, 3}, Hex{1, 3}, Hex{2, 3}, Hex{4, 0}, Hex{1, -1}, Hex{2, -1}})
    tile(h, types::TerrainMeadow);
  // Buildable meadow next to the own tile (4,0), so that ownership alone is what refuses it.
  tile({5, 0}, types::TerrainMeadow, false);
  tile({3, 0}, types::TerrainForest);
  tile({-1, 0}, types::TerrainMountains);
  tile({-1, 1}, types::TerrainMountains);
  tile({-2, 0}, types::TerrainMountains, false);
  tile({-1, 2}, types::TerrainHighMountains);
  // Of the own mountains (-1,0) has a deposit and (-1,1) has none; (-2,0) has one but is not
  // owned. Each Mine case thus fails for a single reason.
  w.deposits = {{-1, 0}, {-2, 0}};
  for (Hex h : {Hex{3, 1}, Hex{3, 2}, Hex{4, 1}, Hex{4, 2}, Hex{3, -1}})
    tile(h, types::TerrainWater);
  building({3, 1}, types::BuildingBridge, "me", 100);
  building({3, -1}, types::BuildingBridge, "me", 100);
  // Only the finished bridges are listed. The sites at (4,1) and (4,2) must be recognised through
  // BuildingAt and their owner.
  w.bridges = {{3, 1}, {3, -1}};
  building({4, 1}, types::BuildingBridge, "me", 20);
  building({4, 2}, types::BuildingBridge, "rival", 20);
  building({2, 3}, types::BuildingLumberjackHut, "me", 100);
  // The hut's tile (2,3) is left out although it continues the southern road, so that it answers
  // Taken and not RoadOnTile.
  w.roads = {{0, 3}, {1, 3}, {1, -1}, {2, -1}};
  return w;
}

TEST(Rules, WhereEachKindMayStand) {
  using F = SiteFault;
  // An empty want means that the placement is accepted.
  struct Case {
    const char* kind;
    Hex at;
    bool schloss;
    std::optional<SiteFault> want;
    const char* why;
  };
  // The first failing check decides, so each refusal needs a site that passes all the checks
  // before it. The Mine at (-2,0) has its deposit and is refused only for the border. The Schloss
  // at (0,1) reaches both the road at (0,3) and the hut at (2,3), so its answer also relies on a
  // road tile being visited before the hut.
  const Case cases[] = {
      {"Sawmill", {1, 1}, false, std::nullopt, "own free meadow"},
      {"Nonsense", {1, 1}, false, F::UnknownKind, "no such kind"},
      {"Headquarters", {1, 1}, false, F::Headquarters, "never placed by a player"},
      {"Sawmill", {9, 9}, false, F::OutsideMap, "no tile"},
      {"Sawmill", {3, 0}, false, F::NotBuildable, "forest"},
      {"Sawmill", {2, 3}, false, F::Taken, "the hut's"},
      {"Sawmill", {0, 3}, false, F::RoadOnTile, "a road runs there"},
      {"Sawmill", {5, 0}, false, F::OutsideTerritory, "the rival's land"},
      {"Bridge", {3, 2}, false, std::nullopt, "open own water"},
      {"Bridge", {1, 1}, false, F::NeedsWater, "a bridge on land"},
      {"Bridge", {4, 1}, false, F::Taken, "its own site is there already"},
      {"Mine", {-1, 0}, true, std::nullopt, "own deposit, with a Schloss"},
      {"Mine", {-1, 0}, false, F::NeedsSchloss, "own deposit, no Schloss"},
      {"Mine", {-1, 1}, true, F::NeedsDeposit, "a mountain without ore"},
      {"Mine", {1, 1}, true, F::NeedsDeposit, "meadow"},
      {"Mine", {-2, 0}, true, F::OutsideTerritory, "a deposit beyond the border"},
      {"Smelter", {1, 1}, false, F::NeedsSchloss, "metal work needs the castle"},
      {"LumberjackHut", {2, 0}, false, std::nullopt, "the forest is next door"},
      {"LumberjackHut", {0, 1}, false, F::NeedsForest, "no forest beside it"},
      {"Stonemason", {0, 0}, false, std::nullopt, "a mountain beside it"},
      {"Stonemason", {0, 2}, false, F::NeedsMountain, "a peak is no quarry"},
      {"Fisher", {2, 1}, false, std::nullopt, "the lake beside it"},
      {"Fisher", {0, 0}, false, F::NeedsWaterBeside, "no water beside it"},
      {"Schloss", {0, 0}, false, std::nullopt, "nine free own meadows"},
      {"Schloss", {0, 1}, false, F::RoadOnTile, "its far row lies on the road"},
      {"Schloss", {1, 0}, false, F::NotBuildable, "its far column is the forest"},
  };
  Tables w = village();
  for (const Case& c : cases) {
    // The Schloss is the only part of the world that differs between cases, so one village serves
    // them all. It is set anew each time and does not carry over.
    w.schloss = c.schloss;
    EXPECT_EQ(CheckSite(w, types::BuildingType(c.kind), c.at), c.want) << c.kind << ": " << c.why;
  }
}

TEST(Rules, WhereARoadMayRun) {
  using F = RoadFault;
  struct Case {
    std::vector<Hex> path;
    std::optional<RoadFault> want;
    const char* why;
  };
  std::vector<Hex> long_path;
  // The bound is inclusive, giving 65 tiles for a limit of 64. Most of them are off the map, but
  // the length is checked before any tile is looked up, so the answer is TooLong.
  for (int i = 0; i <= int(MaxRoadLength); ++i) long_path.push_back({i, 0});
  // Two different checks give AlreadyThere. In (0,2), (0,3), (1,3) the middle tile is a road and
  // not an end, so roadTile refuses it. In (0,3), (1,3) both tiles are ends and pass, and the
  // final test that all tiles are road refuses the path. The last case passes that test because
  // (3,-1) is in bridges but not in roads.
  const Case cases[] = {
      {{{0, 0}, {1, 0}}, std::nullopt, "two own meadows"},
      {{{0, 0}, {-1, 0}}, std::nullopt, "mountains can be walked"},
      {{}, F::TooShort, "nothing"},
      {{{0, 0}}, F::TooShort, "one tile"},
      {long_path, F::TooLong, "one tile more than the longest road"},
      {{{0, 0}, {9, 9}}, F::OutsideMap, "no tile"},
      {{{0, 0}, {1, 0}, {0, 0}}, F::CrossesItself, "back to the start"},
      {{{0, 0}, {2, 0}}, F::Gap, "not neighbours"},
      {{{4, 0}, {5, 0}}, F::OutsideTerritory, "into the rival's land"},
      {{{2, 2}, {3, 2}}, F::WaterWithoutBridge, "open water"},
      {{{2, 1}, {3, 1}}, std::nullopt, "onto the finished bridge"},
      {{{2, 1}, {3, 1}, {4, 1}}, std::nullopt, "over the bridge onto the own site"},
      {{{4, 1}, {4, 2}}, F::WaterWithoutBridge, "a rival's site carries no road of mine"},
      {{{0, 2}, {-1, 2}}, F::Impassable, "the peak"},
      {{{2, 2}, {2, 3}}, F::BuildingInTheWay, "the hut"},
      {{{0, 2}, {0, 3}}, std::nullopt, "joining a road at the end"},
      {{{0, 2}, {0, 3}, {1, 3}}, F::AlreadyThere, "running along a road"},
      {{{0, 3}, {1, 3}}, F::AlreadyThere, "the same road again"},
      {{{2, -1}, {3, -1}}, std::nullopt, "a bridge alone is not road yet"},
  };
  const Tables w = village();
  for (const Case& c : cases) {
    std::string name;
    // Spells out the path for the failure message, for example "(0,0)(1,0)"; the empty path gives
    // an empty name.
    for (Hex h : c.path) name += "(" + std::to_string(h.Q) + "," + std::to_string(h.R) + ")";
    EXPECT_EQ(CheckRoad(w, c.path), c.want) << name << ": " << c.why;
  }

  // A road just begun: its first tile must be one a road may end on.
  struct Start {
    Hex h;
    bool want;
  };
  // The accepted starts are a road tile, an own bridge site and a free meadow. The refused ones
  // are the hut, open water, foreign land, the peak and a hex off the map, where CanStartRoad must
  // stop at the null terrain before calling roadTile.
  for (const Start& s :
       {Start{{0, 3}, true}, Start{{4, 1}, true}, Start{{1, 1}, true}, Start{{2, 3}, false},
        Start{{3, 2}, false}, Start{{5, 0}, false}, Start{{-1, 2}, false}, Start{{9, 9}, false}})
    EXPECT_EQ(CanStartRoad(w, s.h), s.want) << s.h.Q << "," << s.h.R;
}

}  // namespace
}  // namespace rules
