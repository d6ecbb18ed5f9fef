#pragma once
// Building kinds with their construction cost, production and placement rules.

#include <array>
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/catalog/resources.h"

namespace types {

inline constexpr std::string_view BuildingHeadquarters = "Headquarters";
inline constexpr std::string_view BuildingSchloss = "Schloss";
inline constexpr std::string_view BuildingLumberjackHut = "LumberjackHut";
inline constexpr std::string_view BuildingForester = "Forester";
inline constexpr std::string_view BuildingSawmill = "Sawmill";
inline constexpr std::string_view BuildingStonemason = "Stonemason";
inline constexpr std::string_view BuildingFarm = "Farm";
inline constexpr std::string_view BuildingMill = "Mill";
inline constexpr std::string_view BuildingBakery = "Bakery";
inline constexpr std::string_view BuildingHuntingLodge = "HuntingLodge";
inline constexpr std::string_view BuildingAnimalFarm = "AnimalFarm";
inline constexpr std::string_view BuildingButcher = "Butcher";
inline constexpr std::string_view BuildingFisher = "Fisher";
inline constexpr std::string_view BuildingSmallHouse = "SmallHouse";
inline constexpr std::string_view BuildingBigHouse = "BigHouse";
inline constexpr std::string_view BuildingBridge = "Bridge";
inline constexpr std::string_view BuildingTradingPost = "TradingPost";
inline constexpr std::string_view BuildingMine = "Mine";
inline constexpr std::string_view BuildingSmelter = "Smelter";
inline constexpr std::string_view BuildingBlacksmith = "Blacksmith";
inline constexpr std::string_view BuildingGoldsmith = "Goldsmith";

inline constexpr size_t BuildingKindCount = 21;
inline constexpr size_t PlaceableBuildingCount = 19;

// One alternative production of a building.
struct Recipe {
  ResourceTable Inputs;
  ResourceType Produce;

  friend bool operator==(const Recipe&, const Recipe&) = default;
};

struct BuildingProps {
  bool NeedsWorker = false;
  // Construction materials; empty means the building is free.
  ResourceTable Cost;
  // Input of one production cycle; empty means none.
  ResourceType Consume;
  int ConsumeAmount = 0;
  // Output of one production cycle; empty means none.
  ResourceType Produce;
  int ProduceAmount = 0;
  bool CycleHarvest = false;
  bool RequiresAdjacentForest = false;
  // Mountains only; high mountains do not count.
  bool RequiresAdjacentMountain = false;
  bool RequiresAdjacentWater = false;
  bool OnWater = false;
  bool OnDeposit = false;
  bool RequiresSchloss = false;
  // Alternative productions; empty for single-product buildings.
  std::vector<Recipe> Recipes;
  int PopulationBonus = 0;
  // Tiles covered: 1, 4 or 9 (0 for an unknown kind, which covers one tile).
  int Footprint = 0;

  friend bool operator==(const BuildingProps&, const BuildingProps&) = default;
};

struct BuildingType {
  std::string Name;

  BuildingType() = default;
  explicit BuildingType(std::string_view name) : Name(name) {}

  // The kind's properties; the all-empty record for a name that is not a
  // building kind. The tables are built once and never change, so a reference
  // stays valid for the life of the program.
  const BuildingProps& Props() const;
  bool Empty() const { return Name.empty(); }

  bool operator==(std::string_view name) const { return Name == name; }
  friend bool operator==(const BuildingType&, const BuildingType&) = default;
  friend auto operator<=>(const BuildingType&, const BuildingType&) = default;
};

// Every building kind, Headquarters first.
const std::array<BuildingType, BuildingKindCount>& AllBuildings();

// The kinds a player may choose to build, in build-menu order (index 0 is
// number key 1). Headquarters are never placed by players and bridges are the
// only choice on water, so neither is listed.
const std::array<BuildingType, PlaceableBuildingCount>& PlaceableBuildings();

}  // namespace types
