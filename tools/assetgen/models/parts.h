#pragma once
// Building parts shared by the building models: walls with windows and
// doors, timber framing, chimneys, fences, battlements.

#include "tools/assetgen/mesh.h"

namespace assetgen {

// The four wall faces of an axis-aligned building; "along" coordinates are
// world x on the front and back, world z on the sides.
enum class Face { kFront, kBack, kRight, kLeft };

struct Wall {
  Face face;
  float plane;  // world z (front, back) or x (right, left) of the wall surface
};

// A box standing out of a wall: along in [c - w/2, c + w/2], height from y0
// to y1, reaching `out` in front of the wall and `in` behind it.
void addFaceBox(Mesh& mesh, Wall wall, float c, float w, float y0, float y1, float out, float in,
                const Material& m);
// A beam lying on a wall from (a0, y0) to (a1, y1).
void addFaceBeam(Mesh& mesh, Wall wall, float a0, float y0, float a1, float y1, float width,
                 float out, const Material& m);

struct WindowStyle {
  Vec3 frame;
  Vec3 shutters;
  bool hasShutters = true;
};
void addWindow(Mesh& mesh, Wall wall, float c, float y0, float w, float h, const WindowStyle& s);
void addDoor(Mesh& mesh, Wall wall, float c, float w, float h, Vec3 color, Vec3 frame);

// Timber framing on one wall between along-coordinates a0 and a1: sill,
// plate, a middle rail and posts at the given positions; braces run from the
// bottom of the first and last posts toward their neighbours.
void addFraming(Mesh& mesh, Wall wall, float a0, float a1, float y0, float y1,
                const std::vector<float>& posts, bool braces, const Material& timber);

void addChimney(Mesh& mesh, Vec3 base, float w, float h, const Material& m);
// A fence along a straight line with posts roughly every `spacing`.
void addFence(Mesh& mesh, Vec3 a, Vec3 b, float height, float spacing, const Material& m);
// Battlements along the top of a wall from a to b (world, same height y).
void addBattlements(Mesh& mesh, Vec3 a, Vec3 b, float thickness, float merlonW, float merlonH,
                    const Material& m);

}  // namespace assetgen
