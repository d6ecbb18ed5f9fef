/*
 * Maps a terrain name to its properties by scanning a small fixed table, with a shared default
 * record for names not found.
 */
#include "common/catalog/terrain.h"

#include <array>
#include <utility>

namespace types {

const TerrainProps& Terrain::Props() const {
  // Values are Buildable, Walkable, MoveCost. Both the table and the fallback are static because
  // Props() returns a reference that must outlive the call.
  static const std::array<std::pair<std::string_view, TerrainProps>, 8> table = {{
      {TerrainMeadow, {true, true, 2}},
      {TerrainField, {true, true, 2}},
      {TerrainDesert, {true, true, 3}},
      {TerrainHills, {true, true, 4}},
      {TerrainForest, {false, true, 4}},
      {TerrainMountains, {false, true, 6}},
      {TerrainHighMountains, {false, false, 0}},
      {TerrainWater, {false, false, 0}},
  }};
  static const TerrainProps none;
  for (const auto& [name, props] : table)
    if (name == Name) return props;
  return none;
}

}  // namespace types
