#include "client/render/ground_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/render/figures.h"
#include "client/render/palette.h"
#include "client/render/testing/sprites_fixture.h"
#include "client/render/testing/test_world.h"
#include "client/render/world.h"

namespace render {
namespace {

using testing::CameraAt;

constexpr int kW = 420, kH = 300;

// Land of every flat kind and some raised, a lake and its shores, a road
// across a border and a territory: most of what the kept ground holds.
state::Game GroundWorld() {
  state::Game g;
  const char* kinds[] = {"Meadow", "Meadow", "Desert", "Field", "Meadow", "Hills"};
  for (int r = -6; r <= 6; ++r)
    for (int q = -10; q <= 10; ++q) {
      const hexmap::Hex h{q, r};
      const int d = h.Distance({2, 0});
      g.SetTile(h, types::Terrain{d <= 1 ? "Water" : kinds[size_t(((q * 7 + r * 3) % 6 + 6) % 6)]});
    }
  g.Players["p1"].Color = 2;
  for (int r = -3; r <= 3; ++r)
    for (int q = -5; q <= -1; ++q) g.Territory["p1"].push_back({q, r});
  protocol::StateDelta roads;
  roads.Roads["p1"] = {{{-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}, {-1, 1}, {-1, 2}}};
  g.ApplyDelta(roads);
  return g;
}

struct Diff {
  int changed = 0, worst = 0;
  // The box of the pixels that differ by more than the tolerance.
  int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
};

Diff Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tol) {
  Diff d;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int most = 0;
      for (int c = 0; c < 4; ++c) {
        const size_t i = (size_t(y) * kW + x) * 4 + size_t(c);
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
      }
      d.worst = std::max(d.worst, most);
      if (most <= tol) continue;
      ++d.changed;
      d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y);
      d.x1 = std::max(d.x1, x), d.y1 = std::max(d.y1, y);
    }
  return d;
}

class GroundCacheTest : public testing::SpritesFixture {
 protected:
  void SetUp() override {
    SpritesFixture::SetUp();
    for (Renderer* r : {&direct_, &kept_}) r->Fx.Weather = false;
    direct_.CacheGround = false;
    // The pictures are kept at every zoom here, the usual one included.
    kept_.KeepGroundBelow = kMaxHexSize + 1;
  }
  std::vector<uint8_t> Draw(Renderer& r, const state::Game& g, const Camera& cam) {
    platform::Image img = platform::Image::New(kW, kH);
    img.Fill({18, 22, 28, 255});
    r.DrawWorld(img, g, cam, sprites_, {}, false, false);
    return img.ReadPixels();
  }
  // The kept ground is used from the second frame at one hex size on.
  std::vector<uint8_t> DrawKept(const state::Game& g, const Camera& cam) {
    Draw(kept_, g, cam);
    return Draw(kept_, g, cam);
  }
  Renderer direct_, kept_;
};

TEST_F(GroundCacheTest, AKeptFrameLooksLikeTheGroundDrawnAnew) {
  const state::Game g = GroundWorld();
  // The tiles are painted on the pixel grid of the camera they began with,
  // fractions of a pixel included; moved by whole pixels from there, the
  // camera draws them texel for texel.
  struct Offset {
    double x, y;
  };
  const Offset starts[] = {{0, 0}, {0.25, -0.5}, {-27.6, 5.1}};
  for (Offset start : starts) {
    Renderer kept;
    kept.Fx.Weather = false;
    kept.KeepGroundBelow = kMaxHexSize + 1;
    for (Offset moved : {Offset{0, 0}, {13, -7}}) {
      Camera cam = CameraAt(28, kW, kH);
      cam.OffsetX = start.x + moved.x;
      cam.OffsetY = start.y + moved.y;
      const auto want = Draw(direct_, g, cam);
      Draw(kept, g, cam);
      const auto got = Draw(kept, g, cam);
      EXPECT_GT(kept.Cache().TilesKept(), 0);
      const Diff d = Compare(want, got, 3);
      // Anti-aliased edges may round a step apart where a face is drawn into
      // a picture first; nothing else may differ.
      EXPECT_LE(d.worst, 24) << start.x << " + " << moved.x;
      EXPECT_LE(d.changed, kW * kH / 500) << start.x << " + " << moved.x;
    }
  }
}

TEST_F(GroundCacheTest, ADeltaThatChangesATileRedrawsThereAndOnlyThere) {
  state::Game g = GroundWorld();
  const Camera cam = CameraAt(28, kW, kH);
  const auto before = DrawKept(g, cam);
  const int painted = kept_.Cache().TilesPainted();
  const int kept = kept_.Cache().TilesKept();
  ASSERT_GT(kept, 2);

  const hexmap::Hex changed{-6, 3};
  protocol::StateDelta d;
  d.Tick = 1;
  d.Tiles.push_back({changed, types::Terrain{"Water"}});
  g.ApplyDelta(d);
  const auto after = Draw(kept_, g, cam);

  // Only the tiles round the changed hex are painted again, and the picture
  // changes round it and nowhere else.
  const int repainted = kept_.Cache().TilesPainted() - painted;
  EXPECT_GE(repainted, 1);
  EXPECT_LT(repainted, kept);
  const Diff diff = Compare(before, after, 0);
  ASSERT_GT(diff.changed, 0);
  const hexmap::Point c = cam.Layout().ToPixel(changed);
  const double reach = 2 * cam.HexSize;
  EXPECT_GE(diff.x0, c.X - reach);
  EXPECT_LE(diff.x1, c.X + reach);
  EXPECT_GE(diff.y0, c.Y - reach);
  EXPECT_LE(diff.y1, c.Y + reach);
  // And what is drawn there is the new ground.
  const Diff fresh = Compare(Draw(direct_, g, cam), after, 3);
  EXPECT_LE(fresh.changed, kW * kH / 500);
}

TEST_F(GroundCacheTest, ANewRoadIsDrawnIntoTheKeptMarks) {
  state::Game g = GroundWorld();
  const Camera cam = CameraAt(28, kW, kH);
  DrawKept(g, cam);
  protocol::StateDelta d;
  d.Tick = 1;
  d.Roads["p1"] = {{{-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}, {-1, 1}, {-1, 2}},
                   {{-4, -2}, {-3, -2}, {-2, -2}}};
  g.ApplyDelta(d);
  const auto got = Draw(kept_, g, cam);
  const Diff fresh = Compare(Draw(direct_, g, cam), got, 3);
  EXPECT_LE(fresh.changed, kW * kH / 500);
  EXPECT_LE(fresh.worst, 24);
}

TEST_F(GroundCacheTest, AZoomDrawsTheGroundAnewUntilTheSizeHolds) {
  const state::Game g = GroundWorld();
  Camera cam = CameraAt(28, kW, kH);
  DrawKept(g, cam);
  const int painted = kept_.Cache().TilesPainted();
  for (double hs : {29.0, 30.0, 31.0}) {
    cam.HexSize = hs;
    Draw(kept_, g, cam);
  }
  EXPECT_EQ(kept_.Cache().TilesPainted(), painted);
  Draw(kept_, g, cam);
  EXPECT_GT(kept_.Cache().TilesPainted(), painted);
}

TEST(LevelOfDetail, FarZoomStartsBelowTheFarHexSize) {
  struct Case {
    double hexSize;
    bool far;
  };
  const Case cases[] = {{kMinHexSize, true}, {11.9, true}, {12, false}, {28, false}, {80, false}};
  for (const Case& c : cases) EXPECT_EQ(lodFar(CameraAt(c.hexSize)), c.far) << c.hexSize;
}

TEST_F(GroundCacheTest, FarAwayPlantsAreGroundAndFiguresAreMarks) {
  state::Game g = testing::WorldOf({{{0, 0}, "Forest"}, {{1, 0}, "Meadow"}, {{0, 1}, "Hills"}});
  g.Trees[{0, 0}] = 8;
  g.Players["p1"].Color = 1;
  protocol::Settler s;
  s.ID = "s1";
  s.OwnerID = "p1";
  s.Hex = {1, 0};
  g.Settlers[s.ID] = s;

  std::vector<DrawItem> items;
  auto kinds = [&](double hs) {
    kept_.CollectItems(g, CameraAt(hs, kW, kH), items);
    std::vector<DrawItem::Kind> out;
    for (const DrawItem& it : items) out.push_back(it.kind);
    std::sort(out.begin(), out.end());
    return out;
  };
  using K = DrawItem::Kind;
  EXPECT_EQ(kinds(12),
            (std::vector<K>{K::Terrain, K::Decoration, K::Decoration, K::Decoration, K::Settler}));
  EXPECT_EQ(kinds(11), (std::vector<K>{K::Settler}));

  // The settler is a dot in its owner's colour at its feet.
  const Camera far = CameraAt(10, kW, kH);
  const auto px = DrawKept(g, far);
  const hexmap::Point p = far.Layout().ToPixel(s.Hex);
  const hexmap::Point off = settlerOffset(s.ID);
  const int mx = int(p.X + off.X * far.HexSize), my = int(p.Y + off.Y * far.HexSize + 1.5);
  const auto mark = At(px, kW, mx, my);
  const platform::Color c = PlayerColor(1);
  EXPECT_NEAR(mark.r, c.r, 40);
  EXPECT_NEAR(mark.g, c.g, 40);
  EXPECT_NEAR(mark.b, c.b, 40);
  // The tree is part of the kept ground: felled, it goes from there, over
  // the forest hex only, and the kept frame stays the frame drawn anew.
  EXPECT_LE(Compare(Draw(direct_, g, far), px, 3).changed, 20);
  state::Game felled = g;
  felled.Trees.clear();
  const auto bare = Draw(kept_, felled, far);
  const Diff d = Compare(px, bare, 8);
  ASSERT_GT(d.changed, 0);
  const hexmap::Point t = far.Layout().ToPixel({0, 0});
  EXPECT_GE(d.x0, t.X - far.HexSize);
  EXPECT_LE(d.x1, t.X + far.HexSize);
  EXPECT_GE(d.y0, t.Y - 2.5 * far.HexSize);
  EXPECT_LE(d.y1, t.Y + far.HexSize);
}

}  // namespace
}  // namespace render
