/*
 * Composes one tall picture from the generated files and writes it as a PNG. All pictures are
 * first read into a map keyed by relative path, which the drawing helpers then search. Drawing
 * goes onto a float canvas in painter's order, so later calls cover earlier ones: terrain at the
 * top, a grid of object panels below it, a scene at the bottom. Scaling and relighting return new
 * images and leave the loaded ones as they were.
 */
#include "tools/assetgen/contact_sheet.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "tools/assetgen/catalogue.h"
#include "tools/assetgen/light.h"
#include "tools/assetgen/png_io.h"
#include "tools/assetgen/terrain_tiles.h"

namespace assetgen {

namespace {

// An opaque surface whose colours stay floats, 1 being full brightness, so that blending several
// layers rounds to bytes just once, in toImage.
struct Canvas {
  int w, h;
  std::vector<Vec3> px;
  Canvas(int width, int height, Vec3 fill)
      : w(width), h(height), px(size_t(width) * height, fill) {}

  void fillRect(int x0, int y0, int rw, int rh, Vec3 c) {
    for (int y = std::max(0, y0); y < std::min(h, y0 + rh); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x0 + rw); ++x) px[size_t(y) * w + x] = c;
  }

  // Draws img with its top-left corner at (x0, y0), optionally scaled in
  // colour (the game's per-hex tint of terrain textures).
  void over(const Image& img, int x0, int y0, Vec3 tint = {1, 1, 1}) {
    for (int y = 0; y < img.height; ++y) {
      int cy = y0 + y;
      if (cy < 0 || cy >= h) continue;
      for (int x = 0; x < img.width; ++x) {
        int cx = x0 + x;
        if (cx < 0 || cx >= w) continue;
        const uint8_t* p = img.at(x, y);
        float a = p[3] / 255.0f;
        if (a <= 0) continue;
        Vec3 c{p[0] / 255.0f * tint.x, p[1] / 255.0f * tint.y, p[2] / 255.0f * tint.z};
        Vec3& d = px[size_t(cy) * w + cx];
        // The background is opaque, so a plain mix is enough: with a = 0.25, three quarters of the
        // old colour remain.
        d = lerp(d, c, a);
      }
    }
  }

  Image toImage() const {
    Image img(w, h);
    for (int i = 0; i < w * h; ++i) {
      // toByte clamps, which matters because the hex tint can reach nearly 1.06 and lift a bright
      // pixel above 1.
      img.rgba[i * 4 + 0] = toByte(px[i].x);
      img.rgba[i * 4 + 1] = toByte(px[i].y);
      img.rgba[i * 4 + 2] = toByte(px[i].z);
      img.rgba[i * 4 + 3] = 255;
    }
    return img;
  }
};

// Sets every alpha byte to 255, so that the normal map panel shows the stored colours without
// blending them into the grey behind.
Image opaque(const Image& normals) {
  Image out = normals;
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return out;
}

// Lays out a hex field of the given radius with the textures, hex size hs.
void drawHexField(Canvas& c, const std::map<std::string, Image>& pics, int cx, int cy, float hs,
                  int radius) {
  const char* kinds[] = {"tiles/grass_05.png", "tiles/grass_05.png", "tiles/grass_05.png",
                         "tiles/dirt_05.png", "tiles/stone_05.png"};
  for (int r = -radius; r <= radius; ++r) {
    for (int q = -radius; q <= radius; ++q) {
      // q and r are axial hex coordinates. Without this test the loops would cover a rhombus; with
      // it they leave a hexagon, 37 hexes for radius 3.
      if (std::abs(q + r) > radius) continue;
      // Hashing the position gives the same field on every run. The products are signed ints, so q
      // has to stay below 30 in size to avoid overflow.
      unsigned h = static_cast<unsigned>((q * 73856093) ^ (r * 19349663));
      // The sum halved is the distance from the centre in hexes. The two outermost rings pick from
      // all five names, three of them grass; everything further in is grass.
      const char* kind =
          (std::abs(q) + std::abs(r) + std::abs(q + r)) / 2 >= radius - 1 ? kinds[h % 5] : kinds[0];
      auto it = pics.find(kind);
      if (it == pics.end()) continue;
      // A little larger than the game draws them, so that rounding the
      // positions to whole pixels leaves no gaps between the hexes.
      int th = static_cast<int>(std::lround(2 * hs * 1.04f));
      // Keeps the texture's proportions at the new height; hs = 30 gives th = 62.
      int tw = static_cast<int>(std::lround(it->second.width * th / float(it->second.height)));
      Image tile = ScaleImage(it->second, tw, th);
      // Columns lie sqrt(3) * hs apart and rows 1.5 * hs, with each row shifted by half a column:
      // about 69 and 60 pixels for hs = 40.
      float px = hs * std::sqrt(3.0f) * (q + r / 2.0f) + cx;
      float py = hs * 1.5f * r + cy;
      float tint = 0.94f + 0.12f * ((h >> 8) % 100) / 100.0f;
      c.over(tile, static_cast<int>(std::lround(px - tw / 2.0f)),
             static_cast<int>(std::lround(py - th / 2.0f)), {tint, tint, tint});
    }
  }
}

// Draws a picture standing with its bottom centre on (x, y), targetH tall,
// relit when it has a normal map.
void stand(Canvas& c, const std::map<std::string, Image>& pics, const std::string& path, float x,
           float y, float targetH) {
  auto it = pics.find(path);
  if (it == pics.end()) return;
  Image img = it->second;
  auto n = pics.find(NormalMapPath(path));
  // Without a normal map the picture is drawn with the shading it already has.
  if (n != pics.end()) img = Relight(img, n->second);
  int th = static_cast<int>(std::lround(targetH));
  int tw = std::max(1, static_cast<int>(std::lround(img.width * targetH / img.height)));
  c.over(ScaleImage(img, tw, th), static_cast<int>(std::lround(x - tw / 2.0f)),
         static_cast<int>(y) - th);
}

}  // namespace

// Each output pixel covers a box of fx by fy source pixels and averages them by overlap. Going
// from 3 pixels to 2 makes fx = 1.5, so the first output takes all of source pixel 0 and half of
// pixel 1. Enlarging by a whole factor puts each box inside one source pixel, which repeats pixels
// without blur.
Image ScaleImage(const Image& src, int width, int height) {
  Image out(width, height);
  float fx = float(src.width) / width, fy = float(src.height) / height;
  for (int oy = 0; oy < height; ++oy) {
    float ay = oy * fy, by = ay + fy;
    for (int ox = 0; ox < width; ++ox) {
      float ax = ox * fx, bx = ax + fx;
      float acc[4] = {0, 0, 0, 0}, area = 0;
      for (int sy = int(ay); sy < std::min(src.height, int(std::ceil(by))); ++sy) {
        float wy = std::min(by, sy + 1.0f) - std::max(ay, float(sy));
        for (int sx = int(ax); sx < std::min(src.width, int(std::ceil(bx))); ++sx) {
          float wx = std::min(bx, sx + 1.0f) - std::max(ax, float(sx));
          float wgt = wx * wy;
          if (wgt <= 0) continue;
          const uint8_t* p = src.at(sx, sy);
          float a = p[3] / 255.0f;
          // Colour is weighted by alpha as well as by area, so the hidden colour of transparent
          // pixels does not darken edges. An opaque 200 beside an equal area of transparent 0
          // gives 200 after the division by acc[3], with alpha 128.
          acc[0] += p[0] * a * wgt;
          acc[1] += p[1] * a * wgt;
          acc[2] += p[2] * a * wgt;
          acc[3] += a * wgt;
          area += wgt;
        }
      }
      uint8_t* d = out.at(ox, oy);
      // A fully transparent box has no colour to divide out; the pixel keeps the zeros it was
      // created with.
      if (acc[3] > 0) {
        for (int k = 0; k < 3; ++k)
          d[k] = static_cast<uint8_t>(std::lround(std::min(255.0f, acc[k] / acc[3])));
      }
      d[3] = area > 0 ? toByte(acc[3] / area) : 0;
    }
  }
  return out;
}

Image Relight(const Image& albedo, const Image& normals) {
  Image out = albedo;
  for (int y = 0; y < albedo.height; ++y) {
    for (int x = 0; x < albedo.width; ++x) {
      uint8_t* p = out.at(x, y);
      // The limit is 5.1, so alpha 0 to 5 is cleared and 6 is kept.
      if (p[3] < 0.02f * 255) {
        p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      // Read at the same coordinates without a size check, so the normal map must be at least as
      // large as the albedo. A normal facing the sun gives 1.36, which takes a channel of 200 to
      // 272, clamped to 255.
      float f = relightFactor(decodeNormal(normals.at(x, y)));
      for (int k = 0; k < 3; ++k) p[k] = toByte(p[k] / 255.0f * f);
    }
  }
  return out;
}

common::Result<void> WriteContactSheet(const std::string& assetDir, const std::string& outPath) {
  std::map<std::string, Image> pics;
  for (const std::string& name : PictureFileNames()) {
    auto img = ReadPng((std::filesystem::path(assetDir) / name).string());
    // The first picture that cannot be read ends the run before anything is written; normal maps
    // and aliases count too.
    if (!img) return common::Fail(img.error().message);
    pics[name] = std::move(*img);
  }
  const Vec3 grass = TerrainAverage(TerrainKind::kGrass);
  const Vec3 paper{0.16f, 0.17f, 0.19f};
  const int width = 1500, cell = 200, gap = 8;
  // Rows of triptychs: albedo on grass, normal map, relit on grass.
  std::vector<const PictureEntry*> objects;
  for (const PictureEntry& e : PictureTable()) {
    if (e.path.rfind("objects/", 0) == 0) objects.push_back(&e);
  }
  // One triptych takes 3 * 200 + 4 * 8 = 632 pixels, so two fit across 1500.
  const int perRow = width / (3 * cell + 4 * gap);
  // Rounds up so that a part-filled last row gets its space. The 28 objects of the table need 14
  // rows, which makes the sheet 4080 pixels high.
  const int rows = (static_cast<int>(objects.size()) + perRow - 1) / perRow;
  const int tilesH = 420, sceneH = 740;
  const int height = tilesH + rows * (cell + gap) + gap + sceneH;
  Canvas c(width, height, paper);

  // Terrain: each texture at full size, then a field of hexes.
  int x = gap;
  for (const char* t : {"tiles/grass_05.png", "tiles/dirt_05.png", "tiles/stone_05.png"}) {
    const Image& img = pics[t];
    c.over(ScaleImage(img, img.width * 2, img.height * 2), x, gap);
    x += img.width * 2 + gap;
  }
  drawHexField(c, pics, x + 300, tilesH / 2, 30, 3);

  int y = tilesH;
  for (size_t i = 0; i < objects.size(); ++i) {
    const PictureEntry& e = *objects[i];
    int col = static_cast<int>(i) % perRow, row = static_cast<int>(i) / perRow;
    int x0 = gap + col * (3 * cell + 4 * gap);
    int y0 = y + row * (cell + gap);
    const Image& albedo = pics[e.path];
    // The smaller scale fits both sides into 192 pixels. Small pictures are enlarged: a 22 x 34
    // cactus becomes 124 x 192.
    float s = std::min(float(cell - 8) / albedo.height, float(cell - 8) / albedo.width);
    int w = std::max(1, int(std::lround(albedo.width * s))),
        h = std::max(1, int(std::lround(albedo.height * s)));
    // Centred across, with the foot 4 pixels above the cell's lower edge. All three panels use
    // these offsets, so they line up.
    int ox = (cell - w) / 2, oy = cell - 4 - h;
    c.fillRect(x0, y0, cell, cell, grass);
    c.over(ScaleImage(albedo, w, h), x0 + ox, y0 + oy);
    c.fillRect(x0 + cell + gap, y0, cell, cell, {0.5f, 0.5f, 0.5f});
    if (e.normalMap) {
      c.over(ScaleImage(opaque(pics[NormalMapPath(e.path)]), w, h), x0 + cell + gap + ox, y0 + oy);
    }
    c.fillRect(x0 + 2 * (cell + gap), y0, cell, cell, grass);
    // An object without a normal map shows its albedo again in the third panel.
    Image lit = e.normalMap ? Relight(albedo, pics[NormalMapPath(e.path)]) : albedo;
    c.over(ScaleImage(lit, w, h), x0 + 2 * (cell + gap) + ox, y0 + oy);
  }

  // A small scene at the game's sizes for a hex size of 40 pixels.
  const float hs = 40;
  // The middle of the bottom strip. A field of radius 5 reaches about 5 * 60 + 40 = 340 pixels up
  // and down, inside the 370 on either side.
  int sy = height - sceneH / 2;
  drawHexField(c, pics, width / 2, sy, hs, 5);
  auto hexAt = [&](int q, int r, float* px, float* py) {
    *px = width / 2 + hs * std::sqrt(3.0f) * (q + r / 2.0f);
    *py = sy + hs * 1.5f * r - 0.2f * hs;
  };
  struct Placed {
    const char* path;
    int q, r;
    float heightInHexes;
  };
  // Drawn in this order without sorting by row, so where two pictures overlap the later one is in
  // front.
  const Placed scene[] = {
      {"objects/tree3d.png", -4, -1, 1.6f},     {"objects/tree3d.png", -3, -2, 1.5f},
      {"objects/tree3d.png", -5, 1, 1.7f},      {"objects/hq.png", 0, -1, 4.2f},
      {"objects/windmill.png", 3, -3, 1.9f},    {"objects/farm.png", 4, -2, 1.9f},
      {"objects/house3d.png", -2, 0, 1.9f},     {"objects/lumberjack.png", -3, 1, 1.9f},
      {"objects/forester.png", -4, 2, 1.9f},    {"objects/sawmill3d.png", -1, 2, 1.9f},
      {"objects/bighouse.png", 1, 1, 1.9f},     {"objects/stonemason.png", 4, 0, 1.9f},
      {"objects/mill.png", 2, -2, 1.9f},        {"objects/bakery.png", 2, 1, 1.9f},
      {"objects/huntinglodge.png", 3, 2, 1.9f}, {"objects/rock3d.png", 5, -1, 0.8f},
      {"objects/cactus1.png", -1, -3, 0.9f},    {"objects/cactus2.png", 0, -4, 0.9f},
      {"objects/settler0.png", 0, 2, 1.2f},     {"objects/settler1.png", 1, 3, 1.2f},
      {"objects/settler2.png", -2, 3, 1.2f},    {"objects/settler3.png", -1, 4, 1.2f},
      {"objects/settler4.png", 0, 4, 1.2f},     {"objects/settler5.png", 1, -4, 1.2f},
      {"objects/logPile.png", 2, 3, 0.3f},      {"objects/log.png", 3, 1, 0.22f},
  };
  for (const Placed& p : scene) {
    float px, py;
    hexAt(p.q, p.r, &px, &py);
    // hexAt returns a point 8 pixels above the hex centre; adding 16.8 puts the foot 8.8 pixels
    // below the centre.
    stand(c, pics, p.path, px, py + 0.42f * hs, p.heightInHexes * hs);
  }
  // The settlers once more at the smallest size the game draws them.
  for (int i = 0; i < 6; ++i) {
    stand(c, pics, "objects/settler" + std::to_string(i) + ".png", 40 + i * 20, height - 20, 24);
  }
  return WriteFile(outPath, EncodePng(c.toImage()));
}

}  // namespace assetgen
