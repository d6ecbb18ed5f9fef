// Trade between two villages on a meadow: donkeys carry what a trading post
// is told to send, the partner's stock grows on arrival, and no unit is
// lost on the way, across a save or when the post goes.

#include <gtest/gtest.h>

#include "server/world/commands.h"
#include "server/world/construction.h"
#include "server/world/economy.h"
#include "server/world/economy_save.h"
#include "server/world/simulation.h"
#include "server/world/world_gen.h"

namespace server {
namespace {

using types::ResourceType;

// Two players on a meadow of radius 12: p0 in the west, p1 in the east.
World twoVillages() {
  World w;
  w.Radius = 12;
  w.Seed = 9;
  // The loops cover the full square of coordinates and Length trims it to a hexagon, so the corner
  // (12, 12) gets no tile.
  for (int64_t q = -w.Radius; q <= w.Radius; ++q)
    for (int64_t r = -w.Radius; r <= w.Radius; ++r)
      if (Hex{q, r}.Length() <= w.Radius)
        w.Tiles.push_back({Hex{q, r}, types::Terrain(types::TerrainMeadow), 0});
  for (auto [id, home] : {std::pair{"p0", Hex{-7, 0}}, std::pair{"p1", Hex{7, 0}}}) {
    protocol::Player p;
    p.ID = id;
    p.Name = id;
    p.PopulationCap = BasePopulationCap;
    w.Players.push_back(p);
    protocol::Building hq;
    hq.ID = w.NewId('b');
    hq.OwnerID = id;
    hq.Hex = home;
    hq.Type = types::BuildingType(types::BuildingHeadquarters);
    hq.Construction = 100;
    hq.Occupied = true;
    w.Buildings[hq.ID] = hq;
    w.Idle[id] = StartingSettlers;
    w.NextBirth[id] = 1 << 30;  // nobody is born: the stocks hold only what trade moves
  }
  // The column Q == 0 stays unowned, a strip between the two territories that a donkey has to
  // cross.
  for (const auto& t : w.Tiles)
    if (t.Hex.Q != 0) w.Territory[t.Hex.Q < 0 ? "p0" : "p1"].push_back(t.Hex);
  // Has to follow the tiles, buildings and territory above, because the lookup tables are derived
  // from them.
  w.RebuildIndex();
  return w;
}

int32_t stock(const World& w, const char* player, std::string_view good) {
  return AmountOf(w.FindPlayer(player)->Stock, ResourceType(good));
}

// Counts one unit per cargo entry: a donkey holding Wood, Wood and Stone adds 2 for Wood.
int32_t onDonkeys(const World& w, std::string_view good) {
  int32_t n = 0;
  for (const auto& [id, d] : w.Donkeys)
    for (const auto& c : d.Cargo) n += c == good;
  return n;
}

// p0's finished trading post at (-3, 0), told to send `send` to p1.
std::string tradingPost(World& w, types::ResourceTable send) {
  std::string id = PlaceSite(w, "p0", types::BuildingType(types::BuildingTradingPost), {-3, 0});
  protocol::Building& post = w.Buildings.at(id);
  post.Construction = 100;
  post.TradeTarget = "p1";
  // TradeSend holds counts by resource index, not by name, so each good is translated to its slot.
  for (const auto& [good, n] : send)
    post.TradeSend[static_cast<size_t>(types::ResourceIndex(good))] = n;
  return id;
}

// Orders 7 of p0's 13 units and steps until no donkey is left, summing both stocks and the cargo
// after every tick. The 3000 ticks, 300 seconds at TickHz 10, are a ceiling that ends a stuck
// trade.
TEST(Trade, DonkeysDeliverEveryUnitAndComeHome) {
  World w = twoVillages();
  w.FindPlayer("p0")->Stock = {{ResourceType("Wood"), 10}, {ResourceType("Stone"), 3}};
  std::string post = tradingPost(w, {{ResourceType("Wood"), 6}, {ResourceType("Stone"), 1}});

  size_t mostCargo = 0;
  bool donkeySent = false, donkeyMoved = false, donkeyRemoved = false;
  for (int tick = 0; tick < 3000; ++tick) {
    Step(w);
    TickOutput out = TakeChanges(w);
    for (const auto& d : out.Delta.Donkeys) {
      donkeySent = true;
      mostCargo = std::max(mostCargo, d.Cargo.size());
    }
    for (const auto& m : out.Movements) donkeyMoved |= w.Donkeys.count(m.EntityID) > 0;
    donkeyRemoved |= !out.Delta.RemovedDonkeys.empty();
    // Every unit is in one stock or on a donkey, on every tick.
    ASSERT_EQ(stock(w, "p0", "Wood") + stock(w, "p1", "Wood") + onDonkeys(w, "Wood"), 10) << tick;
    ASSERT_EQ(stock(w, "p0", "Stone") + stock(w, "p1", "Stone") + onDonkeys(w, "Stone"), 3) << tick;
    // No donkeys on the map could also mean that none has left yet, so the stone must have arrived
    // too.
    if (tick > 0 && w.Donkeys.empty() && stock(w, "p1", "Stone") == 1) break;
  }
  EXPECT_TRUE(donkeySent && donkeyMoved && donkeyRemoved);
  EXPECT_EQ(mostCargo, static_cast<size_t>(DonkeyLoad));
  EXPECT_EQ(stock(w, "p1", "Wood"), 6);
  EXPECT_EQ(stock(w, "p1", "Stone"), 1);
  EXPECT_EQ(stock(w, "p0", "Wood"), 4);
  EXPECT_TRUE(w.Donkeys.empty());
  EXPECT_TRUE(w.Trips.empty());
  const auto& left = w.Buildings.at(post).TradeSend;
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](int32_t n) { return n == 0; }));
  // Tallies count units whatever the good: 6 Wood and 1 Stone make 7.
  EXPECT_EQ(w.Tallies["p0"].SentTo["p1"], 7);
  EXPECT_EQ(w.Tallies["p1"].ReceivedFrom["p0"], 7);
}

TEST(Trade, NothingLeavesThatASiteClaimedOrThatCannotArrive) {
  struct Case {
    const char* name;
    std::function<void(World&)> arrange;
  };
  const Case cases[] = {
      {"the planks are claimed by a site",
       [](World& w) {
         PlaceSite(w, "p0", types::BuildingType(types::BuildingSmallHouse), {-5, 3});
       }},
      {"water cuts the partner off",
       [](World& w) {
         // Neighbouring hexes differ by at most one in Q, so no walk from west to east can step
         // over this column.
         for (auto& t : w.Tiles)
           if (t.Hex.Q == 0) t.Terrain = types::Terrain(types::TerrainWater);
         // The terrain was written straight into the tiles; without this call a cost table built
         // earlier would still show meadow.
         w.GroundChanged();
       }},
  };
  for (const auto& c : cases) {
    World w = twoVillages();
    w.FindPlayer("p0")->Stock = {{ResourceType("Planks"), 3}};
    c.arrange(w);
    tradingPost(w, {{ResourceType("Planks"), 3}});
    for (int tick = 0; tick < 200; ++tick) Step(w);
    // Only the state after the last tick is looked at; a delivery already completed by then shows
    // in p1's stock instead.
    EXPECT_TRUE(w.Donkeys.empty()) << c.name;
    EXPECT_EQ(stock(w, "p1", "Planks"), 0) << c.name;
  }
}

TEST(Trade, ADonkeyOnItsWayOutlivesASaveAndTheLossOfItsPost) {
  World w = twoVillages();
  w.FindPlayer("p0")->Stock = {{ResourceType("Stone"), 4}};
  std::string post = tradingPost(w, {{ResourceType("Stone"), 4}});
  for (int tick = 0; tick < 60 && w.Donkeys.empty(); ++tick) Step(w);
  ASSERT_EQ(w.Donkeys.size(), 1u);
  for (int tick = 0; tick < 10; ++tick) Step(w);

  auto economy = EconomyJson(w);
  ASSERT_TRUE(economy);
  // The snapshot carries the donkeys' records but not their trips, which LoadEconomy adds. NextId
  // is passed along so that new ids do not repeat old ones.
  World loaded = FromSnapshot(Snapshot(w, ""), w.Seed, w.NextId);
  ASSERT_TRUE(LoadEconomy(loaded, *economy));
  ASSERT_EQ(loaded.Donkeys, w.Donkeys);
  ASSERT_EQ(loaded.Trips, w.Trips);

  // From here on the donkey's trip names a post that is gone from the loaded world.
  RemoveBuilding(loaded, post);
  for (int tick = 0; tick < 3000 && !loaded.Donkeys.empty(); ++tick) Step(loaded);
  EXPECT_TRUE(loaded.Donkeys.empty());
  EXPECT_EQ(stock(loaded, "p1", "Stone"), 4);
  EXPECT_EQ(stock(loaded, "p0", "Stone"), 0);
}

}  // namespace
}  // namespace server
