#include "client/state/ground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "client/state/game.h"

namespace state {
namespace {

using hexmap::Hex;

TEST(Ground, KindsOfTheTerrainNames) {
  struct Case {
    const char* name;
    Ground want;
  };
  const Case cases[] = {
      {"Meadow", Ground::Meadow},
      {"Field", Ground::Field},
      {"Desert", Ground::Desert},
      {"Hills", Ground::Hills},
      {"Forest", Ground::Forest},
      {"Mountains", Ground::Mountains},
      {"HighMountains", Ground::HighMountains},
      {"Water", Ground::Water},
      {"Lava", Ground::Other},
      {"water", Ground::Other},
      {"", Ground::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(GroundOf(c.name), c.want) << c.name;
}

protocol::Tile tile(Hex h, const char* terrain, int32_t trees = 0) {
  return {h, types::Terrain(terrain), trees};
}

TEST(Ground, FollowsSnapshotsDeltasAndSetTile) {
  Game g;
  protocol::WorldSnapshot s;
  s.Tiles = {tile({0, 0}, "Meadow"), tile({1, 0}, "Water"), tile({-2, 3}, "Lava")};
  g.ApplySnapshot(s);
  EXPECT_EQ(g.GroundAt({0, 0}), Ground::Meadow);
  EXPECT_EQ(g.GroundAt({1, 0}), Ground::Water);
  EXPECT_EQ(g.GroundAt({-2, 3}), Ground::Other);
  EXPECT_EQ(g.GroundAt({0, 1}), Ground::None);  // inside the tiles' box, yet no tile
  EXPECT_EQ(g.GroundAt({9, 9}), Ground::None);

  protocol::StateDelta d;
  d.Tiles = {tile({0, 0}, "Forest", 4), tile({5, -7}, "Hills")};
  g.ApplyDelta(d);
  EXPECT_EQ(g.GroundAt({0, 0}), Ground::Forest);
  EXPECT_EQ(g.GroundAt({5, -7}), Ground::Hills);

  g.SetTile({1, 0}, types::Terrain("Desert"));
  EXPECT_EQ(g.GroundAt({1, 0}), Ground::Desert);

  // A new map leaves nothing of the old one.
  s.Tiles = {tile({3, 3}, "Field")};
  g.ApplySnapshot(s);
  EXPECT_EQ(g.GroundAt({3, 3}), Ground::Field);
  EXPECT_EQ(g.GroundAt({0, 0}), Ground::None);
  EXPECT_EQ(g.GroundAt({5, -7}), Ground::None);
}

TEST(TileRevision, ChangesWithTheTilesAndNotWithTheTrees) {
  Game g;
  protocol::WorldSnapshot s;
  s.Tiles = {tile({0, 0}, "Forest", 4), tile({1, 0}, "Meadow")};
  uint64_t last = g.TileRevision();
  auto changed = [&] {
    const bool c = g.TileRevision() != last;
    last = g.TileRevision();
    return c;
  };
  g.ApplySnapshot(s);
  EXPECT_TRUE(changed());
  g.ApplySnapshot(s);  // the same map again is still a new map
  EXPECT_TRUE(changed());

  protocol::StateDelta trees;
  trees.Tiles = {tile({0, 0}, "Forest", 2)};
  g.ApplyDelta(trees);
  EXPECT_FALSE(changed());
  g.ApplyDelta(protocol::StateDelta{});
  EXPECT_FALSE(changed());

  protocol::StateDelta planted;
  planted.Tiles = {tile({1, 0}, "Forest", 1)};
  g.ApplyDelta(planted);
  EXPECT_TRUE(changed());
  protocol::StateDelta added;
  added.Tiles = {tile({2, 0}, "Meadow")};
  g.ApplyDelta(added);
  EXPECT_TRUE(changed());
  g.SetTile({3, 0}, types::Terrain("Meadow"));
  EXPECT_TRUE(changed());
}

TEST(TileRevision, TwoWorldsNeverShareOne) {
  // Worlds made the same way, one after the other, as tests and a new game
  // make them: a cache keyed on the revision must tell them apart.
  protocol::WorldSnapshot s;
  s.Tiles = {tile({0, 0}, "Meadow")};
  Game a, b;
  EXPECT_NE(a.TileRevision(), b.TileRevision());
  a.ApplySnapshot(s);
  b.ApplySnapshot(s);
  EXPECT_NE(a.TileRevision(), b.TileRevision());
  Game c, d;
  c.SetTile({0, 0}, types::Terrain("Meadow"));
  d.SetTile({0, 0}, types::Terrain("Meadow"));
  EXPECT_NE(c.TileRevision(), d.TileRevision());
  // A copy holds the same tiles, so it may share its original's.
  const Game copy = c;
  EXPECT_EQ(copy.TileRevision(), c.TileRevision());
  EXPECT_EQ(copy.GroundAt({0, 0}), Ground::Meadow);
}

TEST(GroundMap, CoordinatesAtTheEndsOfTheRangeStayApart) {
  // Coordinates from the wire can be anything; a tile far out must neither
  // stretch the grid nor be confused with one whose coordinates wrap.
  const int64_t big = INT64_MAX, small = INT64_MIN;
  std::unordered_map<Hex, types::Terrain> tiles;
  for (int64_t q = -5; q <= 5; ++q)
    for (int64_t r = -5; r <= 5; ++r) tiles[{q, r}] = types::Terrain("Meadow");
  tiles[{big, 0}] = types::Terrain("Water");
  tiles[{0, small}] = types::Terrain("Hills");
  tiles[{int64_t(1) << 40, -(int64_t(1) << 40)}] = types::Terrain("Desert");
  GroundMap m;
  m.Assign(tiles);
  EXPECT_EQ(m.At({0, 0}), Ground::Meadow);
  EXPECT_EQ(m.At({5, -5}), Ground::Meadow);
  EXPECT_EQ(m.At({6, 0}), Ground::None);
  EXPECT_EQ(m.At({-6, 0}), Ground::None);
  EXPECT_EQ(m.At({big, 0}), Ground::Water);
  EXPECT_EQ(m.At({small, 0}), Ground::None);
  EXPECT_EQ(m.At({0, small}), Ground::Hills);
  EXPECT_EQ(m.At({0, big}), Ground::None);
  EXPECT_EQ(m.At({small, small}), Ground::None);
  EXPECT_EQ(m.At({int64_t(1) << 40, -(int64_t(1) << 40)}), Ground::Desert);
  m.Set({small, big}, Ground::Forest);
  EXPECT_EQ(m.At({small, big}), Ground::Forest);
  EXPECT_EQ(m.At({big, small}), Ground::None);
}

TEST(GroundMap, AMapBuiltTileByTileReadsBackAsBuilt) {
  // A hexagon of radius 12 set one tile at a time, from the outside in, so
  // that every tile lands off the grid laid out so far; then every tile
  // changed once where it lies.
  GroundMap m;
  std::vector<Hex> hexes;
  for (int64_t q = 12; q >= -12; --q)
    for (int64_t r = std::max<int64_t>(-12, -q - 12); r <= std::min<int64_t>(12, -q + 12); ++r)
      hexes.push_back({q, r});
  auto kind = [](Hex h, int round) {
    return Ground(1 + (uint64_t(h.Q * 7 + h.R * 3 + round) % (GroundKinds - 1)));
  };
  for (Hex h : hexes) m.Set(h, kind(h, 0));
  for (Hex h : hexes) ASSERT_EQ(m.At(h), kind(h, 0)) << h.Q << "," << h.R;
  for (Hex h : hexes) m.Set(h, kind(h, 1));
  for (Hex h : hexes) ASSERT_EQ(m.At(h), kind(h, 1)) << h.Q << "," << h.R;
  EXPECT_EQ(m.At({13, 0}), Ground::None);
  EXPECT_EQ(m.At({12, 12}), Ground::None);  // in the box, off the hexagon
}

}  // namespace
}  // namespace state
