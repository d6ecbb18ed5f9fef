// The economy on small fixed maps: each production chain from the raw
// good to where it is needed, what harvesting does to the land, hunger,
// the population cap, goods that are never lost, and saves that carry a
// busy economy on exactly.

#include <gtest/gtest.h>

#include <functional>

#include "common/protocol/codec.h"
#include "server/world/commands.h"
#include "server/world/construction.h"
#include "server/world/economy.h"
#include "server/world/economy_save.h"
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
  protocol::Building hq;
  hq.ID = w.NewId('b');
  hq.OwnerID = "p0";
  hq.Type = types::BuildingType(types::BuildingHeadquarters);
  hq.Construction = 100;
  hq.Occupied = true;
  w.Buildings[hq.ID] = hq;
  for (const auto& t : w.Tiles) w.Territory["p0"].push_back(t.Hex);
  w.Idle["p0"] = StartingSettlers;
  w.NextBirth["p0"] = BirthTicks;
  w.RebuildIndex();
  return w;
}

void setTerrain(World& w, Hex h, std::string_view terrain, int32_t trees = 0) {
  protocol::Tile* t = w.TileAt(h);
  t->Terrain = types::Terrain(terrain);
  t->Trees = trees;
}

// A finished building; the headquarters sends its worker.
std::string finished(World& w, std::string_view kind, Hex at) {
  std::string id = PlaceSite(w, "p0", types::BuildingType(kind), at);
  w.Buildings.at(id).Construction = 100;
  return id;
}

int32_t stockOf(const World& w, std::string_view good) {
  const auto& stock = w.FindPlayer("p0")->Stock;
  auto it = stock.find(ResourceType(good));
  return it == stock.end() ? 0 : it->second;
}

// Steps until `done` or `ticks` have passed, collecting what went out.
std::vector<TickOutput> run(World& w, int ticks, const std::function<bool()>& done = nullptr) {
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
  int32_t n = 0;
  for (auto g : goods) {
    ResourceType r(g);
    n += stockOf(w, g);
    for (const auto& [id, ws] : w.Workshops)
      for (const auto* t : {&ws.Held, &ws.Made, &ws.Pantry})
        if (auto it = t->find(r); it != t->end()) n += it->second;
    for (const auto& [id, s] : w.Settlers)
      if (s.Carrying == r) n += s.CarryKind.empty() ? 1 : std::atoi(s.CarryKind.c_str() + 9);
    for (const auto& [id, ws] : w.Workshops)
      if (ws.Phase == WorkPhase::Working && ws.Making == r) ++n;
  }
  return n;
}

std::string dump(const World& w) {
  std::string out = "tick " + std::to_string(w.Tick) + " idle " + std::to_string(w.Idle.at("p0")) + "\nstock:";
  for (const auto& [r, n] : w.FindPlayer("p0")->Stock) out += " " + r.Name + "=" + std::to_string(n);
  for (const auto& [id, b] : w.Buildings) {
    out += "\n" + id + " " + b.Type.Name + " occ=" + std::to_string(b.Occupied) + " in=" + std::to_string(b.Input) + " out=" + std::to_string(b.Output) + " food=" + std::to_string(b.Food);
    if (auto ws = w.Workshops.find(id); ws != w.Workshops.end()) out += " phase=" + std::to_string(int(ws->second.Phase)) + " wait=" + std::to_string(ws->second.WaitUntil) + " prog=" + std::to_string(ws->second.Progress);
  }
  out += "\nsettlers " + std::to_string(w.Settlers.size()) + " errands " + std::to_string(w.Errands.size());
  return out;
}

TEST(Economy, WoodIsFelledSawnAndReachesTheHeadquarters) {
  World w = meadow({{ResourceType("Bread"), 20}});
  for (Hex h : {Hex{4, 0}, Hex{5, 0}, Hex{4, 1}}) setTerrain(w, h, types::TerrainForest, 3);
  finished(w, "LumberjackHut", {3, -1});
  finished(w, "Sawmill", {-2, 2});

  bool sawOutward = false, sawTileChange = false;
  auto out = run(w, 6000, [&] { return stockOf(w, "Planks") >= 3; });
  for (const auto& o : out) {
    for (const auto& t : o.Delta.Tiles) sawTileChange |= t.Hex == Hex{4, 0} || t.Hex == Hex{4, 1};
    for (const auto& m : o.Movements) sawOutward |= m.ToHex.Distance({4, 0}) <= 1;
  }
  EXPECT_GE(stockOf(w, "Planks"), 3);
  EXPECT_TRUE(sawOutward) << "the lumberjack walks out to the trees";
  EXPECT_TRUE(sawTileChange) << "felled trees go out as changed tiles";
  int32_t trees = 0;
  for (Hex h : {Hex{4, 0}, Hex{5, 0}, Hex{4, 1}}) trees += w.TileAt(h)->Trees;
  EXPECT_LE(trees, 9 - 3);
}

TEST(Economy, GrainBecomesBreadThatFeedsAMinesWorker) {
  World w = meadow();
  for (Hex h : {Hex{-5, 0}, Hex{-6, 0}, Hex{-5, -1}}) setTerrain(w, h, types::TerrainMountains);
  w.Deposits.push_back({Hex{-5, 0}, ResourceType("Coal")});
  w.RebuildIndex();
  finished(w, "Farm", {4, -4});
  finished(w, "Mill", {2, 2});
  finished(w, "Bakery", {-2, 3});
  std::string mine = finished(w, "Mine", {-5, 0});

  bool mineAteBread = false;
  run(w, 20000, [&] {
    auto ws = w.Workshops.find(mine);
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
      EXPECT_GE(t.Hex.Distance({4, 2}), 1);
    }
  EXPECT_GE(planted, 2);
  for (const auto& o : out)
    for (const auto& id : o.Delta.RemovedAnimals) removed |= id == "a1";
  EXPECT_TRUE(removed) << "the hunted deer goes out as a removed animal";
  EXPECT_EQ(accounted(w, {"Meat"}), 1);
}

}  // namespace
}  // namespace server
