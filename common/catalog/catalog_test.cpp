/*
 * Checks the terrain, resource and building catalogues against expected values written out by
 * hand, so a changed table entry fails here until the expectation is changed with it. Kinds are
 * looked up by string literals instead of the header constants, which means a renamed constant
 * value is noticed as well. Names that are no kind are tried too, because they must give default
 * properties, or index -1 for a resource, and not an error. For buildings, table() and record()
 * assemble the expected records, which are then compared as whole objects.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/catalog/buildings.h"
#include "common/catalog/resources.h"
#include "common/catalog/terrain.h"

namespace types {
namespace {

// Buildable() and Walkable() read the same record as Props(), so each case compares the whole
// record first and then the two shortcuts against it.
TEST(Terrain, PropertiesOfEveryKindAndOfUnknownNames) {
  struct Case {
    std::string_view name;
    TerrainProps want;
  };
  // The braces fill Buildable, Walkable and MoveCost in that order, and {} is the default record.
  // "meadow" is listed because lookup is case-sensitive: it must not find "Meadow".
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

// The order is part of the contract, since a ResourceArray stores bare amounts by position.
// Inserting or moving a kind would shift the meaning of the slots after it.
TEST(Resources, CanonicalOrderAndIndex) {
  const std::vector<std::string> want = {
      "Wood",    "Planks",  "Stone", "Grain", "Flour",   "Bread",   "Meat",  "Ham",    "Fish",
      "IronOre", "GoldOre", "Gems",  "Coal",  "IronBar", "GoldBar", "Tools", "Jewelry"};
  std::vector<std::string> got;
  for (const ResourceType& r : AllResources()) got.push_back(r.Name);
  EXPECT_EQ(got, want);
  // The index must agree with the position in the list: "Wood" gives 0, "Planks" 1 and "Jewelry"
  // 16.
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(ResourceIndex(want[i]), int(i)) << want[i];
  // Only a full, exact match counts. "Gold" is merely the start of GoldOre and GoldBar, "wood"
  // differs in case, and "Wood " shows that blanks are not trimmed.
  for (std::string_view notAResource : {"Gold", "wood", "", "Wood "})
    EXPECT_EQ(ResourceIndex(notAResource), -1) << notAResource;
}

// Walking over all kinds and collecting the hits also catches a kind classified by mistake: if
// Meat became food, the set would hold a fourth name.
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

// Builds a ResourceTable from name and amount pairs. The map sorts by name, so the order in which
// a cost is listed has no effect on comparisons; a name given twice would keep its last amount.
ResourceTable table(std::initializer_list<std::pair<std::string_view, int32_t>> list) {
  ResourceTable out;
  for (const auto& [name, n] : list) out[ResourceType(name)] = n;
  return out;
}

TEST(Buildings, UnknownKindsHaveTheEmptyRecord) {
  for (std::string_view name : {"Castle", "", "sawmill"}) {
    // The BuildingType is a temporary that dies at the end of this statement. Keeping the
    // reference works because Props() refers to a table that lives as long as the program, not to
    // the object it was called on.
    const BuildingProps& p = BuildingType(name).Props();
    EXPECT_EQ(p, BuildingProps{}) << name;
    EXPECT_EQ(p.Footprint, 0);
    EXPECT_TRUE(p.Cost.empty());
  }
}

// One record of the catalogue. `flags` names the placement and cycle flags
// that are set: harvest, forest, mountain, water, onWater, deposit, schloss.
BuildingProps record(bool worker, ResourceTable cost, std::string_view consume, int32_t consumeN,
                     std::string_view produce, int32_t produceN, std::string_view flags,
                     int32_t bonus, int32_t footprint, std::vector<Recipe> recipes = {}) {
  // Splits flags at single spaces and compares whole words. For "harvest forest" the first word
  // spans 0 to 7, the next search starts at 8, and after "forest" start is 15, past the size of
  // 14, which ends the loop. Empty flags never enter the loop, so every flag stays false.
  auto has = [&](std::string_view flag) {
    for (size_t start = 0; start < flags.size();) {
      size_t end = flags.find(' ', start);
      if (end == std::string_view::npos) end = flags.size();
      if (flags.substr(start, end - start) == flag) return true;
      start = end + 1;
    }
    return false;
  };
  // Fields are set by name, so reordering BuildingProps cannot mix them up. A field added there
  // but not here keeps its default, and the comparison then expects that default from every kind.
  BuildingProps p;
  p.NeedsWorker = worker;
  p.Cost = std::move(cost);
  p.Consume = ResourceType(consume);
  p.ConsumeAmount = consumeN;
  p.Produce = ResourceType(produce);
  p.ProduceAmount = produceN;
  p.CycleHarvest = has("harvest");
  p.RequiresAdjacentForest = has("forest");
  p.RequiresAdjacentMountain = has("mountain");
  p.RequiresAdjacentWater = has("water");
  p.OnWater = has("onWater");
  p.OnDeposit = has("deposit");
  p.RequiresSchloss = has("schloss");
  p.Recipes = std::move(recipes);
  p.PopulationBonus = bonus;
  p.Footprint = footprint;
  return p;
}

TEST(Buildings, EveryKindsRecord) {
  // Smelter, Blacksmith and Goldsmith share this cost. record() takes it by value, so each
  // expected record owns a copy.
  const ResourceTable metalCost = table({{"Planks", 5}, {"Stone", 5}});
  // Arguments follow record(): worker, cost, consumed kind and amount, produced kind and amount,
  // flags, population bonus, footprint, recipes. Recipes compare as a vector, so their order
  // counts: the Smelter must list IronBar before GoldBar.
  const std::map<std::string, BuildingProps> want = {
      {"Headquarters", record(false, {}, "", 0, "", 0, "", 0, 4)},
      {"Schloss", record(false, table({{"Stone", 50}, {"Planks", 100}}), "", 0, "", 0, "", 0, 9)},
      {"LumberjackHut",
       record(true, table({{"Planks", 2}}), "", 0, "Wood", 1, "harvest forest", 0, 1)},
      {"Forester", record(true, table({{"Planks", 2}}), "", 0, "", 0, "", 0, 1)},
      {"Sawmill", record(true, table({{"Planks", 2}}), "Wood", 1, "Planks", 1, "", 0, 1)},
      {"Stonemason",
       record(true, table({{"Planks", 2}}), "", 0, "Stone", 1, "harvest mountain", 0, 1)},
      {"Farm", record(true, table({{"Planks", 3}}), "", 0, "Grain", 1, "harvest", 0, 1)},
      {"Mill",
       record(true, table({{"Planks", 3}, {"Stone", 1}}), "Grain", 1, "Flour", 1, "", 0, 1)},
      {"Bakery",
       record(true, table({{"Planks", 4}, {"Stone", 2}}), "Flour", 1, "Bread", 1, "", 0, 1)},
      {"HuntingLodge", record(true, table({{"Planks", 3}}), "", 0, "Meat", 1, "harvest", 0, 1)},
      {"AnimalFarm",
       record(true, table({{"Planks", 4}, {"Stone", 1}}), "Grain", 1, "Meat", 1, "harvest", 0, 1)},
      {"Butcher",
       record(true, table({{"Planks", 3}, {"Stone", 1}}), "Meat", 1, "Ham", 1, "", 0, 1)},
      {"Fisher", record(true, table({{"Wood", 3}}), "", 0, "Fish", 1, "harvest water", 0, 1)},
      {"SmallHouse", record(false, table({{"Planks", 3}}), "", 0, "", 0, "", 2, 1)},
      {"BigHouse", record(false, table({{"Planks", 6}, {"Stone", 4}}), "", 0, "", 0, "", 6, 1)},
      {"Bridge", record(false, table({{"Wood", 2}}), "", 0, "", 0, "onWater", 0, 1)},
      {"TradingPost", record(false, table({{"Planks", 4}, {"Stone", 2}}), "", 0, "", 0, "", 0, 1)},
      // The mine's product is its deposit's ore; only the amount is fixed.
      {"Mine", record(true, table({{"Wood", 5}, {"Planks", 5}, {"Stone", 5}}), "", 0, "", 1,
                      "deposit schloss", 0, 1)},
      {"Smelter", record(true, metalCost, "", 0, "", 0, "schloss", 0, 1,
                         {{table({{"Coal", 1}, {"IronOre", 1}}), ResourceType("IronBar")},
                          {table({{"Coal", 1}, {"GoldOre", 1}}), ResourceType("GoldBar")}})},
      {"Blacksmith", record(true, metalCost, "", 0, "", 0, "schloss", 0, 1,
                            {{table({{"IronBar", 1}, {"Coal", 1}}), ResourceType("Tools")}})},
      {"Goldsmith",
       record(true, metalCost, "", 0, "", 0, "schloss", 0, 1,
              {{table({{"GoldBar", 1}, {"Gems", 1}, {"Coal", 1}}), ResourceType("Jewelry")}})},
  };
  std::set<std::string> kinds;
  // The check runs in both directions. The loop rejects a catalogue kind without an expectation,
  // and the size comparison after it finds an expected kind that never turned up. A kind listed
  // twice also fails there, since the set keeps it once and ends up smaller.
  for (const BuildingType& b : AllBuildings()) {
    kinds.insert(b.Name);
    auto it = want.find(b.Name);
    // This has to be an ASSERT: the next line dereferences the iterator, which is not allowed for
    // end().
    ASSERT_NE(it, want.end()) << "unexpected kind " << b.Name;
    EXPECT_EQ(b.Props(), it->second) << b.Name;
  }
  EXPECT_EQ(kinds.size(), want.size()) << "a kind of the catalogue is missing";
}

// Compared as a sequence because position selects the number key: LumberjackHut at index 0 is key
// 1. Headquarters and Bridge must not appear.
TEST(Buildings, PlaceableKindsInMenuOrder) {
  const std::vector<std::string> want = {"LumberjackHut", "Forester",   "Sawmill",  "Stonemason",
                                         "Farm",          "Mill",       "Bakery",   "HuntingLodge",
                                         "AnimalFarm",    "Butcher",    "Fisher",   "TradingPost",
                                         "SmallHouse",    "BigHouse",   "Schloss",  "Mine",
                                         "Smelter",       "Blacksmith", "Goldsmith"};
  std::vector<std::string> got;
  for (const BuildingType& b : PlaceableBuildings()) got.push_back(b.Name);
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace types
