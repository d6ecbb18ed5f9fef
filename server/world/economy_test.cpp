// The economy on small fixed maps: each production chain from the raw
// good to where it is needed, what harvesting does to the land, hunger,
// the population cap, goods that are never lost, and saves that carry a
// busy economy on exactly.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "common/protocol/codec.h"
#include "common/protocol/testing/field_checks.h"
#include "server/world/commands.h"
#include "server/world/construction.h"
#include "server/world/economy.h"
#include "server/world/economy_fields.h"
#include "server/world/economy_save.h"
#include "server/world/placement.h"
#include "server/world/simulation.h"
#include "server/world/world_gen.h"

namespace server {
namespace {

using types::ResourceType;

// A meadow of radius 12 owned by one player, headquarters in the middle,
// and no wildlife unless a test adds some.
World meadow(types::ResourceTable stock = {}) {
  World w;
  w.Radius = 12;
  w.Seed = 5;
  // The loops walk a square of 25 by 25 coordinates, and the length check cuts it to the hexagon,
  // so corners such as {12, 12} never become tiles.
  for (int64_t q = -w.Radius; q <= w.Radius; ++q)
    for (int64_t r = -w.Radius; r <= w.Radius; ++r)
      if (Hex{q, r}.Length() <= w.Radius)
        w.Tiles.push_back({Hex{q, r}, types::Terrain(types::TerrainMeadow), 0});
  protocol::Player p;
  p.ID = "p0";
  p.Name = "P0";
  p.Stock = std::move(stock);
  p.PopulationCap = BasePopulationCap;
  w.Players.push_back(p);
  // The building's Hex is not set here: the default one has to be the origin for the headquarters
  // to stand in the middle. Occupied is set by hand because no worker is ever sent to this
  // building.
  protocol::Building hq;
  hq.ID = w.NewId('b');
  hq.OwnerID = "p0";
  hq.Type = types::BuildingType(types::BuildingHeadquarters);
  hq.Construction = 100;
  hq.Occupied = true;
  w.Buildings[hq.ID] = hq;
  for (const auto& t : w.Tiles) w.Territory["p0"].push_back(t.Hex);
  // These two entries are the ones LoadEconomy fills for an empty text, with the clock still at
  // its start. Tests that need a certain number of hands overwrite Idle after this.
  w.Idle["p0"] = StartingSettlers;
  w.NextBirth["p0"] = BirthTicks;
  // The index comes last, once tiles, buildings and territory are all in place. A test that adds
  // to the world's tables directly afterwards, such as a deposit, calls it again.
  w.RebuildIndex();
  return w;
}

// Changes a tile that already exists; the pointer from TileAt is used unchecked, so the hex must
// lie on the map. GroundChanged follows each edit, and a test that writes to tiles directly has to
// call it itself.
void setTerrain(World& w, Hex h, std::string_view terrain, int32_t trees = 0) {
  protocol::Tile* t = w.TileAt(h);
  t->Terrain = types::Terrain(terrain);
  t->Trees = trees;
  w.GroundChanged();
}

// A finished building; the headquarters sends its worker.
std::string finished(World& w, std::string_view kind, Hex at) {
  // Setting Construction to 100 skips the building work but leaves Occupied alone, so the
  // workplace starts only after an idle settler has walked there. The call to at() throws if the
  // id names no building, which stops a test with a bad setup early.
  std::string id = PlaceSite(w, "p0", types::BuildingType(kind), at);
  w.Buildings.at(id).Construction = 100;
  return id;
}

// A good without an entry counts as zero, so callers need not care whether a used-up good keeps
// its entry. Player p0 must exist.
int32_t stockOf(const World& w, std::string_view good) {
  const auto& stock = w.FindPlayer("p0")->Stock;
  auto it = stock.find(ResourceType(good));
  return it == stock.end() ? 0 : it->second;
}

// Steps until `done` or `ticks` have passed, collecting what went out.
std::vector<TickOutput> run(World& w, int ticks, const std::function<bool()>& done = nullptr) {
  // The changes are taken after each step, so the result holds one output per tick, in order. The
  // condition is asked only after a step: even one that already holds costs a tick.
  std::vector<TickOutput> out;
  for (int i = 0; i < ticks; ++i) {
    Step(w);
    out.push_back(TakeChanges(w));
    if (done && done()) break;
  }
  return out;
}

// Every unit of `goods` in the world: stock, workplaces, carried and on
// building sites.
int32_t accounted(const World& w, std::initializer_list<std::string_view> goods) {
  // The sum goes through every place a unit can rest, so that tests can demand an exact total at
  // any tick, in the middle of a delivery too.
  int32_t n = 0;
  for (auto g : goods) {
    ResourceType r(g);
    n += stockOf(w, g);
    for (const auto& [id, ws] : w.Workshops)
      for (const auto* t : {&ws.Held, &ws.Made, &ws.Pantry})
        if (auto it = t->find(r); it != t->end()) n += it->second;
    // A carrier may hold more than one unit, so the load's amount is added and not just one per
    // settler.
    for (const auto& [id, s] : w.Settlers)
      if (s.Carrying == r) n += CarriedAmount(s);
    // A product in the making lies in no table yet, so a workplace in its Working phase counts for
    // one unit. Without this the total would dip by one during each work cycle and the demolition
    // test's check on every tick would fail.
    for (const auto& [id, ws] : w.Workshops)
      if (ws.Phase == WorkPhase::Working && ws.Making == r) ++n;
  }
  return n;
}

// Text for failure messages: it shows where a chain got stuck, by setting each building's own
// counts beside the phase, wait and progress of its workshop, where it has one.
std::string dump(const World& w) {
  std::string out =
      "tick " + std::to_string(w.Tick) + " idle " + std::to_string(w.Idle.at("p0")) + "\nstock:";
  for (const auto& [r, n] : w.FindPlayer("p0")->Stock)
    out += " " + r.Name + "=" + std::to_string(n);
  for (const auto& [id, b] : w.Buildings) {
    out += "\n" + id + " " + b.Type.Name + " occ=" + std::to_string(b.Occupied) +
           " in=" + std::to_string(b.Input) + " out=" + std::to_string(b.Output) +
           " food=" + std::to_string(b.Food);
    if (auto ws = w.Workshops.find(id); ws != w.Workshops.end())
      out += " phase=" + std::to_string(int(ws->second.Phase)) +
             " wait=" + std::to_string(ws->second.WaitUntil) +
             " prog=" + std::to_string(ws->second.Progress);
  }
  out += "\nsettlers " + std::to_string(w.Settlers.size()) + " errands " +
         std::to_string(w.Errands.size());
  return out;
}

TEST(Economy, WoodIsFelledSawnAndReachesTheHeadquarters) {
  World w = meadow({{ResourceType("Bread"), 20}});
  // Three tiles of three trees make nine in all, the number the last check starts from. The bread
  // in the stock keeps hunger from slowing the chain.
  for (Hex h : {Hex{4, 0}, Hex{5, 0}, Hex{4, 1}}) setTerrain(w, h, types::TerrainForest, 3);
  finished(w, "LumberjackHut", {3, -1});
  finished(w, "Sawmill", {-2, 2});

  bool sawOutward = false, sawTileChange = false;
  auto out = run(w, 6000, [&] { return stockOf(w, "Planks") >= 3; });
  for (const auto& o : out) {
    for (const auto& t : o.Delta.Tiles) sawTileChange |= t.Hex == Hex{4, 0} || t.Hex == Hex{4, 1};
    // The hut at {3, -1} lies two steps from {4, 0}, so a walk that ends at the hut does not
    // count; only one that goes on to the trees or right beside them does.
    for (const auto& m : o.Movements) sawOutward |= m.ToHex.Distance({4, 0}) <= 1;
  }
  EXPECT_GE(stockOf(w, "Planks"), 3);
  EXPECT_TRUE(sawOutward) << "the lumberjack walks out to the trees";
  EXPECT_TRUE(sawTileChange) << "felled trees go out as changed tiles";
  int32_t trees = 0;
  for (Hex h : {Hex{4, 0}, Hex{5, 0}, Hex{4, 1}}) trees += w.TileAt(h)->Trees;
  // Sawing turns one wood into one plank, so three planks mean at least three felled trees and at
  // most six of the nine left.
  EXPECT_LE(trees, 9 - 3);
}

TEST(Economy, GrainBecomesBreadThatFeedsAMinesWorker) {
  // The stock starts empty, so bread found in the mine can only have come through farm, mill and
  // bakery and then been carried there.
  World w = meadow();
  for (Hex h : {Hex{-5, 0}, Hex{-6, 0}, Hex{-5, -1}}) setTerrain(w, h, types::TerrainMountains);
  w.Deposits.push_back({Hex{-5, 0}, ResourceType("Coal")});
  // The deposit was pushed straight into the world's list after meadow() had built the index, so
  // the index is built again before the mine is placed.
  w.RebuildIndex();
  finished(w, "Farm", {4, -4});
  finished(w, "Mill", {2, 2});
  finished(w, "Bakery", {-2, 3});
  std::string mine = finished(w, "Mine", {-5, 0});

  bool mineAteBread = false;
  run(w, 20000, [&] {
    auto ws = w.Workshops.find(mine);
    // The flag is kept once set, because the pantry is empty again after the meal and a look at
    // the end could miss it. The workshop is looked up with find, so a mine without a record yet
    // is no error.
    mineAteBread |= ws != w.Workshops.end() && ws->second.Pantry.count(ResourceType("Bread"));
    return mineAteBread && stockOf(w, "Coal") >= 2;
  });
  EXPECT_TRUE(mineAteBread) << dump(w);
  EXPECT_GE(stockOf(w, "Coal"), 2) << "the mine digs its deposit's ore";
  int32_t fields = 0;
  for (const auto& t : w.Tiles) fields += t.Terrain == types::TerrainField;
  EXPECT_GT(fields, 0) << "the farmer sows fields";
}

TEST(Economy, OreAndCoalBecomeBarsAndBarsBecomeTools) {
  World w = meadow({{ResourceType("IronOre"), 3},
                    {ResourceType("GoldOre"), 1},
                    {ResourceType("Coal"), 8},
                    {ResourceType("Bread"), 10}});
  finished(w, "Smelter", {3, 0});
  finished(w, "Blacksmith", {-3, 1});
  // The stock holds neither bars nor tools, so two tools prove that the smelter's bars were
  // carried on to the blacksmith. Waiting for both goods makes the single gold ore compete with
  // three iron ores for the same smelter.
  run(w, 20000, [&] { return stockOf(w, "Tools") >= 2 && stockOf(w, "GoldBar") >= 1; });
  EXPECT_GE(stockOf(w, "Tools"), 2) << dump(w);
  EXPECT_GE(stockOf(w, "GoldBar"), 1) << "the smelter's second recipe takes its turn";
}

TEST(Economy, ForestersPlantAndHuntersHunt) {
  World w = meadow({{ResourceType("Bread"), 20}});
  w.Animals["a1"] = protocol::Animal{"a1", Hex{-4, 5}, "deer"};
  w.WildlifeTarget = 0;  // nothing comes back for this test
  finished(w, "Forester", {4, 2});
  finished(w, "HuntingLodge", {-3, 3});
  bool removed = false;
  auto out = run(w, 6000, [&] {
    int32_t planted = 0;
    for (const auto& t : w.Tiles) planted += t.Trees;
    return w.Animals.empty() && planted >= 2;
  });
  int32_t planted = 0;
  for (const auto& t : w.Tiles)
    if (t.Trees > 0) {
      planted += t.Trees;
      EXPECT_EQ(t.Terrain, types::TerrainForest);
      // At least one step away means that the forester never plants the tile its own building
      // stands on.
      EXPECT_GE(t.Hex.Distance({4, 2}), 1);
    }
  EXPECT_GE(planted, 2);
  for (const auto& o : out)
    for (const auto& id : o.Delta.RemovedAnimals) removed |= id == "a1";
  EXPECT_TRUE(removed) << "the hunted deer goes out as a removed animal";
  // One deer gives exactly one piece of meat. It is counted wherever it is, since the run may stop
  // before the meat has reached the stock.
  EXPECT_EQ(accounted(w, {"Meat"}), 1);
}

// Harvesters pass over the nearest ground when they cannot use it: a road
// through a wood, trees behind water, a planted tile still growing. Each of
// these once held a worker at home for good while usable ground stood a
// little further away.
TEST(Economy, HarvestersPassOverGroundTheyCannotUse) {
  {
    SCOPED_TRACE("a forester beside a road through thin forest");
    World w = meadow({{ResourceType("Bread"), 20}});
    // Forest without a tree looks like the best place to plant, and {5, 2} is right beside the
    // forester, so it is the first ground to be considered. The road then makes both tiles
    // useless.
    for (Hex h : {Hex{5, 2}, Hex{6, 2}}) setTerrain(w, h, types::TerrainForest, 0);
    // ApplyCommand returns a refusal, or nothing when the command was carried out, so false is the
    // good result here and in the other tests.
    ASSERT_FALSE(ApplyCommand(w, "p0", protocol::BuildRoad{{{5, 2}, {6, 2}}}));
    finished(w, "Forester", {4, 2});
    auto planted = [&] {
      int32_t n = 0;
      for (const auto& t : w.Tiles) n += t.Trees;
      return n;
    };
    run(w, 6000, [&] { return planted() >= 2; });
    EXPECT_GE(planted(), 2) << dump(w);
    EXPECT_EQ(w.TileAt({5, 2})->Trees + w.TileAt({6, 2})->Trees, 0) << "nothing grows on a road";
  }
  {
    SCOPED_TRACE("a lumberjack whose nearest trees stand across water");
    World w = meadow({{ResourceType("Bread"), 20}});
    // A ring of water around the tile next to the hut, with trees on it;
    // more trees three tiles away on open ground.
    const Hex island{5, 0};
    for (Hex n : island.Neighbors()) setTerrain(w, n, types::TerrainWater);
    // The island is one of no ring tile's own, so it stays land whichever is set first; its five
    // trees must all still stand at the end, as nobody can walk there.
    setTerrain(w, island, types::TerrainForest, 5);
    setTerrain(w, {0, 4}, types::TerrainForest, 5);
    finished(w, "LumberjackHut", {3, 1});
    run(w, 6000, [&] { return stockOf(w, "Wood") >= 2; });
    EXPECT_GE(stockOf(w, "Wood"), 2) << dump(w);
    EXPECT_EQ(w.TileAt(island)->Trees, 5);
  }
  {
    SCOPED_TRACE("a lumberjack beside a planted tile");
    World w = meadow({{ResourceType("Bread"), 20}});
    const Hex planted{4, 0}, grown{0, 3};
    setTerrain(w, planted, types::TerrainForest, 1);
    w.Saplings[planted] = 100;  // its next tree comes soon
    setTerrain(w, grown, types::TerrainForest, GrownTrees);
    finished(w, "LumberjackHut", {3, 0});
    // Waiting past tick 100 lets the sapling's time come before the last check, which wants more
    // than the one tree the tile started with. Three wood alone might be ready sooner.
    run(w, 6000, [&] { return stockOf(w, "Wood") >= 3 && w.Tick > 100; });
    EXPECT_GE(stockOf(w, "Wood"), 3) << dump(w);
    EXPECT_LE(w.TileAt(grown)->Trees, GrownTrees - 3);
    EXPECT_GT(w.TileAt(planted)->Trees, 1) << "the planted tile grows on";
  }
}

// Hunger halves the pace and shows on the worker; a tool from the stock
// speeds it up.
// Wildlife breeds only beside its kind, never past what the map started
// with, and wanders only over forest and meadow; an emptied map gets strays.
TEST(Economy, WildlifeBreedsBesideItsKindAndKeepsToWildGround) {
  World w = meadow();
  // Two rows of water cut the map into three bands with animals in the upper and lower ones. The
  // tiles are written directly, so GroundChanged is called once after the loop.
  for (auto& t : w.Tiles)
    if (t.Hex.R == 2 || t.Hex.R == -2) t.Terrain = types::Terrain(types::TerrainWater);
  w.GroundChanged();
  // Ids of their own, apart from those the world hands out.
  w.Animals["deer1"] = protocol::Animal{"deer1", Hex{3, -9}, "deer"};
  w.Animals["deer2"] = protocol::Animal{"deer2", Hex{4, -9}, "deer"};
  w.Animals["boar1"] = protocol::Animal{"boar1", Hex{-6, 9}, "boar"};
  // Three animals and a target of six leave room for three births. The lone boar can have none, so
  // all three go to the deer: 2 + 3 = 5.
  w.WildlifeTarget = 6;
  for (int tick = 0; tick < 40 * static_cast<int>(WildlifeTicks); ++tick) {
    Step(w);
    ASSERT_LE(static_cast<int32_t>(w.Animals.size()), w.WildlifeTarget);
    for (const auto& [id, a] : w.Animals)
      ASSERT_EQ(w.TileAt(a.Hex)->Terrain, types::TerrainMeadow) << id << " at tick " << tick;
  }
  std::map<std::string, int> kinds;
  for (const auto& [id, a] : w.Animals) ++kinds[a.Kind];
  EXPECT_EQ(kinds["deer"], 5) << "the pair breeds up to the map's number";
  EXPECT_EQ(kinds["boar"], 1) << "a lone boar has no young";

  // Hunted nearly empty, the map gets strays, far from every headquarters.
  w.Animals.clear();
  w.Animals["hare1"] = protocol::Animal{"hare1", Hex{-6, 9}, "hare"};
  w.WildlifeTarget = 20;
  std::set<std::string> seen = {"hare1"};
  for (int tick = 0; tick < 3 * StrayEvery * static_cast<int>(WildlifeTicks); ++tick) {
    Step(w);
    // An insert succeeds only the first time an id is seen, so the distance is checked on the tick
    // a stray appears and not later, when it may have wandered closer. The hare is in the set from
    // the start and is never checked.
    for (const auto& [id, a] : w.Animals)
      if (seen.insert(id).second) {
        EXPECT_GT(a.Hex.Distance({0, 0}), HomeRadius) << id;
      }
  }
  // The set still holds the first hare, so a size of three means at least two strays came in.
  EXPECT_GE(seen.size(), 3u);
}

TEST(Economy, HungerSlowsAWorkplaceAndAToolSpeedsItUp) {
  auto stoneAfter = [](types::ResourceTable stock, bool* fed) {
    World w = meadow(std::move(stock));
    for (Hex h : {Hex{4, 0}, Hex{5, 0}}) setTerrain(w, h, types::TerrainMountains);
    std::string id = finished(w, "Stonemason", {3, 0});
    // Both runs start with the same two hands, so the difference in stone comes from the stock and
    // not from the number of settlers at the start.
    w.Idle["p0"] = 2;  // a worker and one carrier
    run(w, 6000);
    for (const auto& [sid, s] : w.Settlers)
      if (s.BuildingID == id && s.Role == protocol::RoleWorker) *fed = s.Fed;
    return accounted(w, {"Stone"});
  };
  // Each flag starts as the opposite of what is expected. If no worker is found, stoneAfter leaves
  // the flag as it was and the check fails instead of passing by chance.
  bool fedWorkerFed = false, hungryWorkerFed = true;
  int32_t fed = stoneAfter({{ResourceType("Bread"), 30}}, &fedWorkerFed);
  int32_t hungry = stoneAfter({}, &hungryWorkerFed);
  EXPECT_GT(hungry, 0);
  // This asks for one and a half times the output in whole numbers: with 10 stone from the hungry
  // worker, the fed one needs 15, as 15 * 10 = 10 * 15.
  EXPECT_GE(fed * 10, hungry * 15) << "fed " << fed << ", hungry " << hungry;
  EXPECT_TRUE(fedWorkerFed);
  EXPECT_FALSE(hungryWorkerFed);
  bool tooledWorkerFed = false;
  int32_t tooled =
      stoneAfter({{ResourceType("Bread"), 30}, {ResourceType("Tools"), 1}}, &tooledWorkerFed);
  EXPECT_GT(tooled, fed);
}

// A worker takes up its workplace for good, so one settler in eight of the
// population stays at home for carrying, and at least one: with everybody at
// a workplace no product or meal would ever be carried again, and without
// food in the stock nobody would be born to help.
TEST(Economy, WorkplacesLeaveSettlersAtHomeForCarrying) {
  struct Case {
    int32_t people, kept;
  };
  for (const Case c : {Case{8, 1}, Case{16, 2}, Case{24, 3}}) {
    SCOPED_TRACE(c.people);
    World w = meadow();  // no food: nobody is born meanwhile
    w.Idle["p0"] = c.people;
    // More workplaces than people.
    int32_t placed = 0;
    // Sites lie two apart in both directions, and both loops stop once there are two more than
    // there are people. For 8 people that is 10 sites, so the limit on workers decides and not a
    // lack of places.
    for (int64_t q = -10; q <= 10 && placed < c.people + 2; q += 2)
      for (int64_t r = -10; r <= 10 && placed < c.people + 2; r += 2)
        if (Hex h{q, r}; h.Length() >= 2 && h.Length() <= 11 && !finished(w, "Forester", h).empty())
          ++placed;
    ASSERT_EQ(placed, c.people + 2);
    run(w, 300);
    int32_t workers = 0;
    for (const auto& [id, st] : w.Settlers) workers += st.Role == protocol::RoleWorker;
    EXPECT_EQ(workers, c.people - c.kept);
    // The empty stock gives carriers nothing to fetch, so those kept back are all still at home
    // and can be counted in Idle: with 16 people, 14 work and 2 stay.
    EXPECT_EQ(w.Idle["p0"], c.kept);
    EXPECT_TRUE(w.FindPlayer("p0")->LaborShortage) << "workplaces wait, the warning says so";
  }
}

TEST(Economy, PopulationGrowsToItsCapAndThenNobodyIsFree) {
  World w = meadow({{ResourceType("Bread"), 100}});
  run(w, 3000);
  // This is a reference into the world's own record, so the checks after the house and the jewelry
  // read the new figures through it.
  const protocol::Player& p = *w.FindPlayer("p0");
  EXPECT_EQ(p.PopulationCap, BasePopulationCap);
  EXPECT_EQ(p.Population, BasePopulationCap);
  // Each birth costs one bread. No workplace stands yet, so nobody else eats and the amount is
  // exact.
  EXPECT_EQ(stockOf(w, "Bread"), 100 - (BasePopulationCap - StartingSettlers));

  // Houses and jewelry make room.
  finished(w, "SmallHouse", {3, 3});
  w.FindPlayer("p0")->Stock[ResourceType("Jewelry")] = 3;
  run(w, 2000);
  // The small house adds two places and each of the three pieces of jewelry one, five in all.
  EXPECT_EQ(p.PopulationCap, BasePopulationCap + 2 + 3);
  EXPECT_EQ(p.Population, p.PopulationCap);

  // Everybody out and no room: a new site is refused.
  int32_t everyone = w.Idle["p0"];
  w.Idle["p0"] = 0;
  for (int32_t i = 0; i < everyone; ++i) {
    protocol::Settler s;
    s.ID = w.NewId('s');
    s.OwnerID = "p0";
    s.Role = RoleCarrier;
    w.Settlers[s.ID] = s;
  }
  w.FindPlayer("p0")->Stock[ResourceType("Planks")] = 10;
  // No step runs between these edits and the command, so the players' figures are brought up to
  // date by hand. The planks are there so that missing material cannot be the reason for the
  // refusal.
  RefreshPlayers(w);
  protocol::PlaceBuilding cmd{types::BuildingType("Forester"), Hex{-3, 0}};
  auto refusal = ApplyCommand(w, "p0", cmd);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->Code, "no_free_settler");
}

TEST(Economy, DemolishingAWorkplaceWithGoodsOnTheWayLosesNothing) {
  World w = meadow({{ResourceType("Wood"), 10}, {ResourceType("Bread"), 5}});
  std::string mill = finished(w, "Sawmill", {4, -2});
  auto woodAndPlanks = [&] { return accounted(w, {"Wood", "Planks"}); };
  bool inTransit = false;
  run(w, 3000, [&] {
    EXPECT_EQ(woodAndPlanks(), 10) << "tick " << w.Tick;
    // The flag stays set once a loaded carrier was on its way to the mill. The run goes on until
    // the mill also holds wood, so that demolishing hits a workplace with goods inside.
    for (const auto& [id, e] : w.Errands) inTransit |= e.To == mill && e.Loaded;
    return inTransit && w.Buildings.at(mill).Input > 0;
  });
  ASSERT_TRUE(inTransit);
  ASSERT_FALSE(ApplyCommand(w, "p0", protocol::Demolish{Hex{4, -2}}));
  run(w, 3000, [&] {
    EXPECT_EQ(woodAndPlanks(), 10) << "tick " << w.Tick;
    // With no settler left outside, no load is under way either, so the last check may look at the
    // stock alone and still demand all ten units.
    return w.Settlers.empty();
  });
  EXPECT_TRUE(w.Settlers.empty());
  EXPECT_TRUE(w.Errands.empty());
  EXPECT_EQ(stockOf(w, "Wood") + stockOf(w, "Planks"), 10);
}

TEST(Economy, FinishedBuildingsClaimFreeLandButNeverANeighbours) {
  std::vector<Seat> seats = {{"p0", "A", 0, false}, {"p1", "B", 1, false}};
  World w = GenerateWorld(21, seats, "g");
  auto p1Before = w.Territory.at("p1");
  size_t p0Before = w.Territory.at("p0").size();
  Hex hq = w.HeadquartersOf("p0")->Hex;
  std::optional<Hex> spot;
  // Any allowed tile just inside the home border will do, and the last one found is taken. A house
  // there reaches beyond the old border, while one near the headquarters would add no land.
  for (Hex h : w.Territory.at("p0"))
    if (h.Distance(hq) == HomeRadius - 1 &&
        !CheckPlacement(w, "p0", types::BuildingType("SmallHouse"), h))
      spot = h;
  ASSERT_TRUE(spot);
  // The house is placed as a bare site and not through finished(), because the land is to be
  // claimed when real building work ends, during the run.
  std::string id = PlaceSite(w, "p0", types::BuildingType("SmallHouse"), *spot);
  bool sent = false;
  auto out = run(w, 4000, [&] { return w.Buildings.at(id).Done(); });
  for (const auto& o : out) sent |= o.Delta.Territory.count("p0") > 0;
  ASSERT_TRUE(w.Buildings.at(id).Done());
  EXPECT_TRUE(sent) << "the new land goes out as the player's territory";
  EXPECT_GT(w.Territory.at("p0").size(), p0Before);
  EXPECT_EQ(w.Territory.at("p1"), p1Before);
  bool beyondHome = false;
  for (Hex h : w.Territory.at("p0")) {
    // Every tile must be within reach of the headquarters or of the new house; the smaller of the
    // two distances decides.
    EXPECT_LE(std::min(h.Distance(hq), h.Distance(*spot)), HomeRadius);
    beyondHome |= h.Distance(hq) > HomeRadius;
    EXPECT_EQ(w.OwnerOf(h), "p0");
  }
  EXPECT_TRUE(beyondHome);
}

// A busy village: every chain at work, carriers on the way, fields sown.
World village() {
  World w = meadow({{ResourceType("Wood"), 10},
                    {ResourceType("Bread"), 10},
                    {ResourceType("IronOre"), 4},
                    {ResourceType("Coal"), 6}});
  for (Hex h : {Hex{6, 0}, Hex{7, 0}, Hex{6, 1}}) setTerrain(w, h, types::TerrainForest, 5);
  for (Hex h : {Hex{-6, 0}, Hex{-7, 0}}) setTerrain(w, h, types::TerrainMountains);
  for (Hex h : {Hex{0, 6}, Hex{1, 6}}) setTerrain(w, h, types::TerrainWater);
  w.Animals["a1"] = protocol::Animal{"a1", Hex{-2, -6}, "boar"};
  w.WildlifeTarget = 1;
  finished(w, "LumberjackHut", {5, 0});
  finished(w, "Forester", {5, -2});
  finished(w, "Sawmill", {2, -3});
  finished(w, "Stonemason", {-5, 0});
  finished(w, "Farm", {-3, -3});
  finished(w, "Mill", {3, 3});
  finished(w, "Fisher", {0, 5});
  finished(w, "HuntingLodge", {-3, 4});
  finished(w, "Smelter", {-4, 2});
  return w;
}

// Deltas against a copy kept the way a client keeps it: every record in a
// delta is listed once and differs from what the copy held.
TEST(Economy, DeltasCarryOnlyWhatChanged) {
  World w = village();
  protocol::WorldSnapshot copy = Snapshot(w, "p0");
  std::map<std::string, protocol::Building> buildings;
  std::map<std::string, protocol::Settler> settlers;
  std::map<std::string, protocol::Player> players;
  std::map<std::pair<int64_t, int64_t>, protocol::Tile> tiles;
  for (const auto& b : copy.Buildings) buildings[b.ID] = b;
  for (const auto& p : copy.Players) players[p.ID] = p;
  for (const auto& t : copy.Tiles) tiles[{t.Hex.Q, t.Hex.R}] = t;
  // Changes gathered while the village was set up are already in the snapshot. They are thrown
  // away here, or the first delta would resend records the copy holds.
  TakeChanges(w);
  size_t listed = 0;
  auto check = [&](auto& mirror, const auto& list, auto key, const char* what) {
    std::set<decltype(key(list.front()))> seen;
    for (const auto& rec : list) {
      auto k = key(rec);
      EXPECT_TRUE(seen.insert(k).second) << what << " listed twice at tick " << w.Tick;
      auto it = mirror.find(k);
      if (it != mirror.end()) {
        // A record the copy has not seen passes, as a new one must be sent. A known one has to
        // differ in at least one member, and the copy then takes it over for the next comparison.
        EXPECT_FALSE(it->second == rec) << what << " resent unchanged";
      }
      mirror[k] = rec;
      ++listed;
    }
  };
  for (int i = 0; i < 2000; ++i) {
    Step(w);
    auto d = TakeChanges(w).Delta;
    if (d.Buildings.size())
      check(
          buildings, d.Buildings, [](const auto& b) { return b.ID; }, "building");
    if (d.Settlers.size())
      check(
          settlers, d.Settlers, [](const auto& s) { return s.ID; }, "settler");
    if (d.Players.size())
      check(
          players, d.Players, [](const auto& p) { return p.ID; }, "player");
    if (d.Tiles.size())
      check(
          tiles, d.Tiles,
          [](const auto& t) {
            return std::pair{t.Hex.Q, t.Hex.R};
          },
          "tile");
    for (const auto& id : d.RemovedSettlers) settlers.erase(id);
  }
  // Without this count the test would also pass if the deltas were empty all along.
  EXPECT_GT(listed, 100u);
}

TEST(Economy, ASavedEconomyCarriesOnExactly) {
  World w = village();
  run(w, 1500);
  ASSERT_FALSE(w.Errands.empty()) << "carriers are on their way at the save";
  auto snapshot = protocol::ToJson(Snapshot(w, ""));
  auto economy = EconomyJson(w);
  ASSERT_TRUE(snapshot && economy);

  protocol::WorldSnapshot back;
  ASSERT_TRUE(protocol::FromJson(*snapshot, back));
  // The snapshot must be loaded first: LoadEconomy drops errands whose settler and trips whose
  // donkey is not in the world, so on an empty world it would lose them all. Seed and NextId are
  // handed over separately.
  World loaded = FromSnapshot(back, w.Seed, w.NextId);
  ASSERT_TRUE(LoadEconomy(loaded, *economy));
  // Comparing the texts at once tells a fault in loading apart from one that only shows after the
  // two worlds have run on.
  EXPECT_EQ(*EconomyJson(loaded), *economy);

  run(w, 1500);
  run(loaded, 1500);
  EXPECT_EQ(Snapshot(loaded, ""), Snapshot(w, ""));
  EXPECT_EQ(*EconomyJson(loaded), *EconomyJson(w));
}

TEST(Economy, ASaveFromBeforeTheEconomyStartsItFresh) {
  World w = village();
  run(w, 50);
  auto snapshot = protocol::ToJson(Snapshot(w, ""));
  protocol::WorldSnapshot back;
  ASSERT_TRUE(protocol::FromJson(*snapshot, back));
  World loaded = FromSnapshot(back, w.Seed, w.NextId);
  ASSERT_TRUE(LoadEconomy(loaded, ""));
  EXPECT_GT(loaded.Idle.at("p0"), 0);
  run(loaded, 3000);
  EXPECT_GT(accounted(loaded, {"Planks"}), 0);
  // Broken text gives an error before LoadEconomy has changed anything in the world.
  EXPECT_FALSE(LoadEconomy(loaded, "[1, 2"));
}

// A player's usual opening on a generated map, placed as soon as the stock
// allows: twenty minutes later the economy has grown instead of stalling.
TEST(Economy, ASoloOpeningKeepsGrowingForTwentyMinutes) {
  World w = GenerateWorld(77, {{"p0", "Solo", 0, false}}, "Solo");
  const char* order[] = {"LumberjackHut", "Sawmill",    "Stonemason", "Forester", "Fisher",
                         "LumberjackHut", "SmallHouse", "Farm",       "Mill",     "Bakery",
                         "HuntingLodge",  "SmallHouse", "BigHouse"};
  size_t next = 0;
  Hex hq = w.HeadquartersOf("p0")->Hex;
  auto placeNext = [&] {
    if (next == std::size(order)) return;
    types::BuildingType kind(order[next]);
    std::optional<Hex> best;
    // The nearest allowed tile at least two steps from the headquarters wins, and the first one
    // found wins a tie, so each run places the same village.
    for (Hex h : w.Territory.at("p0"))
      if (h.Distance(hq) >= 2 && !CheckPlacement(w, "p0", kind, h) &&
          (!best || h.Distance(hq) < best->Distance(hq)))
        best = h;
    if (!best) return;
    protocol::PlaceBuilding cmd{kind, *best};
    // The order moves on only when the command is accepted. A building that is refused is tried
    // again 50 ticks later, so the sequence is kept.
    if (!ApplyCommand(w, "p0", cmd)) ++next;
  };
  int32_t planksMade = 0;
  for (int minute = 1; minute <= 20; ++minute) {
    // A minute is 600 ticks, which gives 12 attempts to place a building per minute and 12000
    // steps in all.
    for (int t = 0; t < 600; ++t) {
      if (t % 50 == 0) placeNext();
      Step(w);
      for (const auto& b : TakeChanges(w).Delta.Buildings)
        if (b.Type == types::BuildingSawmill) planksMade = std::max(planksMade, b.Output);
    }
    if (minute % 5 == 0) {
      const protocol::Player& p = *w.FindPlayer("p0");
      int32_t done = 0;
      for (const auto& [id, b] : w.Buildings) done += b.Done();
      std::printf(
          "minute %d: %d buildings done of %zu, population %d of %d, planks %d, "
          "stone %d, food %d\n",
          minute, done, w.Buildings.size(), p.Population, p.PopulationCap, stockOf(w, "Planks"),
          stockOf(w, "Stone"), stockOf(w, "Bread") + stockOf(w, "Fish") + stockOf(w, "Meat"));
    }
  }
  EXPECT_EQ(next, std::size(order)) << "the whole opening could be placed";
  for (const auto& [id, b] : w.Buildings) EXPECT_TRUE(b.Done()) << b.Type.Name;
  const protocol::Player& p = *w.FindPlayer("p0");
  EXPECT_GT(p.Population, StartingSettlers);
  EXPECT_GT(accounted(w, {"Planks"}), 0);
  EXPECT_GT(accounted(w, {"Bread"}), 0) << "the bread chain runs";
}

// The round trip of a running economy compares texts, which a member left
// out of a table leaves out on both sides; these find it.
TEST(EconomySave, EveryRecordDeclaresEachOfItsMembersOnce) {
  // An empty text means that no fault was found; otherwise the failure message shows what is wrong
  // with the table.
  EXPECT_EQ(protocol::testing::TableFaults<Workshop>(), "");
  EXPECT_EQ(protocol::testing::TableFaults<Errand>(), "");
  EXPECT_EQ(protocol::testing::TableFaults<Trip>(), "");
  EXPECT_EQ(protocol::testing::TableFaults<Walk>(), "");
}

TEST(EconomySave, EveryTableComesBackWithEveryValue) {
  // Every value differs from its zero, so a value dropped or misread shows.
  World w = meadow();
  // The settler and the donkey have to exist, as loading removes errands and trips without their
  // walker. A donkey whose trip was not read would vanish together with its walk.
  w.Settlers["s1"] = {"s1", "p0", RoleCarrier, {1, 0}, "", {}, {}, "", false};
  w.Donkeys["d1"] = {"d1", "p0", {0, 1}, {ResourceType("Fish")}};
  Workshop ws;
  ws.Phase = WorkPhase::Back;
  ws.Progress = 17;
  ws.Target = {2, -1};
  ws.Spot = {3, -1};
  ws.Quarry = "a4";
  // A value above 32 bits shows a tick that is cut short on its way through the text.
  ws.WaitUntil = int64_t{1} << 40;
  ws.SinceMeal = 311;
  ws.Held = {{ResourceType("Wood"), 2}};
  ws.Made = {{ResourceType("Planks"), 3}};
  ws.Pantry = {{ResourceType("Bread"), 1}};
  ws.Tooled = true;
  ws.NextRecipe = 1;
  ws.Making = ResourceType("Planks");
  w.Workshops["b9"] = ws;
  w.Errands["s1"] = {"b9", "b1", ResourceType("Planks"), 2, true, true};
  w.Walks["s1"] = {{{1, 0}, {2, 0}, {3, 0}}, 2, 77};
  w.Walks["d1"] = {{{0, 1}}, 1, 5};
  w.Idle["p0"] = 3;
  w.NextBirth["p0"] = 450;
  w.WorkTicks["b9"] = 12;
  w.RetryAt["b9"] = 900;
  w.AnimalRestUntil["a1"] = 66;
  w.Fields = {{{1, 1}, 500}, {{-1, 0}, 20}};
  w.Saplings[{2, 2}] = 800;
  w.FishTaken[{0, 3}] = 4;
  w.WildlifeTarget = 9;
  w.Trips["d1"] = {"b9", "p1", true};
  auto json = EconomyJson(w);
  ASSERT_TRUE(json);

  World back = meadow();
  // The snapshot would normally bring these two tables, so they are copied over by hand before
  // loading.
  back.Settlers = w.Settlers;
  back.Donkeys = w.Donkeys;
  ASSERT_TRUE(LoadEconomy(back, *json));
  // The tables are compared one by one so that a failure names the one that went wrong; the text
  // at the end covers them all again.
  EXPECT_EQ(back.Workshops, w.Workshops);
  EXPECT_EQ(back.Errands, w.Errands);
  EXPECT_EQ(back.Walks, w.Walks);
  EXPECT_EQ(back.Idle, w.Idle);
  EXPECT_EQ(back.NextBirth, w.NextBirth);
  EXPECT_EQ(back.WorkTicks, w.WorkTicks);
  EXPECT_EQ(back.RetryAt, w.RetryAt);
  EXPECT_EQ(back.AnimalRestUntil, w.AnimalRestUntil);
  EXPECT_EQ(back.Fields, w.Fields);
  EXPECT_EQ(back.Saplings, w.Saplings);
  EXPECT_EQ(back.FishTaken, w.FishTaken);
  EXPECT_EQ(back.WildlifeTarget, w.WildlifeTarget);
  EXPECT_EQ(back.Trips, w.Trips);
  EXPECT_EQ(*EconomyJson(back), *json) << *json;
}

// A damaged save cannot put a workplace outside its phases or a walker
// beyond its path.
TEST(EconomySave, OutOfRangeValuesAreBroughtIntoRange) {
  struct Case {
    const char* phase;
    const char* next;
    WorkPhase wantPhase;
    size_t wantNext;
  };
  // The path has two steps, so Next may run from 0 to 2, where 2 means the walk is at its end: 99
  // becomes 2 and -5 becomes 0. A phase of 7 stops at Back, the last one. Values of another JSON
  // type read as zero.
  const Case cases[] = {
      {"2", "1", WorkPhase::Working, 1},
      {"7", "99", WorkPhase::Back, 2},
      {"-1", "-5", WorkPhase::Home, 0},
      // Beyond 32 bits is no phase at all, so it reads as the zero phase.
      {"4294967296", "4294967296", WorkPhase::Home, 2},
      {"\"3\"", "true", WorkPhase::Home, 0},
  };
  for (const Case& c : cases) {
    // The walk belongs to a settler that does not exist. It can still be checked, because loading
    // drops errands and trips without a walker but leaves such walks alone.
    const std::string json = std::string(R"({"workshops":{"b":{"phase":)") + c.phase +
                             R"(}},"walks":{"s":{"path":[{"q":0,"r":0},{"q":1,"r":0}],"next":)" +
                             c.next + "}}}";
    World w = meadow();
    ASSERT_TRUE(LoadEconomy(w, json)) << json;
    EXPECT_EQ(w.Workshops.at("b").Phase, c.wantPhase) << json;
    EXPECT_EQ(w.Walks.at("s").Next, c.wantNext) << json;
  }
}

}  // namespace
}  // namespace server
