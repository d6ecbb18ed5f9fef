/*
 * Checks the camera's arithmetic on a 1280 by 800 screen: the fresh layout, the zoom steps and
 * their limits, the anchor under the cursor and the clamping to the map. Each test builds its own
 * camera through one helper, so none depends on another.
 */
#include "client/render/camera.h"

#include <gtest/gtest.h>

namespace render {
namespace {

Camera screen(double size = 28) {
  Camera c;
  c.HexSize = size;
  c.SetScreen(1280, 800);
  return c;
}

TEST(Camera, FreshLayoutCentresTheOrigin) {
  Camera c = screen();
  const auto p = c.Layout().ToPixel({0, 0});
  EXPECT_DOUBLE_EQ(p.X, 640);
  EXPECT_DOUBLE_EQ(p.Y, 400);
  EXPECT_EQ(c.Layout().Size, 28);
}

TEST(Camera, ZoomSteps) {
  struct Case {
    double size, notches, wantSize;
    bool offsetsMove;
  };
  const Case cases[] = {
      {28, 0, 28, false},  // zero notches: nothing at all
      {80, 1, 80, false},  // at the upper limit
      {8, -2, 8, false},   // at the lower limit
      {75, 1, 80, true},   // clamped from 82.5
      {28, 0.5, 29.4, true}, {28, -1, 25.2, true},
  };
  for (const Case& k : cases) {
    Camera c = screen(k.size);
    c.OffsetX = 13;
    c.OffsetY = -7;
    // Offsets must stay exactly 13 and -7 when the clamped size equals the old one, as for 8 with
    // -2 notches: 6.4 is raised back to 8.
    c.Zoom(k.notches, 300, 200);
    EXPECT_NEAR(c.HexSize, k.wantSize, 1e-9) << k.size << " " << k.notches;
    EXPECT_EQ(c.OffsetX != 13 || c.OffsetY != -7, k.offsetsMove) << k.size << " " << k.notches;
  }
  // 75 → 80 scales the origin about the cursor by 80/75.
  Camera c = screen(75);
  c.Zoom(1, 300, 200);
  EXPECT_NEAR(c.OffsetX, 300 - (300 - 640) * 80.0 / 75 - 640, 1e-9);
  EXPECT_NEAR(c.OffsetY, 200 - (200 - 400) * 80.0 / 75 - 400, 1e-9);
}

TEST(Camera, ZoomKeepsTheHexUnderTheCursor) {
  Camera c = screen();
  c.OffsetX = -120;
  c.OffsetY = 55;
  // The steps add up on one camera, 28 to 30.8 to 40.04 and so on, without reaching either limit.
  for (double n : {1.0, 3.0, -2.0, -5.0, 0.3}) {
    const auto before = c.HexAtPixel(913, 211);
    const auto p = c.Layout().ToPixel(before);  // a hex centre cannot change by rounding
    const auto h = c.HexAtPixel(p.X, p.Y);
    c.Zoom(n, p.X, p.Y);
    EXPECT_EQ(c.HexAtPixel(p.X, p.Y), h);
  }
}

TEST(Camera, ClampToMap) {
  Camera c = screen();
  c.OffsetX = 10000;
  c.OffsetY = -10000;
  c.ClampToMap(0);
  EXPECT_EQ(c.OffsetX, 10000);
  c.ClampToMap(10);
  // 10 * sqrt(3) * 28 = 484.97 across, and 10 * 1.5 * 28 = 420 down.
  EXPECT_NEAR(c.OffsetX, 484.97, 0.01);
  EXPECT_NEAR(c.OffsetY, -420, 1e-9);
}

}  // namespace
}  // namespace render
