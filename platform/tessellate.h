#pragma once
// CPU geometry for vector shapes: polygons become triangles, and anti-aliased
// edges get a one-pixel fringe whose alpha falls from 1 to 0 across the edge
// (coverage-by-geometry). That keeps every shape in the one batched pipeline,
// with no multisampled targets and no stencil passes.

#include <cstdint>
#include <vector>

namespace platform::tess {

struct Point {
  float x, y;
};

struct MeshVertex {
  float x, y, alpha;
};

struct Mesh {
  std::vector<MeshVertex> verts;
  std::vector<uint32_t> indices;
  void Clear() {
    verts.clear();
    indices.clear();
  }
};

// FillPolygon appends the fill of one closed polygon (convex or concave, not
// self-intersecting; either winding). With `aa`, the outline is moved half a
// pixel inwards for the solid part and a fringe reaches half a pixel outwards.
void FillPolygon(const std::vector<Point>& poly, bool aa, Mesh& out);

// StrokePolyline appends a stroke of the given width along the points, closed
// or open (butt ends, mitred joins with a limit).
void StrokePolyline(const std::vector<Point>& pts, bool closed, float width, bool aa, Mesh& out);

// Triangulate returns index triples of a simple polygon by ear clipping;
// exposed for tests. Degenerate input falls back to a fan.
std::vector<uint32_t> Triangulate(const std::vector<Point>& poly);

// SignedArea is positive for clockwise polygons on a screen with y down.
float SignedArea(const std::vector<Point>& poly);

// CircleSegments is the number of straight segments that keep a circle of
// radius r within a tenth of a pixel of the true curve.
int CircleSegments(float r);

}  // namespace platform::tess
