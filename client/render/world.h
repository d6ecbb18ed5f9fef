#pragma once
// DrawWorld draws one frame of the hex world: the ground of every visible hex
// (raised land with walls, textures, seams and peaks; water), then everything
// that stands on it (trees, cacti, fields, buildings, settlers) back to front.

#include "client/render/camera.h"
#include "client/render/sprites.h"
#include "client/state/game.h"
#include "platform/image.h"

namespace render {

struct WorldOptions {
  bool showGrid = false;
  bool reducedDetail = false;
};

void DrawWorld(platform::Image& dst, const state::Game& g, const Camera& cam, Sprites& sp,
               const WorldOptions& opts);

// elevationOf gives a terrain's lift in hex sizes; unknown and empty names
// stand like flat land.
double elevationOf(std::string_view terrain);

}  // namespace render
