#pragma once
// The colour palettes every part of the game draws with: terrains, resources
// and the six player colours.

#include <string_view>

#include "client/state/ground.h"
#include "platform/color.h"

namespace render {

constexpr int NumPlayerColors = 6;

// The colour of a ground; magenta for a terrain this build does not know.
platform::Color TerrainColor(state::Ground g);
platform::Color ResourceColor(std::string_view resource);
// PlayerColor of a palette index; grey outside the palette.
platform::Color PlayerColor(int index);

}  // namespace render
