#pragma once
// The camera maps the hex world onto the window: where the world's origin hex
// sits relative to the screen centre and how large one hex is drawn. Its
// HexSize is also the zoom level that detail switches test against.

#include "common/hex/hex.h"
#include "common/hex/layout.h"

namespace render {

constexpr double kMinHexSize = 8;
constexpr double kMaxHexSize = 80;

struct Camera {
  double OffsetX = 0;
  double OffsetY = 0;
  double HexSize = 28;
  int ScreenW = 0;
  int ScreenH = 0;

  hexmap::Layout Layout() const {
    return {HexSize, ScreenW * 0.5 + OffsetX, ScreenH * 0.5 + OffsetY};
  }
  // CenterOn puts the world point (x, y), given for a hex of size 1 with
  // hex (0, 0) at the origin, at the centre of the screen.
  void CenterOn(double x, double y) {
    OffsetX = -x * HexSize;
    OffsetY = -y * HexSize;
  }
  void Pan(double dx, double dy) {
    OffsetX += dx;
    OffsetY += dy;
  }
  // Zoom changes the size by 10 % per notch (linearly, fractions allowed),
  // within 8…80, keeping the world point under (ax, ay) where it is.
  void Zoom(double notches, double ax, double ay);
  void SetScreen(int w, int h) {
    ScreenW = w;
    ScreenH = h;
  }
  // ClampToMap keeps the screen centre over the bounding box of a hexagonal
  // map of the given radius; a radius of 0 or less (no world) clamps nothing.
  void ClampToMap(int mapRadius);
  hexmap::Hex HexAtPixel(double x, double y) const { return Layout().FromPixel(x, y); }
};

}  // namespace render
