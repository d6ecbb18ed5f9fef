#pragma once
// Pixel layout of pointy-top hexagons: a corner points straight up and one
// straight down, columns sit sqrt(3) * Size apart and rows 1.5 * Size apart.

#include <array>

#include "common/hex/hex.h"

namespace hexmap {

// The ratio of a column's width to Size. Code that needs pixel positions asks
// the Layout; this is for what needs only the spacing.
inline constexpr double Sqrt3 = 1.7320508075688772;

struct Point {
  double X = 0;
  double Y = 0;

  friend bool operator==(Point, Point) = default;
};

struct Layout {
  // Distance from a hexagon's centre to each of its corners, in pixels.
  double Size = 0;
  // Screen position of the centre of hex (0, 0).
  double OriginX = 0;
  double OriginY = 0;

  Point ToPixel(Hex h) const;
  // The pixel of a fractional axial position, for things between hexes.
  Point ToPixel(double q, double r) const;
  // The hex whose hexagon contains the point. A point exactly on a border
  // goes to the hex chosen by the rounding rule in layout.cpp.
  Hex FromPixel(double x, double y) const;
  // Corner i (0…5) of h: 0 is the upper-right corner, then clockwise on screen
  // (lower-right, bottom, lower-left, upper-left, top). The edge from corner i
  // to corner i + 1 faces direction (6 - i) % 6.
  Point Corner(Hex h, int i) const;
  std::array<Point, 6> Corners(Hex h) const;
};

// Rounds fractional cube coordinates to the hex that contains them.
Hex RoundHex(double fq, double fr, double fs);

}  // namespace hexmap
