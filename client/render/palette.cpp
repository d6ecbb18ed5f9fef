/*
 * Turns grounds, resource names and player indices into fixed colours. Resources are found by name
 * in a small table, players by position in an array and grounds through a switch. Each of the
 * three has a fallback colour, so a caller gets something to draw with for any input.
 */
#include "client/render/palette.h"

#include <array>
#include <utility>

namespace render {
namespace {

using Entry = std::pair<std::string_view, platform::Color>;

// The size is written out: a new resource needs it raised, and a size larger than the list would
// leave nameless entries at the end.
constexpr std::array<Entry, 17> resourceColors{{
    {"Wood", {120, 80, 40, 255}},
    {"Planks", {205, 170, 110, 255}},
    {"Stone", {150, 150, 156, 255}},
    {"Grain", {220, 185, 80, 255}},
    {"Flour", {238, 232, 214, 255}},
    {"Bread", {186, 130, 66, 255}},
    {"Meat", {196, 96, 96, 255}},
    {"Ham", {214, 138, 140, 255}},
    {"Fish", {120, 170, 190, 255}},
    {"IronOre", {128, 92, 78, 255}},
    {"GoldOre", {150, 126, 80, 255}},
    {"Gems", {80, 190, 210, 255}},
    {"Coal", {52, 52, 58, 255}},
    {"IronBar", {168, 172, 182, 255}},
    {"GoldBar", {232, 186, 58, 255}},
    {"Tools", {150, 150, 160, 255}},
    {"Jewelry", {230, 190, 70, 255}},
}};

// The position is the player's colour index, so reordering the rows recolours players.
constexpr std::array<platform::Color, NumPlayerColors> playerPalette{{
    {220, 60, 60, 255},
    {60, 110, 220, 255},
    {230, 200, 50, 255},
    {80, 200, 120, 255},
    {180, 90, 200, 255},
    {240, 140, 50, 255},
}};

template <size_t N>
platform::Color lookup(const std::array<Entry, N>& table, std::string_view name,
                       platform::Color fallback) {
  // Names must match exactly, case included: "wood" gets the fallback, not the colour of "Wood".
  for (const Entry& e : table)
    if (e.first == name) return e.second;
  return fallback;
}

}  // namespace

platform::Color TerrainColor(state::Ground g) {
  using state::Ground;
  // Without a default label, a compiler that checks switches can point out a new Ground that has
  // no colour here.
  switch (g) {
    case Ground::Meadow:
      return {96, 168, 76, 255};
    case Ground::Forest:
      return {44, 110, 56, 255};
    case Ground::Field:
      return {198, 166, 78, 255};
    case Ground::Hills:
      return {150, 140, 96, 255};
    case Ground::Mountains:
      return {130, 128, 126, 255};
    case Ground::HighMountains:
      return {200, 200, 205, 255};
    case Ground::Desert:
      return {227, 202, 110, 255};
    case Ground::Water:
      return {64, 124, 196, 255};
    case Ground::None:
    case Ground::Other:
      break;
  }
  return {255, 0, 255, 255};
}

platform::Color ResourceColor(std::string_view r) {
  return lookup(resourceColors, r, {230, 230, 230, 255});
}

platform::Color PlayerColor(int index) {
  // The range is checked before the cast, since -1 as a size_t would be a huge index. ownerColor
  // passes -1 on purpose to get this grey.
  if (index < 0 || index >= NumPlayerColors) return {200, 200, 200, 255};
  return playerPalette[size_t(index)];
}

}  // namespace render
