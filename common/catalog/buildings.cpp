/*
 * Holds the fixed catalogue of buildings: what each costs, takes in, makes and needs around it.
 * makeTable fills one array of type and properties on first use, with small helpers that set the
 * common fields. BuildingType::Props finds entries in it by name through a hash index, and
 * AllBuildings copies its types in table order. PlaceableBuildings is a separate list written by
 * hand, so a new building may need adding in both places. After construction nothing changes, so
 * the references handed out stay valid until the program's statics are destroyed.
 */
#include "common/catalog/buildings.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace types {
namespace {

// Each amount is assigned, not added, so a resource listed twice keeps its last number. An empty
// list gives an empty table, though a cost of {} can also be passed directly, as the headquarters
// does.
ResourceTable amounts(std::initializer_list<std::pair<std::string_view, int32_t>> list) {
  ResourceTable out;
  for (const auto& [name, n] : list) out[ResourceType(name)] = n;
  return out;
}

// A building run by a worker with a plain cost; the rest is filled in below.
BuildingProps worked(ResourceTable cost) {
  BuildingProps p;
  p.NeedsWorker = true;
  p.Cost = std::move(cost);
  p.Footprint = 1;
  return p;
}

// The footprint is 1 unless given; the headquarters passes 4 and the Schloss 9.
BuildingProps unworked(ResourceTable cost, int footprint = 1) {
  BuildingProps p;
  p.Cost = std::move(cost);
  p.Footprint = footprint;
  return p;
}

// Changes `p` in place and returns it, so calls can be nested and one more field set on the
// result. `p` must be a named variable, as a temporary does not bind to this reference. The amount
// is always 1; a building that makes more must change it afterwards.
BuildingProps& produce(BuildingProps& p, std::string_view what, bool harvest) {
  p.Produce = ResourceType(what);
  p.ProduceAmount = 1;
  p.CycleHarvest = harvest;
  return p;
}

// Returns the same object for nesting: produce(consume(mill, ResourceGrain), ResourceFlour, false)
// gives the mill one grain in and one flour out.
BuildingProps& consume(BuildingProps& p, std::string_view what) {
  p.Consume = ResourceType(what);
  p.ConsumeAmount = 1;
  return p;
}

// Inputs carry amounts but the output is only a type, so no output amount can be given here.
Recipe recipe(std::initializer_list<std::pair<std::string_view, int32_t>> inputs,
              std::string_view out) {
  return Recipe{amounts(inputs), ResourceType(out)};
}

using Entry = std::pair<BuildingType, BuildingProps>;

// The array's size is fixed by BuildingKindCount. One entry too many does not compile, but one too
// few does, and leaves a default-made entry at the end, so change the count and the list together.
std::array<Entry, BuildingKindCount> makeTable() {
  // Shared by the smelter, blacksmith and goldsmith, each of which takes its own copy; changing it
  // changes the price of all three.
  const ResourceTable workshopCost = amounts({{ResourcePlanks, 5}, {ResourceStone, 5}});

  BuildingProps lumberjack = worked(amounts({{ResourcePlanks, 2}}));
  // produce returns the lumberjack itself, so the forest rule is set on the variable and not on a
  // copy.
  produce(lumberjack, ResourceWood, true).RequiresAdjacentForest = true;
  BuildingProps sawmill = worked(amounts({{ResourcePlanks, 2}}));
  produce(consume(sawmill, ResourceWood), ResourcePlanks, false);
  BuildingProps stonemason = worked(amounts({{ResourcePlanks, 2}}));
  produce(stonemason, ResourceStone, true).RequiresAdjacentMountain = true;
  BuildingProps farm = worked(amounts({{ResourcePlanks, 3}}));
  produce(farm, ResourceGrain, true);
  BuildingProps mill = worked(amounts({{ResourcePlanks, 3}, {ResourceStone, 1}}));
  // Second step of the bread chain: the farm's grain becomes flour here, and the bakery turns
  // flour into bread. The animal farm draws on the same grain.
  produce(consume(mill, ResourceGrain), ResourceFlour, false);
  BuildingProps bakery = worked(amounts({{ResourcePlanks, 4}, {ResourceStone, 2}}));
  produce(consume(bakery, ResourceFlour), ResourceBread, false);
  BuildingProps hunting = worked(amounts({{ResourcePlanks, 3}}));
  produce(hunting, ResourceMeat, true);
  BuildingProps animalFarm = worked(amounts({{ResourcePlanks, 4}, {ResourceStone, 1}}));
  // Harvest is true here although the building also consumes, unlike the sawmill, mill, bakery and
  // butcher, which pass false.
  produce(consume(animalFarm, ResourceGrain), ResourceMeat, true);
  BuildingProps butcher = worked(amounts({{ResourcePlanks, 3}, {ResourceStone, 1}}));
  // The meat may come from either the hunting lodge or the animal farm, as both produce the same
  // resource.
  produce(consume(butcher, ResourceMeat), ResourceHam, false);
  BuildingProps fisher = worked(amounts({{ResourceWood, 3}}));
  produce(fisher, ResourceFish, true).RequiresAdjacentWater = true;

  BuildingProps smallHouse = unworked(amounts({{ResourcePlanks, 3}}));
  smallHouse.PopulationBonus = 2;
  BuildingProps bigHouse = unworked(amounts({{ResourcePlanks, 6}, {ResourceStone, 4}}));
  bigHouse.PopulationBonus = 6;
  BuildingProps bridge = unworked(amounts({{ResourceWood, 2}}));
  bridge.OnWater = true;

  // A mine's product is the ore of the deposit it stands on.
  BuildingProps mine =
      worked(amounts({{ResourceWood, 5}, {ResourcePlanks, 5}, {ResourceStone, 5}}));
  // Set by hand because produce() would also tie the mine to a single resource. Produce is left at
  // its default, so code that reads a mine's properties must take the product from the deposit.
  mine.ProduceAmount = 1;
  mine.OnDeposit = true;
  mine.RequiresSchloss = true;
  BuildingProps smelter = worked(workshopCost);
  smelter.RequiresSchloss = true;
  // Either recipe uses one coal: with one iron ore it gives an iron bar, with one gold ore a gold
  // bar. Workshops with recipes leave Produce and Consume at their defaults, so both kinds of
  // field must be looked at.
  smelter.Recipes = {recipe({{ResourceCoal, 1}, {ResourceIronOre, 1}}, ResourceIronBar),
                     recipe({{ResourceCoal, 1}, {ResourceGoldOre, 1}}, ResourceGoldBar)};
  BuildingProps blacksmith = worked(workshopCost);
  blacksmith.RequiresSchloss = true;
  blacksmith.Recipes = {recipe({{ResourceIronBar, 1}, {ResourceCoal, 1}}, ResourceTools)};
  BuildingProps goldsmith = worked(workshopCost);
  goldsmith.RequiresSchloss = true;
  // Needs three different inputs at once, and the gold bar among them comes from the smelter's
  // second recipe.
  goldsmith.Recipes = {
      recipe({{ResourceGoldBar, 1}, {ResourceGems, 1}, {ResourceCoal, 1}}, ResourceJewelry)};

  // This order is the one AllBuildings returns. The properties are copied in, so changes to the
  // variables above must be made before this point.
  return {{
      {BuildingType(BuildingHeadquarters), unworked({}, 4)},
      {BuildingType(BuildingSchloss),
       unworked(amounts({{ResourceStone, 50}, {ResourcePlanks, 100}}), 9)},
      {BuildingType(BuildingLumberjackHut), lumberjack},
      {BuildingType(BuildingForester), worked(amounts({{ResourcePlanks, 2}}))},
      {BuildingType(BuildingSawmill), sawmill},
      {BuildingType(BuildingStonemason), stonemason},
      {BuildingType(BuildingFarm), farm},
      {BuildingType(BuildingMill), mill},
      {BuildingType(BuildingBakery), bakery},
      {BuildingType(BuildingHuntingLodge), hunting},
      {BuildingType(BuildingAnimalFarm), animalFarm},
      {BuildingType(BuildingButcher), butcher},
      {BuildingType(BuildingFisher), fisher},
      {BuildingType(BuildingSmallHouse), smallHouse},
      {BuildingType(BuildingBigHouse), bigHouse},
      {BuildingType(BuildingBridge), bridge},
      {BuildingType(BuildingTradingPost),
       unworked(amounts({{ResourcePlanks, 4}, {ResourceStone, 2}}))},
      {BuildingType(BuildingMine), mine},
      {BuildingType(BuildingSmelter), smelter},
      {BuildingType(BuildingBlacksmith), blacksmith},
      {BuildingType(BuildingGoldsmith), goldsmith},
  }};
}

const std::array<Entry, BuildingKindCount>& table() {
  // Built on the first call, and C++ makes that safe when several threads arrive together. The
  // array never moves afterwards, which the pointers in the index below rely on.
  static const std::array<Entry, BuildingKindCount> t = makeTable();
  return t;
}

}  // namespace

const BuildingProps& BuildingType::Props() const {
  // Looked up by hash: the server asks for every building's properties many
  // times a tick, and the client every frame.
  static const std::unordered_map<std::string_view, const BuildingProps*> index = [] {
    std::unordered_map<std::string_view, const BuildingProps*> out;
    // The key is a view of the name and the value a pointer, both into the static table, so the
    // properties are not copied. Should two entries share a name, the later one would win.
    for (const auto& [kind, props] : table()) out[kind.Name] = &props;
    return out;
  }();
  // An unknown name gets these default properties instead of an error, so a caller cannot tell a
  // misspelt type from a plain one by the reference alone.
  static const BuildingProps none;
  auto it = index.find(Name);
  return it == index.end() ? none : *it->second;
}

const std::array<BuildingType, BuildingKindCount>& AllBuildings() {
  static const std::array<BuildingType, BuildingKindCount> all = [] {
    std::array<BuildingType, BuildingKindCount> out;
    // Takes only the type from each pair, at the same index as in the table.
    for (size_t i = 0; i < BuildingKindCount; ++i) out[i] = table()[i].first;
    return out;
  }();
  return all;
}

const std::array<BuildingType, PlaceableBuildingCount>& PlaceableBuildings() {
  // Leaves out the headquarters and the bridge, which are in the table. The order is its own: the
  // trading post comes before the houses and the Schloss after them. With fewer entries than
  // PlaceableBuildingCount the rest would be default-made types.
  static const std::array<BuildingType, PlaceableBuildingCount> list = {
      BuildingType(BuildingLumberjackHut), BuildingType(BuildingForester),
      BuildingType(BuildingSawmill),       BuildingType(BuildingStonemason),
      BuildingType(BuildingFarm),          BuildingType(BuildingMill),
      BuildingType(BuildingBakery),        BuildingType(BuildingHuntingLodge),
      BuildingType(BuildingAnimalFarm),    BuildingType(BuildingButcher),
      BuildingType(BuildingFisher),        BuildingType(BuildingTradingPost),
      BuildingType(BuildingSmallHouse),    BuildingType(BuildingBigHouse),
      BuildingType(BuildingSchloss),       BuildingType(BuildingMine),
      BuildingType(BuildingSmelter),       BuildingType(BuildingBlacksmith),
      BuildingType(BuildingGoldsmith),
  };
  return list;
}

}  // namespace types
