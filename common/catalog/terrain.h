#pragma once
// Terrain kinds. Kinds travel on the wire as their names; a name this build
// does not know is kept as it is and simply has no properties.

#include <compare>
#include <string>
#include <string_view>

namespace types {

inline constexpr std::string_view TerrainMeadow = "Meadow";
inline constexpr std::string_view TerrainField = "Field";
inline constexpr std::string_view TerrainDesert = "Desert";
inline constexpr std::string_view TerrainHills = "Hills";
inline constexpr std::string_view TerrainForest = "Forest";
inline constexpr std::string_view TerrainMountains = "Mountains";
inline constexpr std::string_view TerrainHighMountains = "HighMountains";
inline constexpr std::string_view TerrainWater = "Water";

struct TerrainProps {
  bool Buildable = false;
  bool Walkable = false;
  // Cost of entering a tile of this terrain.
  int MoveCost = 0;

  friend bool operator==(const TerrainProps&, const TerrainProps&) = default;
};

struct Terrain {
  std::string Name;

  Terrain() = default;
  explicit Terrain(std::string_view name) : Name(name) {}

  // All false and 0 for a name that is not a terrain.
  const TerrainProps& Props() const;
  bool Buildable() const { return Props().Buildable; }
  bool Walkable() const { return Props().Walkable; }

  bool operator==(std::string_view name) const { return Name == name; }
  friend bool operator==(const Terrain&, const Terrain&) = default;
  friend auto operator<=>(const Terrain&, const Terrain&) = default;
};

}  // namespace types
