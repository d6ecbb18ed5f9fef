#pragma once
// What grows or lies on a hex: trees on forests, grain on fields, cacti in
// the desert.

#include <string>

#include "client/render/world_frame.h"

namespace render {

void drawDecoration(const WorldFrame& f, hexmap::Hex h, const std::string& t);

// A young tree, a stick with a triangular crown, standing on (x, baseY).
void drawSapling(platform::Image& dst, double x, double baseY, double size);

}  // namespace render
