#pragma once
// Resource kinds and their canonical order. Every fixed-size resource array,
// on the wire and in memory, is indexed in the order of AllResources().

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace types {

inline constexpr std::string_view ResourceWood = "Wood";
inline constexpr std::string_view ResourcePlanks = "Planks";
inline constexpr std::string_view ResourceStone = "Stone";
inline constexpr std::string_view ResourceGrain = "Grain";
inline constexpr std::string_view ResourceFlour = "Flour";
inline constexpr std::string_view ResourceBread = "Bread";
inline constexpr std::string_view ResourceMeat = "Meat";
inline constexpr std::string_view ResourceHam = "Ham";
inline constexpr std::string_view ResourceFish = "Fish";
inline constexpr std::string_view ResourceIronOre = "IronOre";
inline constexpr std::string_view ResourceGoldOre = "GoldOre";
inline constexpr std::string_view ResourceGems = "Gems";
inline constexpr std::string_view ResourceCoal = "Coal";
inline constexpr std::string_view ResourceIronBar = "IronBar";
inline constexpr std::string_view ResourceGoldBar = "GoldBar";
inline constexpr std::string_view ResourceTools = "Tools";
inline constexpr std::string_view ResourceJewelry = "Jewelry";

inline constexpr size_t ResourceCount = 17;

struct ResourceType {
  std::string Name;

  ResourceType() = default;
  explicit ResourceType(std::string_view name) : Name(name) {}

  // Bread, Ham and Fish.
  bool IsFood() const;
  // Tools and Jewelry.
  bool IsLuxury() const;
  bool Empty() const { return Name.empty(); }

  bool operator==(std::string_view name) const { return Name == name; }
  friend bool operator==(const ResourceType&, const ResourceType&) = default;
  friend auto operator<=>(const ResourceType&, const ResourceType&) = default;
};

// Amounts keyed by resource kind; on the wire an object keyed by kind names.
using ResourceTable = std::map<ResourceType, int32_t>;
// One amount per kind, in the order of AllResources().
using ResourceArray = std::array<int32_t, ResourceCount>;

const std::array<ResourceType, ResourceCount>& AllResources();

// Position of r in AllResources(), or -1 for a name that is not a resource.
int ResourceIndex(std::string_view r);
inline int ResourceIndex(const ResourceType& r) {
  return ResourceIndex(r.Name);
}

}  // namespace types
