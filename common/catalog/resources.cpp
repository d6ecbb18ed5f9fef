/*
 * Keeps the resource names in one ordered array, from which both the list of ResourceType objects
 * and the index lookup are derived, so the two cannot disagree. The food and luxury checks compare
 * names directly.
 */
#include "common/catalog/resources.h"

namespace types {
namespace {

// Must name exactly ResourceCount kinds. Too many fail to compile, but too few would leave empty
// names at the end, and ResourceIndex("") would then find one.
constexpr std::array<std::string_view, ResourceCount> kNames = {
    ResourceWood, ResourcePlanks,  ResourceStone,   ResourceGrain,   ResourceFlour,   ResourceBread,
    ResourceMeat, ResourceHam,     ResourceFish,    ResourceIronOre, ResourceGoldOre, ResourceGems,
    ResourceCoal, ResourceIronBar, ResourceGoldBar, ResourceTools,   ResourceJewelry,
};

}  // namespace

bool ResourceType::IsFood() const {
  return Name == ResourceBread || Name == ResourceHam || Name == ResourceFish;
}

bool ResourceType::IsLuxury() const {
  return Name == ResourceTools || Name == ResourceJewelry;
}

const std::array<ResourceType, ResourceCount>& AllResources() {
  static const std::array<ResourceType, ResourceCount> all = [] {
    std::array<ResourceType, ResourceCount> out;
    for (size_t i = 0; i < ResourceCount; ++i) out[i] = ResourceType(kNames[i]);
    return out;
  }();
  return all;
}

int ResourceIndex(std::string_view r) {
  for (size_t i = 0; i < ResourceCount; ++i)
    if (kNames[i] == r) return static_cast<int>(i);
  return -1;
}

}  // namespace types
