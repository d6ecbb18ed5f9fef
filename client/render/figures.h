#pragma once
// The settlers, and what every standing figure shares: where a walking
// entity is drawn between two hexes and how a picture stands on its foot.
// Buildings, animals and donkeys have files of their own.

#include "client/render/world_frame.h"
#include "common/protocol/entities.h"

namespace render {

// One settler: its spot on the hex, walking bob and rock, shadow and owner
// ring at its feet, the figure (mirrored when it walks left), the tool of its
// work or the bubble of a worker who waits for input, and what it carries.
void drawSettler(const WorldFrame& f, const protocol::Settler& s);

// Where on its hex a settler stands, in hex sizes from the centre: a fixed
// spot per id on a flattened ring 0.22 … 0.42 hex sizes out, so that settlers
// sharing a hex stand apart.
hexmap::Point settlerOffset(const std::string& id);

// At far zoom (lodFar) a figure is a dot on flat ground where it stands: in
// its owner's colour for settlers and donkeys, a brown one for game. Settlers
// keep their spot on the hex, so that a crowd shows as many dots.
void drawSettlerMark(const WorldFrame& f, const protocol::Settler& s);
void drawAnimalMark(const WorldFrame& f, const protocol::Animal& a);
void drawDonkeyMark(const WorldFrame& f, const protocol::Donkey& d);

// Where an entity at the fractional axial position p is drawn now.
hexmap::Point interpPixel(const hexmap::Layout& l, const state::FracHex& p);

// A picture with its bottom centre at (cx, baseY), targetH pixels high.
void drawPicture(platform::Image& dst, const platform::Image& img, double cx, double baseY,
                 double targetH, platform::ColorScale scale = {});

}  // namespace render
