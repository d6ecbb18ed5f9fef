#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/catalog/buildings.h"
#include "common/catalog/resources.h"
#include "common/catalog/terrain.h"

namespace types {
namespace {

TEST(Terrain, PropertiesOfEveryKindAndOfUnknownNames) {
  struct Case {
    std::string_view name;
    TerrainProps want;
  };
  const Case cases[] = {
      {"Meadow", {true, true, 2}},
      {"Field", {true, true, 2}},
      {"Desert", {true, true, 3}},
      {"Hills", {true, true, 4}},
      {"Forest", {false, true, 4}},
      {"Mountains", {false, true, 6}},
      {"HighMountains", {false, false, 0}},
      {"Water", {false, false, 0}},
      {"meadow", {}},
      {"Castle", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Terrain t(c.name);
    EXPECT_EQ(t.Props(), c.want) << c.name;
    EXPECT_EQ(t.Buildable(), c.want.Buildable) << c.name;
    EXPECT_EQ(t.Walkable(), c.want.Walkable) << c.name;
  }
}

TEST(Resources, CanonicalOrderAndIndex) {
  const auto& all = AllResources();
  ASSERT_EQ(all.size(), 17u);
  EXPECT_EQ(all[0], "Wood");
  EXPECT_EQ(all[9], "IronOre");
  EXPECT_EQ(all[16], "Jewelry");
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(ResourceIndex(all[i]), static_cast<int>(i));
  EXPECT_EQ(ResourceIndex("Jewelry"), 16);
  for (std::string_view notAResource : {"Gold", "wood", "", "Wood "})
    EXPECT_EQ(ResourceIndex(notAResource), -1) << notAResource;
}

TEST(Resources, FoodAndLuxury) {
  std::set<std::string> food, luxury;
  for (const ResourceType& r : AllResources()) {
    if (r.IsFood()) food.insert(r.Name);
    if (r.IsLuxury()) luxury.insert(r.Name);
  }
  EXPECT_EQ(food, (std::set<std::string>{"Bread", "Ham", "Fish"}));
  EXPECT_EQ(luxury, (std::set<std::string>{"Tools", "Jewelry"}));
  EXPECT_FALSE(ResourceType("Gold").IsFood());
}

ResourceTable table(std::initializer_list<std::pair<std::string_view, int32_t>> list) {
  ResourceTable out;
  for (const auto& [name, n] : list) out[ResourceType(name)] = n;
  return out;
}

TEST(Buildings, UnknownKindsHaveTheEmptyRecord) {
  for (std::string_view name : {"Castle", "", "sawmill"}) {
    const BuildingProps& p = BuildingType(name).Props();
    EXPECT_EQ(p, BuildingProps{}) << name;
    EXPECT_EQ(p.Footprint, 0);
    EXPECT_TRUE(p.Cost.empty());
  }
}

TEST(Buildings, RecordsOfRepresentativeKinds) {
  BuildingProps hq;
  hq.Footprint = 4;
  EXPECT_EQ(BuildingType("Headquarters").Props(), hq);

  BuildingProps schloss;
  schloss.Cost = table({{"Stone", 50}, {"Planks", 100}});
  schloss.Footprint = 9;
  EXPECT_EQ(BuildingType("Schloss").Props(), schloss);

  BuildingProps animalFarm;
  animalFarm.NeedsWorker = true;
  animalFarm.Cost = table({{"Planks", 4}, {"Stone", 1}});
  animalFarm.Consume = ResourceType("Grain");
  animalFarm.ConsumeAmount = 1;
  animalFarm.Produce = ResourceType("Meat");
  animalFarm.ProduceAmount = 1;
  animalFarm.CycleHarvest = true;
  animalFarm.Footprint = 1;
  EXPECT_EQ(BuildingType("AnimalFarm").Props(), animalFarm);

  BuildingProps fisher;
  fisher.NeedsWorker = true;
  fisher.Cost = table({{"Wood", 3}});
  fisher.Produce = ResourceType("Fish");
  fisher.ProduceAmount = 1;
  fisher.CycleHarvest = true;
  fisher.RequiresAdjacentWater = true;
  fisher.Footprint = 1;
  EXPECT_EQ(BuildingType("Fisher").Props(), fisher);

  BuildingProps mine;
  mine.NeedsWorker = true;
  mine.Cost = table({{"Wood", 5}, {"Planks", 5}, {"Stone", 5}});
  mine.ProduceAmount = 1;
  mine.OnDeposit = true;
  mine.RequiresSchloss = true;
  mine.Footprint = 1;
  EXPECT_EQ(BuildingType("Mine").Props(), mine);

  BuildingProps smelter;
  smelter.NeedsWorker = true;
  smelter.Cost = table({{"Planks", 5}, {"Stone", 5}});
  smelter.RequiresSchloss = true;
  smelter.Recipes = {{table({{"Coal", 1}, {"IronOre", 1}}), ResourceType("IronBar")},
                     {table({{"Coal", 1}, {"GoldOre", 1}}), ResourceType("GoldBar")}};
  smelter.Footprint = 1;
  EXPECT_EQ(BuildingType("Smelter").Props(), smelter);

  EXPECT_EQ(BuildingType("Goldsmith").Props().Recipes,
            (std::vector<Recipe>{
                {table({{"GoldBar", 1}, {"Gems", 1}, {"Coal", 1}}), ResourceType("Jewelry")}}));
  EXPECT_EQ(BuildingType("BigHouse").Props().PopulationBonus, 6);
  EXPECT_EQ(BuildingType("SmallHouse").Props().PopulationBonus, 2);
  EXPECT_TRUE(BuildingType("Bridge").Props().OnWater);
  EXPECT_TRUE(BuildingType("LumberjackHut").Props().RequiresAdjacentForest);
  EXPECT_TRUE(BuildingType("Stonemason").Props().RequiresAdjacentMountain);
}

TEST(Buildings, FlagsAcrossTheWholeTable) {
  std::set<std::string> workers, schlossDependent, kinds;
  for (const BuildingType& b : AllBuildings()) {
    const BuildingProps& p = b.Props();
    kinds.insert(b.Name);
    if (p.NeedsWorker) workers.insert(b.Name);
    if (p.RequiresSchloss) schlossDependent.insert(b.Name);
    EXPECT_GT(p.Footprint, 0) << b.Name;
    // Every amount names a real resource, so the 17-slot arrays can hold it.
    for (const auto& [r, n] : p.Cost) EXPECT_GE(ResourceIndex(r), 0) << b.Name << " " << r.Name;
    for (const Recipe& rc : p.Recipes)
      for (const auto& [r, n] : rc.Inputs) EXPECT_GE(ResourceIndex(r), 0) << b.Name;
  }
  EXPECT_EQ(kinds.size(), 21u);
  EXPECT_EQ(workers,
            (std::set<std::string>{"LumberjackHut", "Forester", "Sawmill", "Stonemason", "Farm",
                                   "Mill", "Bakery", "HuntingLodge", "AnimalFarm", "Butcher",
                                   "Fisher", "Mine", "Smelter", "Blacksmith", "Goldsmith"}));
  EXPECT_EQ(schlossDependent,
            (std::set<std::string>{"Mine", "Smelter", "Blacksmith", "Goldsmith"}));
}

TEST(Buildings, PlaceableKindsInMenuOrder) {
  const auto& list = PlaceableBuildings();
  ASSERT_EQ(list.size(), 19u);
  EXPECT_EQ(list[0], "LumberjackHut");
  EXPECT_EQ(list[11], "TradingPost");
  EXPECT_EQ(list[14], "Schloss");
  EXPECT_EQ(list[18], "Goldsmith");
  std::set<std::string> seen;
  for (const BuildingType& b : list) {
    EXPECT_TRUE(seen.insert(b.Name).second) << "duplicate " << b.Name;
    EXPECT_NE(b.Props().Footprint, 0) << b.Name << " is not a known kind";
  }
  EXPECT_FALSE(seen.count("Headquarters"));
  EXPECT_FALSE(seen.count("Bridge"));
}

}  // namespace
}  // namespace types
