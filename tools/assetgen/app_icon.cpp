#include "tools/assetgen/app_icon.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/contact_sheet.h"
#include "tools/assetgen/models/model.h"
#include "tools/assetgen/raster.h"
#include "tools/assetgen/terrain_tiles.h"

namespace assetgen {

namespace {

// Everything is drawn once at this size and scaled down, so that the small
// icons are area averages of the large one rather than separate renders that
// could differ in shape.
constexpr int kMasterSize = 512;

// Straight-alpha "over" of one pixel onto another.
void blendOver(uint8_t* dst, const uint8_t* src) {
  const float sa = src[3] / 255.0f;
  const float da = dst[3] / 255.0f;
  const float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  for (int c = 0; c < 3; ++c) {
    const float v = (src[c] / 255.0f * sa + dst[c] / 255.0f * da * (1 - sa)) / oa;
    dst[c] = toByte(v);
  }
  dst[3] = toByte(oa);
}

Image master() {
  // The meadow hex fills the square's width and height as the game's own
  // tiles do; its rim is darkened so that it stands out on light panels.
  const Image grass = TerrainTile(TerrainKind::kGrass);
  Image icon(kMasterSize, kMasterSize);
  const int hexW = static_cast<int>(std::lround(kMasterSize * 0.866f));
  const int left = (kMasterSize - hexW) / 2;
  for (int y = 0; y < kMasterSize; ++y) {
    for (int x = 0; x < hexW; ++x) {
      const float cover = HexCoverage(x, y, hexW, kMasterSize);
      if (cover <= 0) continue;
      const int tx = x * grass.width / hexW;
      const int ty = y * grass.height / kMasterSize;
      // The tile's own corners are transparent; there its average colour
      // stands in, so that the rim never picks up black.
      const uint8_t* g = grass.at(tx, ty);
      const Vec3 average = TerrainAverage(TerrainKind::kGrass);
      const Vec3 colour = g[3] > 0 ? Vec3{g[0] / 255.0f, g[1] / 255.0f, g[2] / 255.0f} : average;
      // The rim: what lies outside the hexagon shrunk by 8 %.
      const float inner =
          HexCoverage((x - hexW / 2) * 100 / 92 + hexW / 2,
                      (y - kMasterSize / 2) * 100 / 92 + kMasterSize / 2, hexW, kMasterSize);
      const float shade = inner > 0.5f ? 1.0f : 0.55f;
      uint8_t* p = icon.at(left + x, y);
      p[0] = toByte(colour.x * shade);
      p[1] = toByte(colour.y * shade);
      p[2] = toByte(colour.z * shade);
      p[3] = toByte(cover);
    }
  }

  // The headquarters, lit by the sun as a picture that is never relit.
  Model hq = HeadquartersModel();
  hq.options.bakeSun = true;
  hq.options.width = kMasterSize * 7 / 10;
  hq.options.height = kMasterSize * 7 / 10;
  const Image building = renderMesh(hq.mesh, hq.options).albedo;
  const int bx = (kMasterSize - building.width) / 2;
  const int by = (kMasterSize - building.height) / 2 - kMasterSize / 40;
  for (int y = 0; y < building.height; ++y) {
    for (int x = 0; x < building.width; ++x) {
      const int ix = bx + x, iy = by + y;
      if (ix < 0 || iy < 0 || ix >= kMasterSize || iy >= kMasterSize) continue;
      blendOver(icon.at(ix, iy), building.at(x, y));
    }
  }
  return icon;
}

}  // namespace

const std::vector<int>& AppIconSizes() {
  static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

Image AppIcon(int size) {
  static const Image big = master();
  if (size == kMasterSize) return big;
  return ScaleImage(big, size, size);
}

}  // namespace assetgen
