#pragma once
// The ground of one land hex: a raised block whose top face carries a texture
// or a flat colour, with walls where a neighbour stands lower, softened seams
// close up and a rocky peak on some mountains. Water hexes are drawn by the
// water module.

#include "client/render/world_frame.h"

namespace render {

// drawTerrain draws hex h of ground t, water included.
void drawTerrain(const WorldFrame& f, hexmap::Hex h, state::Ground t);
void drawRaisedTile(const WorldFrame& f, hexmap::Hex h, const platform::Image& img, state::Ground t,
                    double elevPx);
void drawPeak(platform::Image& dst, bool snow, double cx, double topY, double hexSize, double ph);
void drawBiomeBlend(const WorldFrame& f, hexmap::Hex h, state::Ground t, double elevPx);
void drawEdgeAO(const WorldFrame& f, hexmap::Hex h, state::Ground t, double elevPx);

// The wall colour under a ground's top face.
platform::Color sideColor(state::Ground t);

}  // namespace render
