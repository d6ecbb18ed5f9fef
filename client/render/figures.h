#pragma once
// The things that move on the map: settlers, animals and donkeys, and how a
// picture stands on its foot. Buildings have files of their own.

#include "client/render/world_frame.h"
#include "common/protocol/entities.h"

namespace render {

void drawSettler(const WorldFrame& f, const protocol::Settler& s);
void drawAnimal(const WorldFrame& f, const protocol::Animal& a);
void drawDonkey(const WorldFrame& f, const protocol::Donkey& d);

// Where an entity at the fractional axial position p is drawn now.
hexmap::Point interpPixel(const hexmap::Layout& l, const state::FracHex& p);

// A picture with its bottom centre at (cx, baseY), targetH pixels high.
void drawPicture(platform::Image& dst, const platform::Image& img, double cx, double baseY,
                 double targetH, platform::ColorScale scale = {});

}  // namespace render
