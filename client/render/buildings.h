#pragma once
// One building of the world, drawn back to front: its ground shadow and owner
// ring, its picture (a faint ghost that fills in from the ground up while it
// is built, relit by its normal map once done), the building site (scaffold,
// dust, delivered materials, progress bar, priority star) or, once finished,
// the completion burst, lights at night, props, the work it shows, the food
// of its worker and the goods it holds. Frame-loop thread only.

#include "client/render/world_frame.h"
#include "common/protocol/entities.h"

namespace render {

// Where a building stands on screen this frame, in pixels.
struct BuildingGeom {
  double cx, cy;   // centre of the footprint, raised onto the top face of its tile
  double ringR;    // radius of the owner ring
  double groundY;  // the ground line under the building
  double targetH;  // height of the picture
  double anchorY;  // bottom edge of the picture, a little below the ground line
};
BuildingGeom buildingGeom(const WorldFrame& f, const protocol::Building& b);

void drawBuilding(const WorldFrame& f, const protocol::Building& b);

}  // namespace render
