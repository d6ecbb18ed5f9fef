#include "platform/tessellate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace platform::tess {
namespace {

float triangleArea(const std::vector<Point>& p, const std::vector<uint32_t>& t) {
  float sum = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Point a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
    sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
  }
  return sum;
}

// Triangulations must cover the polygon exactly once: n − 2 triangles whose
// areas add up to the polygon's, in either winding.
TEST(Triangulate, CoversConvexAndConcavePolygonsExactly) {
  const std::vector<std::vector<Point>> shapes = {
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},                                    // square
      {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},                    // L shape
      {{0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}, {0, 0}},                    // L, other winding
      {{5, 0}, {6, 4}, {10, 5}, {6, 6}, {5, 10}, {4, 6}, {0, 5}, {4, 4}},      // star
      {{0, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 2}, {2, 2}, {2, 10}, {0, 10}},  // U shape
  };
  for (const auto& s : shapes) {
    const auto t = Triangulate(s);
    EXPECT_EQ(t.size(), (s.size() - 2) * 3);
    EXPECT_NEAR(triangleArea(s, t), std::fabs(SignedArea(s)), 1e-3f);
  }
}

TEST(Triangulate, SurvivesDegenerateInput) {
  EXPECT_TRUE(Triangulate({{0, 0}, {1, 1}}).empty());
  // A bow tie intersects itself; whatever comes out must index valid points.
  const std::vector<Point> bowtie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  for (uint32_t i : Triangulate(bowtie)) EXPECT_LT(i, bowtie.size());
  const std::vector<Point> line = {{0, 0}, {5, 0}, {10, 0}};
  for (uint32_t i : Triangulate(line)) EXPECT_LT(i, line.size());
}

// The coverage a mesh gives the point p, as the base program works it out:
// the colour's alpha times the smaller inside distance, clamped to 0…1, of the
// first triangle holding p; 0 where no triangle does.
float coverageAt(const Mesh& m, Point p) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex& a = m.verts[m.indices[i]];
    const MeshVertex& b = m.verts[m.indices[i + 1]];
    const MeshVertex& c = m.verts[m.indices[i + 2]];
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-6f) continue;
    const float wb = ((p.x - a.x) * (c.y - a.y) - (p.y - a.y) * (c.x - a.x)) / area;
    const float wc = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / area;
    const float wa = 1 - wb - wc;
    if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f) continue;
    auto lerp = [&](auto field) { return wa * a.*field + wb * b.*field + wc * c.*field; };
    const float inside = std::min(lerp(&MeshVertex::inside0), lerp(&MeshVertex::inside1));
    return lerp(&MeshVertex::alpha) * std::clamp(inside, 0.0f, 1.0f);
  }
  return 0;
}

// Anti-aliased coverage runs from 1 half a pixel inside an edge to 0 half a
// pixel outside it, for convex and concave fills and for strokes alike.
TEST(Antialiasing, CoverageFallsFromOneToNothingAcrossEveryEdge) {
  const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<Point> ell = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  Mesh convex, concave, reversed, line, hairline;
  FillPolygon(square, true, convex);
  FillPolygon(ell, true, concave);
  FillPolygon({square.rbegin(), square.rend()}, true, reversed);
  StrokePolyline({{0, 5}, {20, 5}}, false, 4, true, line);
  StrokePolyline({{0, 5}, {20, 5}}, false, 0.5f, true, hairline);
  const struct {
    const char* what;
    const Mesh& mesh;
    Point p;
    float coverage;
  } cases[] = {
      {"square, half a pixel outside", convex, {5, -0.5f}, 0},
      {"square, on its edge", convex, {5, 0}, 0.5f},
      {"square, a quarter inside", convex, {0.25f, 5}, 0.75f},
      {"square, half a pixel inside", convex, {5, 0.5f}, 1},
      {"square, middle", convex, {5, 5}, 1},
      {"square, near a corner", convex, {9.2f, 9.7f}, 0.8f},
      {"square wound the other way, on its edge", reversed, {10, 5}, 0.5f},
      {"square wound the other way, outside", reversed, {10.6f, 5}, 0},
      {"L, on its outer edge", concave, {2, 0}, 0.5f},
      {"L, inside", concave, {2, 2}, 1},
      {"L, on the edge of its notch", concave, {7, 4}, 0.5f},
      {"L, in its notch", concave, {7, 4.6f}, 0},
      {"stroke, middle", line, {10, 5}, 1},
      {"stroke, on its upper side", line, {10, 3}, 0.5f},
      {"stroke, on its lower side", line, {10, 7}, 0.5f},
      {"stroke, half a pixel outside", line, {10, 2.5f}, 0},
      {"stroke, half a pixel inside", line, {10, 6.5f}, 1},
      {"hairline, middle", hairline, {10, 5}, 0.5f},
      {"hairline, a pixel off", hairline, {10, 6}, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(coverageAt(c.mesh, c.p), c.coverage, 1e-3f) << c.what;
  // A convex fill is one triangle per edge; a hard-edged one is its triangulation.
  EXPECT_EQ(convex.indices.size(), 4u * 3);
  Mesh hard;
  FillPolygon(square, false, hard);
  EXPECT_EQ(hard.verts.size(), 4u);
  EXPECT_EQ(hard.indices.size(), 6u);
  EXPECT_EQ(coverageAt(hard, {0.1f, 5}), 1);
}

TEST(CircleSegments, GrowWithRadius) {
  EXPECT_GE(CircleSegments(2), 8);
  EXPECT_LT(CircleSegments(5), CircleSegments(50));
  EXPECT_LE(CircleSegments(100000), 256);
}

}  // namespace
}  // namespace platform::tess
