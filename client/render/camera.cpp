#include "client/render/camera.h"

#include <algorithm>

namespace render {

void Camera::Zoom(double notches, double ax, double ay) {
  if (notches == 0) return;
  const double size = std::clamp(HexSize * (1 + 0.1 * notches), kMinHexSize, kMaxHexSize);
  const double factor = size / HexSize;
  if (factor == 1) return;
  OffsetX = ax - (ax - (OffsetX + ScreenW / 2.0)) * factor - ScreenW / 2.0;
  OffsetY = ay - (ay - (OffsetY + ScreenH / 2.0)) * factor - ScreenH / 2.0;
  HexSize = size;
}

void Camera::ClampToMap(int mapRadius) {
  if (mapRadius <= 0) return;
  // The box reaches to the centres of the corner hexes on the middle row
  // and on the top and bottom rows.
  const hexmap::Layout l{HexSize, 0, 0};
  const double bx = l.ToPixel({mapRadius, 0}).X, by = l.ToPixel({0, mapRadius}).Y;
  OffsetX = std::clamp(OffsetX, -bx, bx);
  OffsetY = std::clamp(OffsetY, -by, by);
}

}  // namespace render
