/*
 * Tests the conversion between hexes and pixels in both directions, the corner geometry and the
 * rounding that decides which hex owns a point. Pixel values are mostly compared with a small
 * tolerance, while hexes must match exactly. Border points get their own cases, since there only
 * the tie rule in RoundHex() decides.
 */
#include "common/hex/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>

namespace hexmap {

// Lets GoogleTest print a Hex readably in failures. It is found through the namespace of its
// argument, so it must stay in hexmap and outside the unnamed namespace.
void PrintTo(const Hex& h, std::ostream* os) {
  *os << "(" << h.Q << ", " << h.R << ")";
}

namespace {

// With Size 28 a column step is 28 * sqrt(3), about 48.5, while a row step goes down 1.5 * 28 = 42
// and half a column to the right.
TEST(Layout, ToPixelPlacesColumnsAndRows) {
  Layout l{28, 0, 0};
  Point p = l.ToPixel({1, 0});
  EXPECT_NEAR(p.X, 48.49742261192856, 1e-9);
  EXPECT_DOUBLE_EQ(p.Y, 0);
  p = l.ToPixel({0, 1});
  EXPECT_NEAR(p.X, 24.24871130596428, 1e-9);
  EXPECT_DOUBLE_EQ(p.Y, 42);
  Layout shifted{28, 100, -50};
  p = shifted.ToPixel({0, 0});
  EXPECT_EQ(p, (Point{100, -50}));
}

TEST(Layout, AFractionalPositionLiesOnTheLineBetweenTwoCentres) {
  const Layout l{28, 100, -50};
  const std::pair<Hex, Hex> walks[] = {{{0, 0}, {1, 0}}, {{2, -1}, {2, 0}}, {{-3, 4}, {-4, 5}}};
  for (const auto& [from, to] : walks) {
    const Point a = l.ToPixel(from), b = l.ToPixel(to);
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
      const Point p = l.ToPixel(double(from.Q) + t * double(to.Q - from.Q),
                                double(from.R) + t * double(to.R - from.R));
      EXPECT_NEAR(p.X, a.X + t * (b.X - a.X), 1e-9) << from.Q << "," << from.R << " " << t;
      EXPECT_NEAR(p.Y, a.Y + t * (b.Y - a.Y), 1e-9) << from.Q << "," << from.R << " " << t;
    }
  }
}

TEST(Layout, FromPixelInvertsToPixel) {
  // Covers a fractional size and shifted origins, so that an origin or scale applied in only one
  // direction is noticed.
  const Layout layouts[] = {{1, 0, 0}, {28, 0, 0}, {0.37, 11.5, -3}, {64, -640, 400}};
  for (const Layout& l : layouts) {
    for (int64_t q = -30; q <= 30; ++q) {
      for (int64_t r = -30; r <= 30; ++r) {
        Hex h{q, r};
        Point p = l.ToPixel(h);
        ASSERT_EQ(l.FromPixel(p.X, p.Y), h) << "size " << l.Size << " hex " << q << "," << r;
      }
    }
  }
}

TEST(Layout, FromPixelFindsTheHexagonJustInsideEachEdge) {
  Layout l{28, 5, 7};
  Hex h{2, -1};
  Point c = l.ToPixel(h);
  for (int i = 0; i < 6; ++i) {
    Point a = l.Corner(h, i);
    Point b = l.Corner(h, (i + 1) % 6);
    Point mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    // Corners run clockwise but directions run counter-clockwise, hence the reversal: edge 0 faces
    // direction 0 (east), edge 1 faces 5 (south-east).
    Hex across = h.Neighbor((6 - i) % 6);
    // A hair inside and a hair outside the edge's midpoint.
    double inX = mid.X + (c.X - mid.X) * 1e-6, inY = mid.Y + (c.Y - mid.Y) * 1e-6;
    // Steps away from the centre by a millionth of the distance, which is far more than
    // floating-point error yet still within the neighbour.
    double outX = mid.X - (c.X - mid.X) * 1e-6, outY = mid.Y - (c.Y - mid.Y) * 1e-6;
    EXPECT_EQ(l.FromPixel(inX, inY), h) << "edge " << i;
    EXPECT_EQ(l.FromPixel(outX, outY), across) << "edge " << i;
  }
}

TEST(Layout, RoundingTiesFollowTheFixedRule) {
  struct Case {
    double fq, fr, fs;
    Hex want;
  };
  // The inputs are exact binary fractions, so the ties are real ones. For (0.375, 0.375, -0.75)
  // the rounded values are 0, 0, -1 with errors 0.375, 0.375, 0.25; r is recomputed as -0 + 1 = 1,
  // giving (0, 1).
  const Case cases[] = {
      // Halves round away from zero; q and s tie, so s is the corrected one.
      {0.5, 0, -0.5, {1, 0}},
      {-0.5, 0, 0.5, {-1, 0}},
      // q and r tie above s: r is recomputed, never q.
      {0.5, 0.5, -1, {1, 0}},
      {-0.5, -0.5, 1, {-1, 0}},
      {0.375, 0.375, -0.75, {0, 1}},
      // The coordinate that rounded furthest is recomputed from the other two.
      {0.625, -0.4375, -0.1875, {1, -1}},
      {-0.4375, 0.625, -0.1875, {-1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoundHex(c.fq, c.fr, c.fs), c.want) << c.fq << "," << c.fr << "," << c.fs;
}

TEST(Layout, FromPixelOfAbsurdPointsStaysDefined) {
  // Converting NaN or an out-of-range double to an integer would be undefined.
  EXPECT_EQ((Layout{0, 0, 0}).FromPixel(0, 0), (Hex{0, 0}));
  // Dividing 5 by Size 0 gives infinity on both axes. The q term becomes infinity minus infinity,
  // a NaN that turns into 0, while r stays infinite and clamps to INT64_MAX.
  EXPECT_EQ((Layout{0, 0, 0}).FromPixel(5, 5), (Hex{0, INT64_MAX}));
  EXPECT_EQ((Layout{1, 0, 0}).FromPixel(1e30, 0), (Hex{INT64_MAX, 0}));
  EXPECT_EQ((Layout{1, 0, 0}).FromPixel(-1e30, 0), (Hex{INT64_MIN, 0}));
}

TEST(Layout, CornersRunClockwiseFromUpperRight) {
  Layout l{10, 0, 0};
  auto cs = l.Corners({0, 0});
  // Corner 0 lies at -30 degrees, and since y grows downwards that is the upper right: (10 * cos
  // 30°, -5).
  const Point want[] = {{8.660254037844387, -5}, {8.660254037844387, 5},   {0, 10},
                        {-8.660254037844387, 5}, {-8.660254037844387, -5}, {0, -10}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(cs[i].X, want[i].X, 1e-9) << i;
    EXPECT_NEAR(cs[i].Y, want[i].Y, 1e-9) << i;
    EXPECT_EQ(cs[i], l.Corner({0, 0}, static_cast<int>(i)));
  }
}

}  // namespace
}  // namespace hexmap
