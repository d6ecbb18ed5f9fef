/*
 * Drives a Game through its public calls and checks the tables and clocks that result. Most cases
 * start from one base world at tick 100, apply a delta or a movement order, and then advance the
 * clock by seconds of play. Two clocks matter throughout: the estimated tick, which grows by
 * seconds times the tick rate and expires walks, and AnimTime, which stamps fellings and
 * completions. Cases that need a clean history build their own Game inside the loop, because
 * fellings outlive even a snapshot.
 */
#include "client/state/game.h"

#include <gtest/gtest.h>

#include "common/protocol/codec.h"

namespace state {
namespace {

using hexmap::Hex;
using protocol::StateDelta;
using protocol::WorldSnapshot;

protocol::Tile tile(Hex h, const char* terrain, int32_t trees) {
  return {h, types::Terrain(terrain), trees};
}

// The construction value is a percentage; a building counts as done from 100 on.
protocol::Building building(const char* id, int32_t construction) {
  protocol::Building b;
  b.ID = id;
  b.OwnerID = "p1";
  b.Type = types::BuildingType("Sawmill");
  b.Construction = construction;
  return b;
}

protocol::Settler settler(const char* id, const char* owner, const char* role, Hex h) {
  protocol::Settler s;
  s.ID = id;
  s.OwnerID = owner;
  s.Role = role;
  s.Hex = h;
  return s;
}

protocol::Animal animal(const char* id, Hex h, const char* kind) {
  protocol::Animal a;
  a.ID = id;
  a.Hex = h;
  a.Kind = kind;
  return a;
}

protocol::Donkey donkey(const char* id, Hex h, std::vector<types::ResourceType> cargo = {}) {
  protocol::Donkey d;
  d.ID = id;
  d.OwnerID = "p1";
  d.Hex = h;
  d.Cargo = std::move(cargo);
  return d;
}

// The arguments stand in the order of the order's own fields, since the braces fill them by
// position.
protocol::MovementOrder walk(const char* id, Hex from, Hex to, int64_t start, int64_t arrive) {
  return {id, from, to, start, arrive};
}

// A world at tick 100, 10 ticks per second, with one of everything.
WorldSnapshot baseSnapshot() {
  WorldSnapshot s;
  s.Tick = 100;
  s.TickHz = 10;
  s.MapRadius = 8;
  s.YouID = "p1";
  s.Tiles = {tile({0, 0}, "Meadow", 0), tile({1, 0}, "Forest", 3), tile({2, 0}, "Forest", 2)};
  protocol::Player p1;
  p1.ID = "p1";
  p1.Name = "Ada";
  protocol::Player p2;
  p2.ID = "p2";
  s.Players = {p1, p2};
  // Left at 40 so that a later delta can bring it to 100 and cause a completion.
  s.Buildings = {building("site", 40)};
  s.Settlers = {settler("s1", "p1", "Worker", {0, 0})};
  s.Animals = {animal("a1", {3, 0}, "hare")};
  s.Donkeys = {donkey("d1", {4, 0})};
  s.Territory = {{"p1", {{0, 0}, {1, 0}}}, {"p2", {{5, 0}}}};
  s.Roads = {{"p1", {{{0, 0}, {0, 1}}}}, {"p2", {{{5, 0}, {5, 1}}}}};
  // The bridge lies away from both roads, so a test can tell a bridge tile from a road tile.
  s.Bridges = {{6, 6}};
  return s;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { g.ApplySnapshot(baseSnapshot()); }
  // A delta that carries nothing but its tick; each test fills in just the lists it is about, and
  // the rest of the world must stay as it was.
  StateDelta delta(int64_t tick) {
    StateDelta d;
    d.Tick = tick;
    return d;
  }
  Game g;
};

TEST(Game, StartsEmptyAtTenTicksPerSecond) {
  Game g;
  EXPECT_EQ(g.TickHz, 10);
  EXPECT_EQ(g.Tick, 0);
  EXPECT_EQ(g.EstTick(), 0);
  EXPECT_EQ(g.GameTime(), 0);
  EXPECT_EQ(g.You(), nullptr);
  EXPECT_FALSE(g.IsRoad({0, 0}));
  // With no walk stored under the id, the given hex comes back unchanged as a fractional position.
  EXPECT_EQ(g.InterpPos("nobody", {2, -1}), (FracHex{2, -1}));
}

TEST(Game, SnapshotTickRateOnlyReplacedByPositiveValues) {
  struct Case {
    int32_t first, second, want;
  };
  // Each case applies two snapshots in a row. Zero and negative rates leave the earlier value: 20
  // then -5 stays 20, and 0 twice leaves the default of 10.
  const Case cases[] = {{0, 0, 10}, {20, 0, 20}, {20, -5, 20}, {20, 30, 30}, {-1, 4, 4}};
  for (const Case& c : cases) {
    Game g;
    WorldSnapshot s;
    s.TickHz = c.first;
    g.ApplySnapshot(s);
    s.TickHz = c.second;
    g.ApplySnapshot(s);
    EXPECT_EQ(g.TickHz, c.want) << c.first << " then " << c.second;
  }
}

TEST_F(WorldTest, SnapshotFillsTheTables) {
  EXPECT_EQ(g.Tick, 100);
  EXPECT_EQ(g.EstTick(), 100);
  EXPECT_DOUBLE_EQ(g.GameTime(), 10.0);
  EXPECT_EQ(g.MapRadius, 8);
  EXPECT_EQ(g.Tiles.size(), 3u);
  EXPECT_EQ(g.Tiles.at({1, 0}), "Forest");
  // Only tiles with trees have an entry.
  EXPECT_EQ(g.Trees, (std::unordered_map<Hex, int32_t>{{{1, 0}, 3}, {{2, 0}, 2}}));
  ASSERT_NE(g.You(), nullptr);
  EXPECT_EQ(g.You()->Name, "Ada");
  EXPECT_EQ(g.Settlers.at("s1").Role, "Worker");
  EXPECT_EQ(g.Animals.at("a1").Kind, "hare");
  EXPECT_EQ(g.Donkeys.at("d1").Hex, (Hex{4, 0}));
  EXPECT_EQ(g.Territory.at("p2"), (std::vector<Hex>{{5, 0}}));
  // Road tiles of every player and bridge tiles count as road.
  for (Hex h : {Hex{0, 0}, Hex{0, 1}, Hex{5, 1}, Hex{6, 6}}) EXPECT_TRUE(g.IsRoad(h)) << h.Q;
  // This tile exists and belongs to p1's territory, yet no road or bridge touches it.
  EXPECT_FALSE(g.IsRoad({1, 0}));
}

TEST_F(WorldTest, SnapshotReplacesTheWorldButKeepsAnimationClockAndFells) {
  g.ApplyMovement(walk("s1", {0, 0}, {1, 0}, 100, 110));
  StateDelta d = delta(101);
  // The tile had 3 trees, so going to 2 records a felling; that entry must survive the snapshot
  // below.
  d.Tiles = {tile({1, 0}, "Forest", 2)};
  d.Buildings = {building("site", 100)};
  g.ApplyDelta(d);
  // Half a second moves the estimate from 101 to 106, short of the walk's arrival at 110, and the
  // completion is 0.5 seconds old. Both entries are therefore still there for the snapshot to
  // clear.
  g.Advance(0.5);
  ASSERT_EQ(g.Completions.size(), 1u);
  ASSERT_EQ(g.Movements.size(), 1u);

  WorldSnapshot s;
  // Tick 7 lies behind the estimate of 106, to show that a snapshot sets the clock back where a
  // delta would not.
  s.Tick = 7;
  s.YouID = "p9";
  // A duplicate id: the later record wins. A duplicate tile without trees
  // leaves no tree entry.
  s.Settlers = {settler("x", "p9", "Builder", {1, 1}), settler("x", "p9", "Worker", {2, 2})};
  s.Tiles = {tile({3, 3}, "Forest", 4), tile({3, 3}, "Meadow", 0)};
  g.ApplySnapshot(s);

  EXPECT_EQ(g.Tick, 7);
  EXPECT_EQ(g.EstTick(), 7);  // the estimate follows the server, even backwards
  EXPECT_EQ(g.TickHz, 10);
  EXPECT_EQ(g.You(), nullptr);
  EXPECT_TRUE(g.Players.empty());
  EXPECT_TRUE(g.Buildings.empty());
  EXPECT_TRUE(g.Animals.empty());
  EXPECT_TRUE(g.Donkeys.empty());
  EXPECT_EQ(g.Settlers.size(), 1u);
  EXPECT_EQ(g.Settlers.at("x").Role, "Worker");
  EXPECT_EQ(g.Tiles.size(), 1u);
  EXPECT_EQ(g.Tiles.at({3, 3}), "Meadow");
  EXPECT_TRUE(g.Trees.empty());
  EXPECT_FALSE(g.IsRoad({0, 0}));
  EXPECT_FALSE(g.IsRoad({6, 6}));
  EXPECT_TRUE(g.Movements.empty());
  EXPECT_TRUE(g.Completions.empty());
  EXPECT_DOUBLE_EQ(g.AnimTime, 0.5);
  EXPECT_EQ(g.Fells.count({1, 0}), 1u);
}

TEST_F(WorldTest, DeltaTickSetsTickButTheEstimateNeverGoesBack) {
  g.Advance(1.0);  // estTick 110
  struct Case {
    int64_t tick;
    double wantEst;
  };
  // The cases run in order on the same world, so each builds on the last. 105 is behind the
  // estimate and 110 equals it, so neither moves it; 125 pulls it forward, and 90 then leaves it
  // at 125 while Tick still becomes 90.
  const Case cases[] = {{105, 110}, {110, 110}, {125, 125}, {90, 125}};
  for (const Case& c : cases) {
    g.ApplyDelta(delta(c.tick));
    EXPECT_EQ(g.Tick, c.tick);
    EXPECT_EQ(g.EstTick(), c.wantEst) << c.tick;
  }
}

TEST_F(WorldTest, TreeCountsAndFellTimes) {
  struct Case {
    const char* name;
    int32_t before;  // 0: no entry
    int32_t after;
    bool fell;
  };
  const Case cases[] = {
      {"three to two", 3, 2, true},       {"none to none", 0, 0, false},
      {"two to three", 2, 3, false},      {"two to none", 2, 0, true},
      {"unchanged", 4, 4, false},         {"one to negative", 1, -1, true},
      {"none to negative", 0, -3, false},
  };
  Hex h{7, -7};
  for (const Case& c : cases) {
    // A fresh world for each case, since felling entries are never removed and would leak into the
    // next one.
    Game w;
    // Moves AnimTime off zero, so that the felling time checked below cannot match by accident:
    // 1.25 here plus 1.0 later makes 2.25.
    w.Advance(1.25);
    StateDelta d;
    d.Tiles = {tile(h, "Forest", c.before)};
    w.ApplyDelta(d);
    // The first delta adds the tile, and an unknown tile counts as having 0 trees before, so no
    // starting count can look like a felling.
    EXPECT_TRUE(w.Fells.empty()) << c.name;
    w.Advance(1.0);
    // The terrain changes together with the trees, which shows that both are taken from the same
    // tile record.
    d.Tiles = {tile(h, "Meadow", c.after)};
    w.ApplyDelta(d);

    EXPECT_EQ(w.Tiles.at(h), "Meadow") << c.name;
    if (c.fell) {
      // Stops the test when the entry is missing, because at() on the next line would throw.
      ASSERT_EQ(w.Fells.count(h), 1u) << c.name;
      EXPECT_DOUBLE_EQ(w.Fells.at(h), 2.25) << c.name;
    } else {
      EXPECT_EQ(w.Fells.count(h), 0u) << c.name;
    }
    if (c.after > 0) {
      EXPECT_EQ(w.Trees.at(h), c.after) << c.name;
    } else {
      EXPECT_EQ(w.Trees.count(h), 0u) << c.name;  // no entry for a tile without trees
    }
  }
}

TEST_F(WorldTest, CompletionsOnlyForBuildingsThatReachOneHundred) {
  struct Case {
    const char* name;
    int32_t before;  // -1: the building is new
    int32_t after;
    bool completes;
  };
  const Case cases[] = {
      {"first seen complete", -1, 100, false},
      {"99 to 100", 99, 100, true},
      {"past 100", 50, 130, true},
      {"already complete", 100, 100, false},
      {"still building", 10, 99, false},
  };
  for (const Case& c : cases) {
    Game w;
    w.Advance(3.0);
    StateDelta d;
    // With -1 this step is skipped, so the second delta is the first to name the building and no
    // completion may be recorded.
    if (c.before >= 0) {
      d.Buildings = {building("b", c.before)};
      w.ApplyDelta(d);
    }
    d.Buildings = {building("b", c.after)};
    // What counts is the step from not done to done between two records: 50 to 130 makes it, 100
    // to 100 does not.
    w.ApplyDelta(d);
    EXPECT_EQ(w.Buildings.at("b").Construction, c.after) << c.name;
    if (c.completes) {
      ASSERT_EQ(w.Completions.count("b"), 1u) << c.name;
      EXPECT_DOUBLE_EQ(w.Completions.at("b"), 3.0) << c.name;
    } else {
      EXPECT_TRUE(w.Completions.empty()) << c.name;
    }
  }
}

TEST_F(WorldTest, CompletionExpiresTwoSecondsOfAnimationLater) {
  StateDelta d = delta(100);
  d.Buildings = {building("site", 100)};
  g.ApplyDelta(d);
  ASSERT_EQ(g.Completions.count("site"), 1u);
  g.Advance(1.5);
  g.Advance(0.5);  // exactly two seconds old: still shown
  // An entry goes when its age is greater than CompletionSeconds, not when it is equal. 1.5 and
  // 0.5 add up to exactly 2.0 in floating point, so this tests the border itself.
  EXPECT_EQ(g.Completions.count("site"), 1u);
  g.Advance(0.01);
  EXPECT_TRUE(g.Completions.empty());
}

TEST_F(WorldTest, RemovalsDropRecordsAndTheirDependents) {
  for (const char* id : {"s1", "a1", "d1"}) g.ApplyMovement(walk(id, {0, 0}, {1, 0}, 100, 200));
  StateDelta up = delta(100);
  up.Buildings = {building("site", 100)};
  g.ApplyDelta(up);
  ASSERT_EQ(g.Completions.size(), 1u);

  StateDelta d = delta(101);
  // An id the world does not hold is passed over without effect.
  d.RemovedBuildings = {"site", "unknown"};
  d.RemovedSettlers = {"s1"};
  d.RemovedAnimals = {"a1"};
  d.RemovedDonkeys = {"d1"};
  g.ApplyDelta(d);

  EXPECT_TRUE(g.Buildings.empty());
  EXPECT_TRUE(g.Completions.empty());
  EXPECT_TRUE(g.Settlers.empty());
  EXPECT_TRUE(g.Animals.empty());
  EXPECT_TRUE(g.Donkeys.empty());
  EXPECT_FALSE(g.Moving("s1"));
  EXPECT_FALSE(g.Moving("d1"));
  // An animal's walk is not tied to its record; it simply runs out.
  EXPECT_TRUE(g.Moving("a1"));
}

TEST_F(WorldTest, DeltaRecordsReplaceOrInsert) {
  StateDelta d = delta(101);
  // A delta's record replaces the stored one whole, so the test copies the current record and
  // changes one field; the name would be lost otherwise.
  protocol::Player p1 = g.Players.at("p1");
  p1.Population = 12;
  d.Players = {p1};
  d.Settlers = {settler("s1", "p1", "Builder", {1, 1}), settler("s2", "p2", "Worker", {5, 0})};
  d.Animals = {animal("a2", {9, 9}, "boar")};
  d.Donkeys = {donkey("d1", {4, 1}, {types::ResourceType("Wood")})};
  g.ApplyDelta(d);
  EXPECT_EQ(g.You()->Population, 12);
  // The delta did not list p2, whose record stays.
  EXPECT_EQ(g.Players.size(), 2u);
  EXPECT_EQ(g.Settlers.at("s1").Hex, (Hex{1, 1}));
  EXPECT_EQ(g.Settlers.size(), 2u);
  EXPECT_EQ(g.Animals.size(), 2u);
  EXPECT_EQ(g.Donkeys.at("d1").Cargo.size(), 1u);
}

TEST_F(WorldTest, TerritoryAndRoadsAreReplacedPerListedPlayer) {
  StateDelta d = delta(101);
  // An empty list is still a listed one: p1 loses its territory, p2 is not named and keeps its
  // own, and p3 is added.
  d.Territory = {{"p1", {}}, {"p3", {{9, 9}}}};
  d.Roads = {{"p1", {{{2, 2}, {2, 3}}}}};
  g.ApplyDelta(d);
  EXPECT_TRUE(g.Territory.at("p1").empty());
  EXPECT_EQ(g.Territory.at("p2"), (std::vector<Hex>{{5, 0}}));
  EXPECT_EQ(g.Territory.at("p3"), (std::vector<Hex>{{9, 9}}));
  EXPECT_FALSE(g.IsRoad({0, 0}));  // p1's old road is gone
  EXPECT_TRUE(g.IsRoad({2, 3}));
  EXPECT_TRUE(g.IsRoad({5, 1}));  // p2's road stays

  // The table has an entry, though that entry's list is empty, so the road index is rebuilt and
  // p2's tiles drop out of it.
  d.Roads = {{"p2", {}}};
  g.ApplyDelta(d);
  EXPECT_FALSE(g.IsRoad({5, 1}));
  EXPECT_TRUE(g.IsRoad({2, 2}));
}

TEST_F(WorldTest, BridgesPresentReplaceAbsentKeep) {
  struct Case {
    const char* json;
    bool oldBridge;
    bool newBridge;
  };
  const Case cases[] = {
      {R"({"tick":101})", true, false},
      {R"({"tick":101,"bridges":null})", true, false},
      {R"({"tick":101,"bridges":[]})", false, false},
      {R"({"tick":101,"bridges":[{"q":7,"r":7}]})", false, true},
  };
  for (const Case& c : cases) {
    Game w;
    w.ApplySnapshot(baseSnapshot());
    StateDelta d;
    // Goes through the JSON reader because the difference under test arises there: a missing or
    // null list means no change, while an empty one removes every bridge.
    ASSERT_TRUE(protocol::FromJson(c.json, d)) << c.json;
    w.ApplyDelta(d);
    EXPECT_EQ(w.IsRoad({6, 6}), c.oldBridge) << c.json;
    EXPECT_EQ(w.IsRoad({7, 7}), c.newBridge) << c.json;
    EXPECT_EQ(w.Bridges.count({6, 6}) == 1, c.oldBridge) << c.json;
  }
}

TEST_F(WorldTest, DepositsComeWithTheSnapshotAndABridgeIsNoRoadOfItsOwn) {
  protocol::WorldSnapshot s = baseSnapshot();
  s.Deposits = {{{1, 0}, types::ResourceType("Coal")}};
  g.ApplySnapshot(s);
  ASSERT_EQ(g.Deposits.size(), 1u);
  EXPECT_EQ(g.Deposits.at({1, 0}).Name, "Coal");
  StateDelta d = delta(101);
  d.Deposits = {{{2, 0}, types::ResourceType("GoldOre")}};
  // A delta adds to the deposits already known, where a snapshot replaces them.
  g.ApplyDelta(d);
  EXPECT_EQ(g.Deposits.size(), 2u);
  // A new map brings its own deposits only.
  g.ApplySnapshot(baseSnapshot());
  EXPECT_TRUE(g.Deposits.empty());

  EXPECT_TRUE(g.IsRoad({6, 6}));
  EXPECT_FALSE(g.HasRoad({6, 6}));
  EXPECT_TRUE(g.HasRoad({0, 1}));
}

TEST_F(WorldTest, InterpolatesAlongTheWalk) {
  // estTick is 100 after the snapshot; each case sets its own walk.
  struct Case {
    const char* name;
    Hex from, to;
    int64_t start, arrive;
    FracHex want;
  };
  // The share of the walk done is (100 - start) / (arrive - start), held between 0 and 1. Halfway
  // gives 10 / 20 = 0.5; not started gives -20 / 10, held at 0; overdue gives 20 / 10, held at 1.
  // A span of zero or less counts as 0 and stays at the first tile. The extreme ticks would
  // overflow as integers but come to about 0.5 in floating point.
  const Case cases[] = {
      {"halfway", {0, 0}, {1, -1}, 90, 110, {0.5, -0.5}},
      {"not started", {2, 2}, {3, 2}, 120, 130, {2, 2}},
      {"overdue", {2, 2}, {3, 2}, 80, 90, {3, 2}},
      {"zero length", {4, 4}, {5, 4}, 100, 100, {4, 4}},
      {"arrive before start", {4, 4}, {5, 4}, 110, 90, {4, 4}},
      {"extreme ticks", {0, 0}, {2, 0}, INT64_MIN, INT64_MAX, {1, 0}},
  };
  for (const Case& c : cases) {
    g.ApplyMovement(walk("s1", c.from, c.to, c.start, c.arrive));
    EXPECT_TRUE(g.Moving("s1"));
    FracHex p = g.SettlerPos(g.Settlers.at("s1"));
    EXPECT_NEAR(p.Q, c.want.Q, 1e-9) << c.name;
    EXPECT_NEAR(p.R, c.want.R, 1e-9) << c.name;
  }
  // Without a walk the record's own tile is the position.
  EXPECT_EQ(g.AnimalPos(g.Animals.at("a1")), (FracHex{3, 0}));
  EXPECT_EQ(g.DonkeyPos(g.Donkeys.at("d1")), (FracHex{4, 0}));
  // The record's tile is not touched by a movement order.
  EXPECT_EQ(g.Settlers.at("s1").Hex, (Hex{0, 0}));
}

TEST_F(WorldTest, WalksEndWhenTheEstimateReachesTheirArrival) {
  g.ApplyMovement(walk("now", {4, 4}, {5, 4}, 100, 100));
  g.ApplyMovement(walk("soon", {0, 0}, {1, 0}, 100, 105));
  g.ApplyMovement(walk("later", {0, 0}, {1, 0}, 100, 120));
  // A new order for the same entity replaces its walk.
  g.ApplyMovement(walk("later", {1, 0}, {2, 0}, 100, 108));
  EXPECT_EQ(g.Movements.at("later").To, (Hex{2, 0}));

  // A step of no time still clears walks whose arrival is already reached: 100 is not after the
  // estimate of 100.
  g.Advance(0);
  EXPECT_FALSE(g.Moving("now"));
  EXPECT_TRUE(g.Moving("soon"));
  g.Advance(0.5);  // estTick 105
  EXPECT_FALSE(g.Moving("soon"));
  EXPECT_TRUE(g.Moving("later"));
  // Of the 8 ticks from 100 to 108, 5 have passed, so Q is 1 + 5 / 8 = 1.625.
  EXPECT_NEAR(g.InterpPos("later", {1, 0}).Q, 1.625, 1e-9);
  // Three more ticks bring the estimate to 108, the arrival of the replacing order, not the 120 of
  // the first one.
  g.Advance(0.3);
  EXPECT_FALSE(g.Moving("later"));
}

TEST_F(WorldTest, NothingMovesWhilePaused) {
  g.ApplyMovement(walk("s1", {0, 0}, {1, 0}, 100, 101));
  StateDelta d = delta(100);
  d.Buildings = {building("site", 100)};
  g.ApplyDelta(d);
  g.Paused = true;
  // Unpaused, five seconds would add 50 ticks and end both the walk and the two-second completion.
  g.Advance(5.0);
  EXPECT_EQ(g.AnimTime, 0);
  EXPECT_EQ(g.EstTick(), 100);
  EXPECT_DOUBLE_EQ(g.GameTime(), 10.0);
  EXPECT_TRUE(g.Moving("s1"));
  EXPECT_EQ(g.Completions.count("site"), 1u);

  g.Paused = false;
  // A quarter second adds 2.5 ticks; the estimate of 102.5 passes the arrival at 101.
  g.Advance(0.25);
  EXPECT_DOUBLE_EQ(g.AnimTime, 0.25);
  EXPECT_DOUBLE_EQ(g.EstTick(), 102.5);
  EXPECT_DOUBLE_EQ(g.GameTime(), 10.25);
  EXPECT_FALSE(g.Moving("s1"));
}

TEST_F(WorldTest, GameTimeFollowsTheTickRate) {
  WorldSnapshot s = baseSnapshot();
  s.TickHz = 20;
  s.Tick = 300;
  g.ApplySnapshot(s);
  // 300 ticks at 20 per second are 15 seconds; the half second below adds 10 ticks, and 310 / 20
  // makes 15.5.
  EXPECT_DOUBLE_EQ(g.GameTime(), 15.0);
  g.Advance(0.5);
  EXPECT_DOUBLE_EQ(g.EstTick(), 310.0);
  EXPECT_DOUBLE_EQ(g.GameTime(), 15.5);
}

}  // namespace
}  // namespace state
