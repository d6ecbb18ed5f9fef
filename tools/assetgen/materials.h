#pragma once
// Surface patterns: colour variation and relief for each kind of material.
// The relief is a height field over the face's pattern coordinates; the
// renderer tilts the normal by its slope, so tiles, boards and stones show in
// the normal map and catch the light when the game relights a picture.

#include "tools/assetgen/mesh.h"

namespace assetgen {

struct PatternSample {
  Vec3 albedo;
  float height = 0;  // in model units, positive out of the surface
};

PatternSample evalPattern(const Material& m, Vec2 uv, Vec3 pos);
// The relief alone, cheaper than evalPattern where only the slope is needed.
float patternHeight(const Material& m, Vec2 uv, Vec3 pos);

}  // namespace assetgen
