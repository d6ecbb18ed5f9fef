#pragma once
// Small pieces of the in-game interface that the pick menu, the hover box,
// the HUD and the trade panel share: a resource chip, a building thumbnail.
// Game thread only.

#include <string_view>

#include "client/render/sprites.h"
#include "client/scene/fonts.h"
#include "common/catalog/buildings.h"
#include "platform/image.h"

namespace scene {

// resChip draws the icon of `res` and the amount beside it, with its top-left
// at (x, y), and returns the chip's width. Its width depends only on the
// text, so callers may measure without drawing through resChipWidth.
double resChip(UiFonts& fonts, platform::Image& dst, std::string_view res, int val, double x,
               double y, double iconS, double fontS);
double resChipWidth(UiFonts& fonts, int val, double iconS, double fontS);

// drawBuildingThumb fits the kind's picture into the square (x, y, box) keeping
// its aspect ratio; a kind without a picture gets a grey square.
void drawBuildingThumb(const render::Sprites* sprites, platform::Image& dst,
                       const types::BuildingType& bt, double x, double y, double box);
// The same for a picture at hand; an empty one gives the grey square.
void drawThumb(platform::Image& dst, const platform::Image& picture, double x, double y,
               double box);

}  // namespace scene
