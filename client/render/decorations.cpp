/*
 * Draws what grows or lies on a hex: trees, grain, grass, flowers, puddles, fireflies and cacti.
 * The entry point works out the hex's raised centre, then picks a routine by ground kind. Places,
 * sizes and colours come from a hash of the hex and not from stored state, so a hex looks the same
 * in every frame, while the animation clock adds the movement. The smaller plant routines take a
 * bare image and a seed, so they also work without a world frame.
 */
#include "client/render/decorations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "client/render/figures.h"
#include "client/render/hash.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;

constexpr Color kGrainStalk{210, 180, 70, 255};
constexpr Color kGrainEar{235, 205, 95, 255};
constexpr Color kGrassOdd{86, 150, 70, 255};
constexpr Color kGrassEven{104, 164, 84, 255};
constexpr Color kFlowerStem{70, 140, 70, 255};
constexpr std::array<Color, 5> kPetals{{{235, 90, 90, 255},
                                        {240, 210, 80, 255},
                                        {235, 140, 205, 255},
                                        {160, 130, 235, 255},
                                        {245, 245, 245, 255}}};
constexpr Color kFlowerCentre{250, 220, 90, 255};

// A felled tree takes this long to fall.
constexpr double kFallSeconds = 0.8;

void line(platform::Image& dst, double x0, double y0, double x1, double y1, double w, Color c) {
  platform::StrokeLine(dst, float(x0), float(y0), float(x1), float(y1), float(w), c);
}

void disc(platform::Image& dst, double x, double y, double r, Color c) {
  fillDisc(dst, x, y, r, c);
}

// Turns a tree count into pictures to draw: 1 to 3 give one, 4 to 7 two, 8 to 11 three, and 12 or
// more four.
int treeCount(int n) {
  return n <= 0 ? 0 : n <= 3 ? 1 : n <= 7 ? 2 : n <= 11 ? 3 : 4;
}

// The tree picture turned by `angle` about its foot, placed at (x, y).
void drawTreeImage(const WorldFrame& f, const platform::Image& tree, double x, double y,
                   double targetH, double angle, platform::ColorScale scale = {}) {
  // Divides by the picture's height, so callers must first rule out a missing or zero-height tree.
  const double k = targetH / tree.Height();
  platform::DrawImageOptions o;
  // The order matters: the middle of the bottom edge moves to the origin first, so that scaling
  // and turning leave the foot in place, and only then does the tree move to (x, y).
  o.geom.Translate(-tree.Width() / 2.0, -tree.Height());
  o.geom.Scale(k, k);
  o.geom.Rotate(angle);
  o.geom.Translate(x, y);
  o.filter = platform::Filter::Linear;
  o.colorScale = scale;
  f.dst.DrawImage(tree, o);
}

void drawTrees(const WorldFrame& f, hexmap::Hex h, double cx, double cy) {
  const int count = treesShown(f, h);
  if (count <= 0) return;
  const platform::Image tree = f.sp.Object("tree3d");
  if (!tree.Valid() || tree.Height() == 0) return;
  const uint32_t m = hashHex(h);
  // Farther trees first, so that nearer ones cover them.
  struct Tree {
    double x, y, th, sway;
  };
  // Four slots are enough because treesShown clamps its result to 4; raise both together.
  std::array<Tree, 4> trees;
  for (int i = 0; i < count; ++i) {
    // Unsigned wrap-around is intended here. Each tree gets its own seed, and 7 * s + 1 and 13 * s
    // + 2 below derive further values from it, so that depth and height do not simply repeat the
    // sideways offset.
    const uint32_t s = m * 0x9e3779b1u + uint32_t(i) * 40503u;
    const double ox = (jitter(s) - 0.5) * 0.72, oy = (jitter(7 * s + 1) - 0.5) * 0.6;
    const double hf = 1.15 + 0.55 * jitter(13 * s + 2);
    // The phase s % 628 / 100 covers about one full turn, which keeps neighbouring trees from
    // swaying in step. The angle stays within 0.05 radians.
    const double sway = f.small ? 0 : 0.05 * std::sin(1.1 * f.g.AnimTime + (s % 628) / 100.0);
    // Insertion by depth: at most four trees.
    int k = i;
    for (; k > 0 && trees[size_t(k - 1)].y > cy + oy * f.hs; --k)
      trees[size_t(k)] = trees[size_t(k - 1)];
    trees[size_t(k)] = {cx + ox * f.hs, cy + oy * f.hs, hf * f.hs, sway};
  }
  for (int i = 0; i < count; ++i) {
    const Tree& t = trees[size_t(i)];
    drawTreeImage(f, tree, t.x, t.y, t.th, t.sway);
  }
}

// A leaf drops from 1.1 hex sizes above the centre to 0.15 below it over an
// 8.3-second cycle, swinging sideways, fading in at the top and out at the
// bottom; one forest hex in three has one.
void drawFallingLeaf(const WorldFrame& f, uint32_t m, double cx, double cy) {
  if (m % 3 != 0) return;
  const double t = f.g.AnimTime, hs = f.hs;
  // The hash shifts each hex's start within the cycle. With a negative clock fmod returns a
  // negative remainder, so the next line wraps it into the range from 0 to 1.
  double c = std::fmod(0.12 * t + (m % 89) / 89.0, 1.0);
  if (c < 0) c += 1;
  // Linear ramps at both ends: c = 0.06 gives half strength, and so does c = 0.925.
  const double fade = c < 0.12 ? c / 0.12 : c > 0.85 ? (1 - c) / 0.15 : 1;
  const double x =
      cx + (jitter(31 * m + 5) - 0.5) * 0.8 * hs + 0.14 * hs * std::sin(1.4 * t + m % 50);
  const double y = cy - 1.1 * hs + 1.25 * hs * c;
  disc(f.dst, x, y, 0.035 * hs, {uint8_t(132 + m % 70), 168, 64, uint8_t(190 * fade)});
}

void drawForest(const WorldFrame& f, hexmap::Hex h, double cx, double cy) {
  drawTrees(f, h, cx, cy);
  // The fall and the leaf depend on the clock, so a static-only drawing ends with the standing
  // trees.
  if (f.staticOnly) return;
  if (auto it = f.g.Fells.find(h); it != f.g.Fells.end()) {
    // Fells holds the animation time at which the fall began: 0.4 s later p is 0.5. Entries that
    // lie in the future or are over draw nothing, and they are not removed here.
    const double p = (f.g.AnimTime - it->second) / kFallSeconds;
    if (p >= 0 && p < 1) drawFallingTree(f, cx + 0.1 * f.hs, cy + 0.12 * f.hs, f.hs, p);
  }
  if (!f.small) drawFallingLeaf(f, hashHex(h), cx, cy);
}

void drawGrain(const WorldFrame& f, double cx, double cy) {
  const int rows = f.small ? 2 : 4, cols = f.small ? 3 : 6;
  for (int r = 0; r < rows; ++r) {
    // Rows run from back to front, so nearer stalks cover farther ones; odd rows shift sideways by
    // 0.08 hex sizes to break up the grid.
    const double fy = cy - 0.3 * f.hs + 0.2 * f.hs * r;
    for (int k = 0; k < cols; ++k) {
      const double x = cx - 0.5 * f.hs + 0.2 * f.hs * k + (r % 2 ? 0.08 * f.hs : 0);
      line(f.dst, x, fy, x, fy - 0.22 * f.hs, 0.03 * f.hs, kGrainStalk);
      disc(f.dst, x, fy - 0.22 * f.hs, 0.045 * f.hs, kGrainEar);
    }
  }
}

// One or two fireflies over one meadow hex in four once it is dark enough,
// each on its own slow loop, blinking.
void drawFireflies(const WorldFrame& f, uint32_t m, double cx, double cy) {
  const double night = f.night;
  if (night <= 0.25 || m % 4 != 0) return;
  const double t = f.g.AnimTime, hs = f.hs;
  const int n = int(m & 1) + 1;
  for (int j = 0; j < n; ++j) {
    const double ph = ((97 * m + 577 * uint32_t(j)) % 628) / 100.0;
    const double x = cx + 0.42 * hs * std::sin(ph + 0.55 * t);
    const double y = cy - 0.28 * hs + 0.2 * hs * std::sin(0.8 * t + 1.7 * ph);
    // Brightness swings between 0.35 and 1, so a firefly dims but never goes out entirely. It
    // scales both the glow and the dot's alpha, which fits a byte while night is at most 1.
    const double b = 0.35 + 0.65 * std::fabs(std::sin(3 * ph + 2.1 * t));
    drawGlow(f.dst, x, y, 0.12 * hs, 0.12 * hs, 0.5 * night * b);
    disc(f.dst, x, y, 1.6, {222, 255, 140, uint8_t(220 * night * b)});
  }
}

void drawPuddle(const WorldFrame& f, uint32_t m, double cx, double cy) {
  const double wet = f.wet;
  if (wet <= 0.2 || m % 5 != 0) return;
  const double hs = f.hs;
  const double x = cx + (jitter(53 * m + 9) - 0.5) * 0.6 * hs;
  const double y = cy + (jitter(29 * m + 4) - 0.3) * 0.4 * hs;
  fillEllipse(f.dst, x, y, 0.26 * hs, 0.11 * hs, {150, 182, 214, uint8_t(95 * wet)});
  // A smaller, paler ellipse up and to the left serves as the reflection, so it has to follow the
  // darker one.
  fillEllipse(f.dst, x - 0.05 * hs, y - 0.02 * hs, 0.1 * hs, 0.04 * hs,
              {212, 230, 246, uint8_t(70 * wet)});
}

void drawMeadow(const WorldFrame& f, uint32_t m, double cx, double cy) {
  if (f.small) return;
  drawFireflies(f, m, cx, cy);
  drawPuddle(f, m, cx, cy);
  const double hs = f.hs;
  if (m % 3 != 0) {
    // A remainder of 1 gives three tufts and 2 gives four. Flowers need m divisible by 6, hence
    // also by 3, so grass and flowers never share a hex.
    for (uint32_t i = 0; i < m % 3 + 2; ++i) {
      const uint32_t s = m * 40503u + i * 0x9e3779b1u;
      drawGrass(f.dst, cx + (jitter(s) - 0.5) * 0.8 * hs, cy + (jitter(7 * s + 1) - 0.5) * 0.6 * hs,
                hs, s, f.g.AnimTime);
    }
  }
  if (m % 6 == 0) {
    for (uint32_t i = 0; i < (m & 1) + 1; ++i) {
      const uint32_t s = m * 0x85ebca77u + i * 40503u;
      drawFlower(f.dst, cx + (jitter(s) - 0.5) * 0.7 * hs,
                 cy + (jitter(7 * s + 1) - 0.5) * 0.55 * hs, hs, s);
    }
  }
}

}  // namespace

int forestNeighbors(const WorldFrame& f, hexmap::Hex h) {
  int forest = 0;
  for (int i = 0; i < 6; ++i) {
    forest += f.groundAt(acrossEdge(h, i)) == state::Ground::Forest;
  }
  return forest;
}

int treesShown(const WorldFrame& f, hexmap::Hex h) {
  auto it = f.g.Trees.find(h);
  int count = treeCount(it == f.g.Trees.end() ? 0 : it->second);
  // Inside a forest the trees stand denser than at its edge, so that a
  // forest hex the server counts as bare still shows a tree when forest
  // surrounds it.
  const int forest = forestNeighbors(f, h);
  // The clamp follows both adjustments: no trees and four forest neighbours give 1, no trees and
  // one neighbour give -1 and so 0, and a full 4 inside a forest stays 4. Small hexes lower the
  // upper limit to 2, and below size 20 to 1.
  if (forest >= 4) ++count;
  if (forest <= 1) --count;
  return std::clamp(count, 0, f.hs < 20 ? 1 : f.small ? 2 : 4);
}

void drawSwayTree(const WorldFrame& f, double cx, double baseY, double targetH, double sway) {
  const platform::Image tree = f.sp.Object("tree3d");
  if (!tree.Valid() || tree.Height() == 0) return;
  drawTreeImage(f, tree, cx, baseY, targetH, sway);
}

void drawFallingTree(const WorldFrame& f, double baseX, double baseY, double hexSize, double p) {
  const platform::Image tree = f.sp.Object("tree3d");
  if (!tree.Valid() || tree.Height() == 0) return;
  const double th = 1.4 * hexSize;
  // All four channels shrink together, so the tree fades as it tips over: at p = 0.5 it is at 70 %
  // and turned by 0.75 radians, at p = 1 at 40 % and 1.5 radians, nearly flat.
  const float k = float(1 - 0.6 * p);
  drawTreeImage(f, tree, baseX, baseY + 0.14 * th, th, 1.5 * p, {k, k, k, k});
}

void drawGrass(platform::Image& dst, double x, double baseY, double hexSize, uint32_t seed,
               double animTime) {
  const double sway = std::sin((seed % 628) / 100.0 + 1.6 * animTime);
  const double h = (0.16 + 0.12 * jitter(seed)) * hexSize;
  const double lean = 0.32 * h * sway;
  // Blades never get thinner than one pixel, so they stay visible on small hexes; at size 28 the
  // 0.84 is raised to 1.
  const double w = std::max(0.03 * hexSize, 1.0);
  const Color c = seed % 2 ? kGrassOdd : kGrassEven;
  // Tips fan out a little wider than the roots, and all three share one lean, so the tuft bends as
  // a whole.
  for (double k : {-0.18, 0.0, 0.18})
    line(dst, x + 0.5 * k * hexSize, baseY, x + 0.6 * k * hexSize + 0.6 * lean, baseY - h, w, c);
}

void drawFlower(platform::Image& dst, double x, double baseY, double hexSize, uint32_t seed) {
  const double s = 0.13 * hexSize;
  line(dst, x, baseY, x, baseY - s, std::max(0.16 * s, 1.0), kFlowerStem);
  // The modulus must match the number of entries in kPetals.
  const Color petal = kPetals[seed % 5];
  for (int k = 0; k < 4; ++k)
    disc(dst, x + 0.35 * s * std::cos(k * M_PI / 2), baseY - s + 0.35 * s * std::sin(k * M_PI / 2),
         0.3 * s, petal);
  // Drawn last to cover the inner edges of the four petals.
  disc(dst, x, baseY - s, 0.26 * s, kFlowerCentre);
}

void drawObject(platform::Image& dst, Sprites& sp, const platform::Image& img,
                const platform::Image& normal, double cx, double baseY, double targetH) {
  if (!img.Valid() || img.Height() == 0) return;
  const double k = targetH / img.Height();
  // The shadow goes first so that the object stands on top of it.
  drawShadow(dst, cx, baseY, 0.45 * k * img.Width(), 0.12 * targetH);
  // A false result means that no lit picture was drawn, so the plain one takes its place.
  if (!sp.drawLitSprite(dst, img, normal, cx, baseY, targetH))
    drawPicture(dst, img, cx, baseY, targetH);
}

void drawSapling(platform::Image& dst, double x, double baseY, double size) {
  line(dst, x, baseY, x, baseY - 0.5 * size, 0.14 * size, {110, 78, 48, 255});
  // Reused between calls to avoid an allocation per sapling; each call overwrites all three
  // points. The crown starts at 0.4 of the size and the stem ends at 0.5, so they overlap without
  // a gap.
  thread_local std::vector<platform::tess::Point> crown(3);
  crown[0] = {float(x - 0.3 * size), float(baseY - 0.4 * size)};
  crown[1] = {float(x), float(baseY - size)};
  crown[2] = {float(x + 0.3 * size), float(baseY - 0.4 * size)};
  fillPoly(dst, crown, {70, 150, 70, 255});
}

void drawDecoration(const WorldFrame& f, hexmap::Hex h, state::Ground t) {
  const auto c = f.l.ToPixel(h);
  // Below hex size 20 the land is drawn flat, and what grows on it with it.
  const double cx = c.X, cy = c.Y - (f.hs < 20 ? 0 : elevationOf(t) * f.hs);
  const uint32_t m = hashHex(h);
  if (t == state::Ground::Forest) {
    drawForest(f, h, cx, cy);
  } else if (t == state::Ground::Meadow) {
    drawMeadow(f, m, cx, cy);
  } else if (t == state::Ground::Desert && m % 5 < 2) {
    // Two desert hexes in five get a cactus. The same name fetches both the picture and its normal
    // map, so the two belong together.
    const char* name = (m & 2) ? "cactus1" : "cactus2";
    drawObject(f.dst, f.sp, f.sp.Object(name), f.sp.NormalObject(name), cx, cy + 0.18 * f.hs,
               0.9 * f.hs);
  } else if (t == state::Ground::Field && f.hs >= 20) {
    drawGrain(f, cx, cy);
  }
}

}  // namespace render
