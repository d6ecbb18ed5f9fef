// The minimap on the headless GL context: its geometry for a known map, when
// its terrain picture is remade, and what is drawn where.

#include "client/scene/minimap.h"

#include <gtest/gtest.h>

#include "client/render/palette.h"
#include "platform/testing/headless_fixture.h"

namespace scene {
namespace {

state::Game hexMap(int radius, const char* terrain = "Meadow") {
  protocol::WorldSnapshot s;
  s.YouID = "me";
  s.MapRadius = radius;
  for (int q = -radius; q <= radius; ++q)
    for (int r = std::max(-radius, -q - radius); r <= std::min(radius, -q + radius); ++r)
      s.Tiles.push_back({{q, r}, types::Terrain{terrain}, 0});
  state::Game g;
  g.ApplySnapshot(s);
  return g;
}

TEST(MinimapGeometry, RadiusTenFitsItsHeight) {
  const state::Game g = hexMap(10);
  ASSERT_EQ(g.Tiles.size(), 331u);
  const auto geo = minimapGeometry(g.Tiles);
  ASSERT_TRUE(geo);
  EXPECT_DOUBLE_EQ(geo->scale, 5);  // 150 / 30, below 190 / 34.64
  EXPECT_EQ(geo->w, 179);
  EXPECT_EQ(geo->h, 156);
  EXPECT_NEAR(geo->dotW, 8.660254, 1e-6);  // the hexes of a row lie √3 × 5 apart
  EXPECT_DOUBLE_EQ(geo->dotH, 7.5);        // the rows 1.5 × 5
  // The leftmost hex's centre sits on the margin.
  EXPECT_NEAR(geo->X(miniRawX({-10, 0})), 3, 1e-9);
  EXPECT_NEAR(geo->Y(miniRawY({0, -10})), 3, 1e-9);

  // One tile, or one row, has no extent: no picture.
  state::Game row;
  for (int q = 0; q < 4; ++q) row.SetTile({q, 0}, types::Terrain{"Meadow"});
  EXPECT_FALSE(minimapGeometry(row.Tiles));
  EXPECT_FALSE(minimapGeometry({}));
}

TEST(MinimapGeometry, TheViewFrameFollowsZoomAndPan) {
  const state::Game g = hexMap(10);
  const auto geo = *minimapGeometry(g.Tiles);
  render::Camera cam;
  cam.SetScreen(1280, 720);
  cam.HexSize = 32;
  const MiniRect a = minimapViewFrame(geo, cam, 1280, 720);
  EXPECT_NEAR(a.w, 1280.0 / 32 * 5, 1e-9);
  EXPECT_NEAR(a.h, 720.0 / 32 * 5, 1e-9);
  cam.Pan(-64, 32);  // the world moves left and down: the view went right and up
  const MiniRect b = minimapViewFrame(geo, cam, 1280, 720);
  EXPECT_NEAR(b.x - a.x, 64.0 / 32 * 5, 1e-9);
  EXPECT_NEAR(b.y - a.y, -32.0 / 32 * 5, 1e-9);
  cam.HexSize = 64;  // zoomed in: half the frame
  EXPECT_NEAR(minimapViewFrame(geo, cam, 1280, 720).w, a.w / 2, 1e-9);
}

TEST(MinimapGeometry, TheViewFrameIsClippedToThePicture) {
  const auto geo = *minimapGeometry(hexMap(10).Tiles);  // 179 × 156
  struct Case {
    MiniRect in;
    std::optional<MiniRect> want;
  };
  const Case cases[] = {
      {{10, 20, 30, 40}, MiniRect{10, 20, 30, 40}},        // inside: as it is
      {{-50, 20, 100, 40}, MiniRect{0, 20, 50, 40}},       // over the left edge
      {{100, 100, 900, 900}, MiniRect{100, 100, 79, 56}},  // far past the lower right
      {{-900, -900, 2000, 2000}, std::nullopt},            // the whole map in view
      {{200, 20, 30, 40}, std::nullopt},                   // beside the picture
  };
  for (const Case& c : cases) {
    const auto got = clipViewFrame(geo, c.in);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.in.x << "," << c.in.y;
    if (!got) continue;
    EXPECT_DOUBLE_EQ(got->x, c.want->x);
    EXPECT_DOUBLE_EQ(got->y, c.want->y);
    EXPECT_DOUBLE_EQ(got->w, c.want->w);
    EXPECT_DOUBLE_EQ(got->h, c.want->h);
  }
}

class MinimapDraw : public platform::testing::HeadlessTest {
 protected:
  std::vector<uint8_t> draw(Minimap& m, const state::Game& g) {
    platform::Image screen = platform::Image::New(1280, 720);
    screen.Fill({200, 200, 200, 255});
    render::Camera cam;
    cam.SetScreen(1280, 720);
    cam.HexSize = 1;  // a view frame far larger than the map, off the screen
    m.Draw(screen, g, cam, 1280, 720);
    return screen.ReadPixels();
  }
};

TEST_F(MinimapDraw, SitsInTheCornerWithItsBackingAndDots) {
  state::Game g = hexMap(10);
  protocol::Player p;
  p.ID = "p";
  p.Color = 1;
  g.Players["p"] = p;
  protocol::Building hq;
  hq.OwnerID = "p";
  hq.Hex = {0, 0};
  hq.Type.Name = "Headquarters";
  g.Buildings["hq"] = hq;
  protocol::Building hut = hq;
  hut.Hex = {4, 0};
  hut.Type.Name = "LumberjackHut";
  hut.OwnerID = "gone";  // its owner is unknown: grey
  g.Buildings["hut"] = hut;
  Minimap m;
  const auto px = draw(m, g);
  // The picture's corner at (1091, 554) is its background; the backing
  // reaches 4 pixels further out, and nothing beyond it is touched.
  auto at = [&](int x, int y) {
    const auto c = At(px, 1280, x, y);
    return std::tuple(c.r, c.g, c.b);
  };
  EXPECT_EQ(at(1091, 554), std::tuple(20, 26, 32));
  EXPECT_EQ(at(1087, 550), std::tuple(200 * 105 / 255, 200 * 105 / 255, 200 * 105 / 255));
  EXPECT_EQ(at(1086, 549), std::tuple(200, 200, 200));
  const auto meadow = render::TerrainColor(state::Ground::Meadow);
  // The headquarters' dot reaches 3 pixels from its centre, the hut's does not.
  const double cx = 1091 + m.Geometry()->X(0), cy = 554 + m.Geometry()->Y(0);
  const auto blue = render::PlayerColor(1);
  const auto [r, gr, b] = at(int(cx) + 3, int(cy));  // nearly all of the pixel is covered
  EXPECT_NEAR(r, blue.r, 4);
  EXPECT_NEAR(gr, blue.g, 4);
  EXPECT_NEAR(b, blue.b, 4);
  const double hx = 1091 + m.Geometry()->X(miniRawX({4, 0}));
  EXPECT_EQ(at(int(hx), int(cy)), std::tuple(200, 200, 200));
  EXPECT_EQ(at(int(hx) + 3, int(cy)), std::tuple(int(meadow.r), int(meadow.g), int(meadow.b)));
  EXPECT_EQ(at(int(hx) + 7, int(cy)), std::tuple(int(meadow.r), int(meadow.g), int(meadow.b)));
}

TEST_F(MinimapDraw, TheTerrainHasNoSeamsBetweenItsDots) {
  // A map as big as a game of six: dots of about two pixels, where dots
  // narrower than the hexes lie apart left a dark stripe down every other
  // column.
  for (const int radius : {10, 40}) {
    SCOPED_TRACE(radius);
    const state::Game g = hexMap(radius);
    Minimap m;
    const auto px = draw(m, g);
    const MinimapGeometry& geo = *m.Geometry();
    const double ox = 1280 - geo.w - 10, oy = 720 - geo.h - 10;
    // Inside the hexagon of the map: the middle half of its width, all rows
    // but the outermost.
    int seams = 0;
    for (int y = int(oy + geo.Y(miniRawY({0, -radius + 1})));
         y <= int(oy + geo.Y(miniRawY({0, radius - 1}))); ++y)
      for (int x = int(ox + geo.w * 0.25); x < int(ox + geo.w * 0.75); ++x) {
        const auto c = At(px, 1280, x, y);
        if (std::tuple(c.r, c.g, c.b) == std::tuple(20, 26, 32)) ++seams;
      }
    EXPECT_EQ(seams, 0) << "pixels of the background show between the dots";
  }
}

TEST_F(MinimapDraw, ThePictureIsRemadeForNewMapsOnly) {
  state::Game g = hexMap(10);
  Minimap m;
  draw(m, g);
  draw(m, g);
  EXPECT_EQ(m.Rebuilds(), 1);
  // A tile that changes its terrain keeps its old dot.
  protocol::StateDelta d;
  d.Tiles.push_back({{0, 0}, types::Terrain{"Water"}, 0});
  g.ApplyDelta(d);
  draw(m, g);
  EXPECT_EQ(m.Rebuilds(), 1);
  // A new map of the same size is a new picture.
  protocol::WorldSnapshot s;
  s.YouID = "me";
  s.MapRadius = 10;
  for (const auto& [h, t] : hexMap(10, "Desert").Tiles) s.Tiles.push_back({h, t, 0});
  g.ApplySnapshot(s);
  const auto px = draw(m, g);
  EXPECT_EQ(m.Rebuilds(), 2);
  const auto desert = render::TerrainColor(state::Ground::Desert);
  const auto c = At(px, 1280, int(1091 + m.Geometry()->X(0)), int(554 + m.Geometry()->Y(0)));
  EXPECT_EQ(std::tuple(c.r, c.g, c.b), std::tuple(int(desert.r), int(desert.g), int(desert.b)));
  // A tile more is a new picture too.
  d.Tiles[0].Hex = {11, 0};
  g.ApplyDelta(d);
  draw(m, g);
  EXPECT_EQ(m.Rebuilds(), 3);
}

TEST_F(MinimapDraw, OnAMapSmallerThanTheViewTheFrameStaysOnTheMinimap) {
  const state::Game g = hexMap(4);
  for (const double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    platform::Image window = platform::Image::New(1920, 1200);
    window.Fill({200, 200, 200, 255});
    platform::Image ui = scale == 1 ? window : window.Scaled(scale);
    const int screenW = int(1920 / scale), screenH = int(1200 / scale);
    render::Camera cam;
    cam.SetScreen(1920, 1200);
    cam.HexSize = 28;
    // The map's middle at the window's right edge: the view shows its left
    // half and reaches far beyond it to the left, up and down.
    cam.Pan(960, 0);
    Minimap m;
    m.Draw(ui, g, cam, screenW, screenH);
    const auto px = window.ReadPixels();
    const MinimapGeometry& geo = *m.Geometry();
    // The backing, in window pixels, with a pixel for the smoothed edges.
    const double ox = (screenW - geo.w - 10 - 4) * scale - 1,
                 oy = (screenH - geo.h - 10 - 4) * scale - 1;
    const double ex = (screenW - 10 + 4) * scale + 1, ey = (screenH - 10 + 4) * scale + 1;
    int outside = 0, white = 0;
    for (int y = 0; y < 1200; ++y)
      for (int x = 0; x < 1920; ++x) {
        const auto c = At(px, 1920, x, y);
        const bool onMinimap = x >= ox && x <= ex && y >= oy && y <= ey;
        if (!onMinimap && std::tuple(c.r, c.g, c.b) != std::tuple(200, 200, 200)) ++outside;
        if (onMinimap && c.r > 230 && c.g > 230 && c.b > 230) ++white;
      }
    EXPECT_EQ(outside, 0) << "the frame left the minimap";
    EXPECT_GT(white, 0) << "the frame of the half in view is drawn";
  }
}

TEST_F(MinimapDraw, NoTilesNoMinimap) {
  state::Game g;
  Minimap m;
  const auto px = draw(m, g);
  for (size_t i = 0; i < px.size(); i += 4)
    ASSERT_EQ(std::tuple(px[i], px[i + 1], px[i + 2]), std::tuple(200, 200, 200)) << i / 4;
  EXPECT_FALSE(m.Geometry());
}

}  // namespace
}  // namespace scene
