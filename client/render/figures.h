#pragma once
// The settlers, and what every standing figure shares: where a walking
// entity is drawn between two hexes and how a picture stands on its foot.
// Buildings, animals and donkeys have files of their own.

#include "client/render/world_frame.h"
#include "common/protocol/entities.h"

namespace render {

void drawSettler(const WorldFrame& f, const protocol::Settler& s);

// Where an entity at the fractional axial position p is drawn now.
hexmap::Point interpPixel(const hexmap::Layout& l, const state::FracHex& p);

// A picture with its bottom centre at (cx, baseY), targetH pixels high.
void drawPicture(platform::Image& dst, const platform::Image& img, double cx, double baseY,
                 double targetH, platform::ColorScale scale = {});

}  // namespace render
