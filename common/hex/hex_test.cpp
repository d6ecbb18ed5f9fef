/*
 * Tests direction numbering, vector arithmetic, distances, behaviour at the 64-bit limits and use
 * of Hex as a hash key. Expected values are written out by hand, and related operations are
 * checked against each other, such as Distance() against the length of a difference.
 */
#include "common/hex/hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_set>

namespace hexmap {
namespace {

TEST(Hex, DirectionsFollowTheFixedOrderAndWrapModuloSix) {
  struct Case {
    int d;
    Hex want;
  };
  const Case cases[] = {
      {0, {1, 0}},  {1, {1, -1}}, {2, {0, -1}}, {3, {-1, 0}},
      {4, {-1, 1}}, {5, {0, 1}},  {6, {1, 0}},  {7, {1, -1}},
      {-1, {0, 1}}, {-6, {1, 0}}, {-7, {0, 1}}, {INT32_MIN, {-1, 1}},  // −2³¹ is 4 modulo 6
  };
  for (const Case& c : cases) EXPECT_EQ(Direction(c.d), c.want) << "d=" << c.d;

  Hex h{3, -2};
  // Neighbor() must reduce its argument just as Direction() does, and Neighbors() must use the
  // same order, because callers may index the list by direction.
  EXPECT_EQ(h.Neighbor(6), h.Neighbor(0));
  EXPECT_EQ(h.Neighbor(-1), h.Neighbor(5));
  auto all = h.Neighbors();
  ASSERT_EQ(all.size(), 6u);
  for (int d = 0; d < 6; ++d) EXPECT_EQ(all[static_cast<size_t>(d)], h.Neighbor(d));
}

TEST(Hex, Arithmetic) {
  Hex a{2, -5};
  EXPECT_EQ(a.S(), 3);
  EXPECT_EQ(a.Add({1, 1}), (Hex{3, -4}));
  EXPECT_EQ(a.Sub({1, 1}), (Hex{1, -6}));
  EXPECT_EQ(a.Scale(-3), (Hex{-6, 15}));
}

TEST(Hex, DistanceAndLength) {
  struct Case {
    Hex a, b;
    int64_t want;
  };
  // For (5, 1) and (2, 4) the difference is (3, -3), so (3 + 0 + 3) / 2 = 3.
  const Case cases[] = {
      {{0, 0}, {0, 0}, 0},   {{0, 0}, {2, -1}, 2}, {{0, 0}, {3, -3}, 3},
      {{0, 0}, {-2, -2}, 4}, {{5, 1}, {2, 4}, 3},  {{-4, 7}, {1, -1}, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Distance(c.b), c.want);
    EXPECT_EQ(c.b.Distance(c.a), c.want) << "distance must be symmetric";
    EXPECT_EQ(c.b.Sub(c.a).Length(), c.want);
  }
  Hex h{-7, 3};
  for (Hex n : h.Neighbors()) EXPECT_EQ(h.Distance(n), 1);
}

TEST(Hex, ExtremeCoordinatesWrapInsteadOfOverflowing) {
  // Coordinates come off the wire; the sanitizers would stop on signed overflow.
  EXPECT_EQ((Hex{INT64_MAX, 0}).Length(), INT64_MAX);
  EXPECT_EQ((Hex{INT64_MAX, 0}).Add({1, 0}).Q, INT64_MIN);
  // Negating INT64_MIN wraps back to INT64_MIN, as its positive counterpart does not fit.
  EXPECT_EQ((Hex{INT64_MIN, 0}).S(), INT64_MIN);
  (void)(Hex{INT64_MIN, INT64_MIN}).Distance({INT64_MAX, INT64_MAX});
  EXPECT_EQ((Hex{INT64_MIN, 1}).Scale(-1).R, -1);
}

// Inserting 41 by 41 distinct tiles must keep all 1681, which exercises the std::hash
// specialisation together with equality.
TEST(Hex, HashKeepsNeighbourhoodsApart) {
  std::unordered_set<Hex> seen;
  for (int64_t q = -20; q <= 20; ++q)
    for (int64_t r = -20; r <= 20; ++r) seen.insert({q, r});
  EXPECT_EQ(seen.size(), 41u * 41u);
  EXPECT_TRUE(seen.count({-20, 20}));
  EXPECT_FALSE(seen.count({21, 0}));
}

}  // namespace
}  // namespace hexmap
