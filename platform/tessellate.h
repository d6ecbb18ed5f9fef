#pragma once
// CPU geometry for vector shapes: polygons become triangles, and anti-aliased
// edges are covered by distance: each vertex carries how far inside its
// triangle's outer edges it lies, and the pixel's coverage is that distance,
// interpolated and clamped to 0…1, so coverage falls from 1 to 0 across the
// pixel straddling the edge. That keeps every shape in the one batched
// pipeline, with no multisampled targets and no stencil passes, and spares the
// rasteriser the thin fringe triangles that used to carry the soft edge: a
// software rasteriser shades whole 4 × 4 blocks for every triangle touching
// them, so a fringe cost as much as the shape it surrounded.

#include <cstdint>
#include <vector>

namespace platform::tess {

struct Point {
  float x, y;
};

// Far inside every edge: the coverage of hard-edged shapes.
constexpr float kFarInside = 1e4f;

// alpha scales the shape's colour (a hairline's coverage, a fringe's fade);
// inside0 and inside1 are distances in pixels inside two edges, of which the
// smaller, clamped to 0…1, is the pixel's coverage.
struct MeshVertex {
  float x, y, alpha;
  float inside0 = kFarInside, inside1 = kFarInside;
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
// self-intersecting; either winding). With `aa`, coverage runs from 1 half a
// pixel inside the outline to 0 half a pixel outside it: a convex polygon
// becomes a fan of one triangle per edge from its centre, whose distance
// to that edge it carries; a concave one gets a fringe of alpha outside its
// triangulation.
void FillPolygon(const std::vector<Point>& poly, bool aa, Mesh& out);

// StrokePolyline appends a stroke of the given width along the points, closed
// or open (butt ends, mitred joins with a limit). Anti-aliased, each segment
// is one quad half a pixel wider on each side, covered by the distance to the
// nearer side.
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
