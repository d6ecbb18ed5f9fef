#pragma once
// 8-bit RGBA pictures with straight (not premultiplied) alpha, as stored in PNG.

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/assetgen/vec.h"

namespace assetgen {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

  uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

inline uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(clampf(v, 0.0f, 1.0f) * 255.0f));
}

// The unit normal a normal-map pixel encodes (x right, y up, z toward the viewer).
inline Vec3 decodeNormal(const uint8_t* px) {
  return {px[0] / 255.0f * 2 - 1, px[1] / 255.0f * 2 - 1, px[2] / 255.0f * 2 - 1};
}

}  // namespace assetgen
