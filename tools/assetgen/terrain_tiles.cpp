#include "tools/assetgen/terrain_tiles.h"

#include <cmath>
#include <functional>
#include <vector>

#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {

constexpr float kW = kTileWidth, kH = kTileHeight;
// The hex grid in texture pixels: the right neighbour sits one width away,
// the lower-right one half a width across and three quarters down.
const Vec3 kStepA{kW, 0, 0};
const Vec3 kStepB{kW / 2, kH * 0.75f, 0};

// Lattice coordinates (one unit per neighbour step) of a pixel position.
void toLattice(float x, float y, float* u, float* v) {
  *v = (y - kH / 2) / kStepB.y;
  *u = (x - kW / 2 - kStepB.x * *v) / kStepA.x;
}

struct Canvas {
  std::vector<Vec3> px = std::vector<Vec3>(kTileWidth * kTileHeight);
  Vec3& at(int x, int y) { return px[y * kTileWidth + x]; }

  // Calls fn(x, y, dx, dy) for every pixel within `radius` of (cx, cy) or of
  // one of its copies on the neighbouring hexes.
  void around(float cx, float cy, float radius,
              const std::function<void(int, int, float, float)>& fn) {
    for (int j = -1; j <= 1; ++j) {
      for (int i = -1; i <= 1; ++i) {
        float ox = cx + i * kStepA.x + j * kStepB.x, oy = cy + j * kStepB.y;
        int x0 = std::max(0, static_cast<int>(std::floor(ox - radius)));
        int x1 = std::min(kTileWidth - 1, static_cast<int>(std::ceil(ox + radius)));
        int y0 = std::max(0, static_cast<int>(std::floor(oy - radius)));
        int y1 = std::min(kTileHeight - 1, static_cast<int>(std::ceil(oy + radius)));
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) fn(x, y, x + 0.5f - ox, y + 0.5f - oy);
      }
    }
  }

  void blend(int x, int y, Vec3 c, float a) {
    Vec3& p = at(x, y);
    p = lerp(p, c, clampf(a, 0, 1));
  }

  // A tapered stroke from (x0, y0) to (x1, y1), wide w0 at the start and w1
  // at the end, coloured from c0 to c1.
  void stroke(float x0, float y0, float x1, float y1, float w0, float w1, Vec3 c0, Vec3 c1,
              float alpha) {
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    float reach = std::sqrt(len2) + std::max(w0, w1);
    around(x0, y0, reach, [&](int x, int y, float px, float py) {
      float t = len2 > 0 ? clampf((px * dx + py * dy) / len2, 0, 1) : 0;
      float ex = px - t * dx, ey = py - t * dy;
      float d = std::sqrt(ex * ex + ey * ey);
      float w = mixf(w0, w1, t) * 0.5f;
      float cover = clampf(w + 0.5f - d, 0, 1);
      if (cover > 0) blend(x, y, lerp(c0, c1, t), cover * alpha);
    });
  }

  // A lit pebble: an ellipse shaded as a dome under light from the upper left.
  void pebble(float cx, float cy, float rx, float ry, Vec3 c, float alpha) {
    float r = std::max(rx, ry) + 2;
    around(cx, cy, r, [&](int x, int y, float px, float py) {
      // Soft shadow to the lower right.
      float sx = (px - rx * 0.35f) / rx, sy = (py - ry * 0.4f) / ry;
      float sd = sx * sx + sy * sy;
      if (sd < 1.3f) blend(x, y, at(x, y) * 0.78f, (1.3f - sd) * 0.5f * alpha);
      float ux = px / rx, uy = py / ry;
      float d = ux * ux + uy * uy;
      if (d > 1.15f) return;
      float nz = std::sqrt(std::max(0.0f, 1 - d));
      float light = clampf(0.55f + 0.6f * (-0.55f * ux - 0.6f * uy + 0.55f * nz), 0.45f, 1.35f);
      float cover = clampf((1.15f - d) * 4, 0, 1);
      blend(x, y, c * light, cover * alpha);
    });
  }
};

// Periodic cellular noise on the hex lattice: distance to the nearest and
// second nearest feature point, in pixels.
struct Cell {
  uint32_t id;
  float f1, f2;
};

Cell latticeCells(float x, float y, int period, uint32_t seed) {
  float u, v;
  toLattice(x, y, &u, &v);
  float cu = u * period, cv = v * period;
  int iu = static_cast<int>(std::floor(cu)), iv = static_cast<int>(std::floor(cv));
  Cell best{0, 1e9f, 1e9f};
  for (int j = -2; j <= 2; ++j) {
    for (int i = -2; i <= 2; ++i) {
      int gu = iu + i, gv = iv + j;
      int wu = ((gu % period) + period) % period, wv = ((gv % period) + period) % period;
      uint32_t h = hash2(wu, wv, seed);
      float pu = (gu + 0.1f + 0.8f * unit(h)) / period;
      float pv = (gv + 0.1f + 0.8f * unit(hash32(h))) / period;
      float px = kW / 2 + pu * kStepA.x + pv * kStepB.x, py = kH / 2 + pv * kStepB.y;
      float d = std::hypot(px - x, py - y);
      if (d < best.f1) {
        best.f2 = best.f1;
        best.f1 = d;
        best.id = h;
      } else if (d < best.f2) {
        best.f2 = d;
      }
    }
  }
  return best;
}

float latticeFbm(float x, float y, int period, int octaves, uint32_t seed) {
  float u, v;
  toLattice(x, y, &u, &v);
  return periodicFbm2(u * period, v * period, period, octaves, seed);
}

// Feature positions spread evenly over one hex (one lattice cell).
void scatter(int count, uint32_t seed, const std::function<void(float, float, Rng&)>& fn) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    float u = rng.next(), v = rng.next();
    fn(kW / 2 + u * kStepA.x + v * kStepB.x, kH / 2 + v * kStepB.y, rng);
  }
}

Vec3 rgb(int r, int g, int b) {
  return {r / 255.0f, g / 255.0f, b / 255.0f};
}

void paintGrass(Canvas& c) {
  for (int y = 0; y < kTileHeight; ++y) {
    for (int x = 0; x < kTileWidth; ++x) {
      float big = latticeFbm(x + 0.5f, y + 0.5f, 3, 3, 101);
      float fine = latticeFbm(x + 0.5f, y + 0.5f, 12, 2, 102);
      Vec3 base = lerp(rgb(28, 140, 70), rgb(70, 190, 90), big);
      c.at(x, y) = base * (0.9f + 0.2f * fine);
    }
  }
  // Blades: many short strokes leaning a little, lit at their tips.
  scatter(900, 103, [&](float x, float y, Rng& r) {
    float len = r.range(4, 9), lean = r.range(-0.5f, 0.5f);
    float shade = r.next();
    Vec3 root = lerp(rgb(20, 105, 55), rgb(40, 140, 70), shade);
    Vec3 tip = lerp(rgb(70, 190, 100), rgb(130, 215, 120), shade);
    c.stroke(x, y, x + lean * len, y - len, 1.6f, 0.4f, root, tip, 0.85f);
  });
  // Clover patches and a few flowers.
  scatter(14, 104, [&](float x, float y, Rng& r) {
    for (int k = 0; k < 3; ++k) {
      float a = k * 2.1f + r.next();
      c.pebble(x + std::cos(a) * 1.6f, y + std::sin(a) * 1.4f, 1.8f, 1.5f, rgb(60, 170, 85), 0.9f);
    }
  });
  scatter(10, 105, [&](float x, float y, Rng& r) {
    Vec3 col = r.next() < 0.5f ? rgb(250, 245, 220) : rgb(250, 215, 70);
    c.pebble(x, y, 1.1f, 1.1f, col, 0.9f);
  });
}

void paintDirt(Canvas& c) {
  for (int y = 0; y < kTileHeight; ++y) {
    for (int x = 0; x < kTileWidth; ++x) {
      float big = latticeFbm(x + 0.5f, y + 0.5f, 3, 3, 201);
      float fine = latticeFbm(x + 0.5f, y + 0.5f, 16, 2, 202);
      Vec3 base = lerp(rgb(185, 145, 100), rgb(225, 190, 140), big);
      c.at(x, y) = base * (0.92f + 0.14f * fine);
    }
  }
  // Dry cracks along the edges of large cells.
  for (int y = 0; y < kTileHeight; ++y) {
    for (int x = 0; x < kTileWidth; ++x) {
      Cell k = latticeCells(x + 0.5f, y + 0.5f, 4, 203);
      float wob = latticeFbm(x + 0.5f, y + 0.5f, 8, 2, 204);
      float edge = k.f2 - k.f1;
      float crack = 1 - smoothstep(0.6f, 1.6f, edge + wob * 1.2f);
      if (wob > 0.55f) crack *= 0.3f;
      c.at(x, y) = lerp(c.at(x, y), c.at(x, y) * 0.62f, crack);
      // The lit rim on the upper-left side of each crack.
      if (crack < 0.1f && edge < 2.6f) c.at(x, y) = c.at(x, y) * 1.04f;
    }
  }
  scatter(70, 205, [&](float x, float y, Rng& r) {
    float s = r.range(0.9f, 2.8f);
    Vec3 col = lerp(rgb(170, 150, 125), rgb(235, 215, 180), r.next());
    c.pebble(x, y, s * r.range(1.0f, 1.4f), s, col, 1);
  });
  // Sparse dry tufts.
  scatter(6, 206, [&](float x, float y, Rng& r) {
    for (int k = 0; k < 5; ++k) {
      float lean = r.range(-0.7f, 0.7f);
      c.stroke(x + k - 2, y, x + k - 2 + lean * 4, y - r.range(3, 6), 1.2f, 0.3f, rgb(140, 130, 70),
               rgb(190, 180, 100), 0.8f);
    }
  });
}

// Mountain rock. Nothing here may line up in rows or close into cells of
// one size, or the rock reads as paving: the masses are warped noise lit as
// relief, the faces are cells of several sizes with warped borders and no
// joint drawn around them, and the cracks are long, branching and few.
struct RockWarp {
  float x, y;
};

RockWarp rockWarp(float x, float y) {
  return {x + 18 * (latticeFbm(x, y, 2, 3, 311) - 0.5f),
          y + 18 * (latticeFbm(x, y, 2, 3, 312) - 0.5f)};
}

// Height of the rock surface: one mass to a hex and broader ones across
// hexes, ridges along them and a rough skin; only its slope is ever seen. The
// masses carry the look from afar, where the finer parts blur away.
float rockHeight(float x, float y) {
  const RockWarp w = rockWarp(x, y);
  const float mass = latticeFbm(w.x, w.y, 1, 3, 322);
  const float broad = latticeFbm(w.x, w.y, 2, 3, 313);
  const float ridge = 1 - std::fabs(2 * latticeFbm(w.x, w.y, 3, 3, 314) - 1);
  const float crag = 1 - std::fabs(2 * latticeFbm(w.x, w.y, 6, 2, 321) - 1);
  const float rough = latticeFbm(w.x, w.y, 14, 2, 315);
  return 26 * mass + 14 * broad + 7 * ridge * ridge + 3.5f * crag * crag + 1.4f * rough;
}

void paintStone(Canvas& c) {
  // Light from the upper left and a little above, as on every other picture.
  Vec3 sun = normalize(Vec3{-0.55f, -0.6f, 0.58f});
  for (int y = 0; y < kTileHeight; ++y) {
    for (int x = 0; x < kTileWidth; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float dx = rockHeight(px + 1, py) - rockHeight(px - 1, py);
      const float dy = rockHeight(px, py + 1) - rockHeight(px, py - 1);
      Vec3 n = normalize(Vec3{-dx, -dy, 2.4f});
      const float relief = clampf(0.42f + 0.78f * dot(n, sun), 0.3f, 1.3f);

      // Faces: large cells and small ones over them, each a plane turned its
      // own way, so neighbouring faces differ in light as broken rock does.
      const RockWarp w = rockWarp(px, py);
      const Cell big = latticeCells(w.x, w.y, 2, 316);
      const Cell small = latticeCells(w.x + 7, w.y - 5, 5, 317);
      const float face = 0.88f + 0.24f * unit(big.id) + 0.1f * (unit(small.id) - 0.5f);

      // Grey with a warm and a cool cast here and there, darker down in the
      // hollows between the masses.
      const float cast = latticeFbm(px, py, 3, 2, 318);
      const float low = 1 - smoothstep(0.25f, 0.6f, latticeFbm(w.x, w.y, 2, 4, 313));
      Vec3 base = lerp(rgb(150, 146, 140), rgb(160, 160, 166), cast);
      base = lerp(base, rgb(110, 106, 102), 0.45f * low);
      Vec3 col = base * relief * face;

      // A broken seam along some borders of the large faces: a shadowed
      // step where the mask allows, never a joint all the way round.
      const float edge = big.f2 - big.f1;
      const float seam = (1 - smoothstep(0.4f, 2.0f, edge)) *
                         smoothstep(0.45f, 0.6f, latticeFbm(px, py, 6, 2, 319));
      col = lerp(col, col * 0.6f, seam);
      // Lichen in a few damp spots.
      const float lichen = smoothstep(0.7f, 0.8f, latticeFbm(px, py, 7, 3, 320));
      col = lerp(col, rgb(150, 160, 110), lichen * 0.35f);
      c.at(x, y) = col;
    }
  }
  // Cracks: a few long jagged ones that branch, dark in the split with a lit
  // lip on the side toward the light.
  scatter(5, 305, [&](float x, float y, Rng& r) {
    float a = r.range(0, 2 * kPi);
    const int steps = int(r.range(7, 12));
    for (int s = 0; s < steps; ++s) {
      const float len = r.range(4, 8);
      a += r.range(-0.9f, 0.9f);
      const float nx = x + std::cos(a) * len, ny = y + std::sin(a) * len;
      const float wid = mixf(1.8f, 0.6f, float(s) / float(steps));
      c.stroke(x + 0.8f, y + 0.8f, nx + 0.8f, ny + 0.8f, wid, wid, rgb(205, 203, 198),
               rgb(205, 203, 198), 0.35f);
      c.stroke(x, y, nx, ny, wid, wid * 0.8f, rgb(58, 56, 54), rgb(70, 68, 66), 0.85f);
      if (r.next() < 0.25f) {
        // A short branch off the crack.
        const float b = a + (r.next() < 0.5f ? 1 : -1) * r.range(0.6f, 1.2f);
        const float bl = r.range(4, 9);
        c.stroke(nx, ny, nx + std::cos(b) * bl, ny + std::sin(b) * bl, wid * 0.7f, 0.4f,
                 rgb(70, 68, 66), rgb(90, 88, 86), 0.7f);
      }
      x = nx;
      y = ny;
    }
  });
  // Loose scree gathered in the hollows.
  scatter(30, 306, [&](float x, float y, Rng& r) {
    const RockWarp w = rockWarp(x, y);
    if (latticeFbm(w.x, w.y, 2, 4, 313) > 0.5f) return;
    const float s = r.range(0.8f, 2.0f);
    c.pebble(x, y, s * r.range(1.0f, 1.5f), s,
             lerp(rgb(120, 118, 114), rgb(190, 188, 182), r.next()), 1);
  });
}

}  // namespace

float HexCoverage(int x, int y, int w, int h) {
  const int n = 4;
  int inside = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      float px = x + (i + 0.5f) / n, py = y + (j + 0.5f) / n;
      float dx = std::fabs(px - w / 2.0f) / (w / 2.0f);  // 0 at the centre, 1 at the side
      float dy = std::fabs(py - h / 2.0f) / (h / 2.0f);
      // The slanted edges run from the top corner (dy 1, dx 0) to the side
      // corners (dy 0.5, dx 1).
      if (dx <= 1 && dy <= 1 - 0.5f * dx) ++inside;
    }
  }
  return static_cast<float>(inside) / (n * n);
}

Vec3 TerrainAverage(TerrainKind kind) {
  switch (kind) {
    case TerrainKind::kGrass:
      return rgb(39, 174, 96);
    case TerrainKind::kDirt:
      return rgb(210, 173, 126);
    case TerrainKind::kStone:
      return rgb(156, 153, 148);
  }
  return {};
}

Image TerrainTile(TerrainKind kind) {
  Canvas c;
  switch (kind) {
    case TerrainKind::kGrass:
      paintGrass(c);
      break;
    case TerrainKind::kDirt:
      paintDirt(c);
      break;
    case TerrainKind::kStone:
      paintStone(c);
      break;
  }
  std::vector<float> cover(c.px.size());
  for (int y = 0; y < kTileHeight; ++y)
    for (int x = 0; x < kTileWidth; ++x)
      cover[y * kTileWidth + x] = HexCoverage(x, y, kTileWidth, kTileHeight);
  // Scale the channels so that the hexagon averages to the terrain's colour;
  // a few rounds, because clamping at white changes the average again.
  Vec3 target = TerrainAverage(kind);
  for (int round = 0; round < 4; ++round) {
    Vec3 sum;
    float weight = 0;
    for (size_t i = 0; i < c.px.size(); ++i) {
      Vec3 p{clampf(c.px[i].x, 0, 1), clampf(c.px[i].y, 0, 1), clampf(c.px[i].z, 0, 1)};
      sum += p * cover[i];
      weight += cover[i];
    }
    Vec3 mean = sum / weight;
    Vec3 f{target.x / mean.x, target.y / mean.y, target.z / mean.z};
    for (Vec3& p : c.px) {
      p = mul(p, f);
      p = {clampf(p.x, 0, 1), clampf(p.y, 0, 1), clampf(p.z, 0, 1)};
    }
  }
  Image img(kTileWidth, kTileHeight);
  for (int y = 0; y < kTileHeight; ++y) {
    for (int x = 0; x < kTileWidth; ++x) {
      uint8_t* p = img.at(x, y);
      float a = cover[y * kTileWidth + x];
      const Vec3& col = c.at(x, y);
      p[0] = toByte(col.x);
      p[1] = toByte(col.y);
      p[2] = toByte(col.z);
      p[3] = toByte(a);
    }
  }
  return img;
}

}  // namespace assetgen
