#pragma once
// Water hexes lie at ground level with an animated wave pattern computed per
// pixel (a flat colour where the shader is missing or the hexes are small),
// the odd jumping fish, and the shore decoration that land hexes draw along
// their edges toward water.

#include "client/render/world_frame.h"
#include "platform/shader.h"

namespace render {

// drawWater draws one water hex, its fish and, close up without the shader,
// its ripple lines.
void drawWater(const WorldFrame& f, hexmap::Hex h);
// drawWaterSurface draws the hex's water without the fish: the wave shader,
// or the flat colour with ripple lines close up. The world frame draws all
// water surfaces of a frame first so that they go out as one batch.
void drawWaterSurface(const WorldFrame& f, hexmap::Hex h);
// drawWaterShader draws the hex through the wave shader; false when there is
// none, drawing nothing.
bool drawWaterShader(const WorldFrame& f, hexmap::Hex h);
// The shader, compiled at first use in this context; nullptr when it failed.
const platform::Shader* ensureWaterShader();
void drawJumpingFish(const WorldFrame& f, hexmap::Hex h, double cx, double cy);
// drawShore draws the sand rim and foam on the edges of land hex h that face
// water; the foam, which moves, only when the frame is not f.staticOnly.
void drawShore(const WorldFrame& f, hexmap::Hex h, state::Ground t, double elevPx);
// drawShoreFoam draws only the moving foam of such a hex, over kept ground.
void drawShoreFoam(const WorldFrame& f, hexmap::Hex h, state::Ground t, double elevPx);
// waterSide tells on which side of h the water lies: -1 west, +1 east (also
// when no neighbour is water).
int waterSide(const state::Game& g, hexmap::Hex h, const hexmap::Layout& l);

}  // namespace render
