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

int treesShown(const WorldFrame& f, hexmap::Hex h) {
  auto it = f.g.Trees.find(h);
  const int n = it == f.g.Trees.end() ? 0 : it->second;
  int count = n <= 0 ? 0 : n <= 3 ? 1 : n <= 7 ? 2 : n <= 11 ? 3 : 4;
  // Inside a forest the trees stand denser than at its edge.
  int forest = 0;
  for (int i = 0; i < 6; ++i) {
    const std::string* nt = f.terrainAt(acrossEdge(h, i));
    forest += nt && *nt == "Forest";
  }
  if (count > 0 && forest >= 4) ++count;
  if (count > 0 && forest <= 1) --count;
  return std::min(count, f.hs < 20 ? 1 : f.small ? 2 : 4);
}

void drawTrees(const WorldFrame& f, hexmap::Hex h, double cx, double cy) {
  const int count = treesShown(f, h);
  if (count == 0) return;
  const platform::Image tree = f.sp.Object("tree3d");
  if (!tree.Valid() || tree.Height() == 0) return;
  const uint32_t m = hashHex(h);
  // Farther trees first, so that nearer ones cover them.
  struct Tree {
    double x, y, th, sway;
  };
  std::array<Tree, 4> trees;
  for (int i = 0; i < count; ++i) {
    const uint32_t s = m * 0x9e3779b1u + uint32_t(i) * 40503u;
    const double ox = (jitter(s) - 0.5) * 0.72, oy = (jitter(7 * s + 1) - 0.5) * 0.6;
    const double hf = 1.15 + 0.55 * jitter(13 * s + 2);
    const double sway = f.small ? 0 : 0.05 * std::sin(1.1 * f.g.AnimTime + (s % 628) / 100.0);
    // Insertion by depth: at most four trees.
    int k = i;
    for (; k > 0 && trees[size_t(k - 1)].y > cy + oy * f.hs; --k)
      trees[size_t(k)] = trees[size_t(k - 1)];
    trees[size_t(k)] = {cx + ox * f.hs, cy + oy * f.hs, hf * f.hs, sway};
  }
  for (int i = 0; i < count; ++i) {
    const Tree& t = trees[size_t(i)];
    const double k = t.th / tree.Height();
    platform::DrawImageOptions o;
    o.geom.Translate(-tree.Width() / 2.0, -tree.Height());
    o.geom.Scale(k, k);
    o.geom.Rotate(t.sway);
    o.geom.Translate(t.x, t.y);
    o.filter = platform::Filter::Linear;
    f.dst.DrawImage(tree, o);
  }
}

void drawGrain(const WorldFrame& f, double cx, double cy) {
  const int rows = f.small ? 2 : 4, cols = f.small ? 3 : 6;
  for (int r = 0; r < rows; ++r) {
    const double fy = cy - 0.3 * f.hs + 0.2 * f.hs * r;
    for (int k = 0; k < cols; ++k) {
      const double x = cx - 0.5 * f.hs + 0.2 * f.hs * k + (r % 2 ? 0.08 * f.hs : 0);
      platform::StrokeLine(f.dst, float(x), float(fy), float(x), float(fy - 0.22 * f.hs),
                           float(0.03 * f.hs), {150, 130, 50, 255});
      platform::FillCircle(f.dst, float(x), float(fy - 0.22 * f.hs), float(0.045 * f.hs),
                           {232, 200, 96, 255});
    }
  }
}

}  // namespace

void drawSapling(platform::Image& dst, double x, double baseY, double size) {
  platform::StrokeLine(dst, float(x), float(baseY), float(x), float(baseY - 0.5 * size),
                       float(0.14 * size), {110, 78, 48, 255});
  thread_local std::vector<platform::tess::Point> crown(3);
  crown[0] = {float(x - 0.3 * size), float(baseY - 0.4 * size)};
  crown[1] = {float(x), float(baseY - size)};
  crown[2] = {float(x + 0.3 * size), float(baseY - 0.4 * size)};
  fillPoly(dst, crown, {70, 150, 70, 255});
}

void drawDecoration(const WorldFrame& f, hexmap::Hex h, const std::string& t) {
  const auto c = f.l.ToPixel(h);
  const double cx = c.X, cy = c.Y - (f.hs < 20 ? 0 : elevationOf(t) * f.hs);
  const uint32_t m = hashHex(h);
  if (t == "Forest") {
    drawTrees(f, h, cx, cy);
  } else if (t == "Desert" && (m % 5 == 0 || m % 5 == 1)) {
    const platform::Image cactus = f.sp.Object((m & 2) ? "cactus1" : "cactus2");
    if (!cactus.Valid() || cactus.Height() == 0) return;
    const double y = cy + 0.18 * f.hs, th = 0.9 * f.hs;
    drawShadow(f.dst, cx, y, 0.45 * th / cactus.Height() * cactus.Width(), 0.12 * th);
    drawPicture(f.dst, cactus, cx, y, th);
  } else if (t == "Field" && f.hs >= 20) {
    drawGrain(f, cx, cy);
  }
}

}  // namespace render
