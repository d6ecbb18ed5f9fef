#include "platform/tessellate.h"

#include <gtest/gtest.h>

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

TEST(FillPolygon, AntialiasedFringeRunsFromOpaqueInsideToTransparentOutside) {
  Mesh m;
  FillPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, m);
  ASSERT_EQ(m.verts.size(), 8u);
  for (size_t i = 0; i < 4; ++i) {
    // Inner ring half a pixel inside, outer ring half a pixel outside.
    EXPECT_EQ(m.verts[i].alpha, 1);
    EXPECT_EQ(m.verts[i + 4].alpha, 0);
    EXPECT_NEAR(std::fabs(m.verts[i].x - 5), 4.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(m.verts[i + 4].x - 5), 5.5f, 1e-4f);
  }
  Mesh hard;
  FillPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, hard);
  EXPECT_EQ(hard.verts.size(), 4u);
  EXPECT_EQ(hard.indices.size(), 6u);
}

TEST(CircleSegments, GrowWithRadius) {
  EXPECT_GE(CircleSegments(2), 8);
  EXPECT_LT(CircleSegments(5), CircleSegments(50));
  EXPECT_LE(CircleSegments(100000), 256);
}

}  // namespace
}  // namespace platform::tess
