/*
 * Paints one hex of ground in layers, each covering part of the one before. drawTerrain passes
 * water on and sends other ground to drawRaisedTile, which up close paints walls, top face, blends
 * and shading along the edges, the shore, the grid and last a peak; on small hexes it stops after
 * a flat face and the grid. Heights are fractions of the hex size until they become a pixel lift,
 * which is subtracted from y because y grows downwards. Between calls only scratch point buffers
 * survive, one set per thread, refilled before each use.
 */
#include "client/render/terrain.h"

#include <cmath>

#include "client/render/hash.h"
#include "client/render/palette.h"
#include "client/render/water.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;
using platform::tess::Point;

void drawTexture(const WorldFrame& f, const platform::Image& img, hexmap::Hex h, double cx,
                 double cy) {
  // The texture's height spans the hex from top to bottom corner plus 1 %,
  // and it is stretched by another pixel and a half each way: its soft,
  // filtered edge then lies over the neighbour's texture instead of letting
  // the background through between them.
  const double s = 2 * f.hs / img.Height() * 1.01;
  platform::DrawImageOptions o;
  // Centring the picture on the origin before scaling makes the overlap grow equally on all sides.
  // With hs 50 and a picture 200 high, s is 0.505, so it is drawn 101 + 1.5 = 102.5 pixels high
  // over a hex of 100.
  o.geom.Translate(-img.Width() / 2.0, -img.Height() / 2.0);
  o.geom.Scale(s + 1.5 / img.Width(), s + 1.5 / img.Height());
  o.geom.Translate(cx, cy);
  o.filter = platform::Filter::Linear;
  o.colorScale = tileVary(h);
  f.dst.DrawImage(img, o);
}

}  // namespace

Color sideColor(state::Ground t) {
  switch (t) {
    case state::Ground::Hills:
      return {150, 108, 64, 255};
    case state::Ground::Desert:
      return {200, 168, 96, 255};
    case state::Ground::Mountains:
    case state::Ground::HighMountains:
      return {142, 142, 152, 255};
    default:
      return {122, 100, 70, 255};
  }
}

void drawTerrain(const WorldFrame& f, hexmap::Hex h, state::Ground t) {
  if (t == state::Ground::Water) {
    drawWater(f, h);
    return;
  }
  drawRaisedTile(f, h, f.sp.TerrainTile(t, h), t, elevationOf(t) * f.hs);
}

// Which edges get walls follows from the height of t, but the walls and top face are drawn at
// elevPx, so a caller must pass a lift that agrees with t.
void drawRaisedTile(const WorldFrame& f, hexmap::Hex h, const platform::Image& img, state::Ground t,
                    double elevPx) {
  const auto c = f.l.ToPixel(h);
  const Color top = varyColor(TerrainColor(t), h);
  const auto cs = f.corners(h);
  if (f.hs < 20) {
    // Far away every hex lies flat: one texture draw or one fill.
    if (img.Valid())
      drawTexture(f, img, h, c.X, c.Y);
    else
      fillFace(f.dst, cs, 0, top);
    if (f.showGrid) strokeHex(f.dst, f.l, h, {0, 0, 0, 40}, 1);
    return;
  }
  const double e = elevationOf(t);
  bool walls[6] = {};
  // Edge i runs from corner i to corner i + 1, and acrossEdge must be asked with the same i. Walls
  // at the back hang down into the area of the top face, so the face has to be painted after this
  // loop.
  for (int i = 0; i < 6; ++i) {
    const double ne = f.elevAt(acrossEdge(h, i), 0);
    if (ne >= e) continue;
    const auto& a = cs[size_t(i)];
    const auto& b = cs[size_t((i + 1) % 6)];
    double nx = (a.X + b.X) / 2 - c.X, ny = (a.Y + b.Y) / 2 - c.Y;
    if (const double len = std::hypot(nx, ny); len > 0) nx /= len, ny /= len;
    // The outward direction of the edge against the sun's sets the shade: a dot product of -1
    // gives 0.78, 0 gives 0.93 and 1 gives 1.08.
    const double k = 0.78 + 0.3 * (0.5 + 0.5 * (nx * sunDX + ny * sunDY));
    Color side = lighter(sideColor(t), k);
    side.a = 255;
    // The wall ends at the neighbour's height, not at the ground: with hs 50, elevPx 40 and a
    // neighbour at 0.2 it spans 40 down to 10 pixels above ground level.
    const double down = ne * f.hs;
    thread_local std::vector<Point> quad(4);
    quad[0] = {float(a.X), float(a.Y - elevPx)};
    quad[1] = {float(b.X), float(b.Y - elevPx)};
    quad[2] = {float(b.X), float(b.Y - down)};
    quad[3] = {float(a.X), float(a.Y - down)};
    fillPoly(f.dst, quad, side);
    walls[i] = true;
  }
  if (!img.Valid()) {
    fillFace(f.dst, cs, elevPx, top);
  } else {
    // Under a texture the flat colour is needed only where a wall meets the
    // top face, to close the seam between the two: a strip along that edge,
    // as wide as the texture's soft rim, not the whole face again.
    for (int i = 0; i < 6; ++i)
      if (walls[i]) fillFaceRim(f.dst, cs, elevPx, i, top);
    drawTexture(f, img, h, c.X, c.Y - elevPx);
  }
  drawBiomeBlend(f, h, t, elevPx);
  drawEdgeAO(f, h, t, elevPx);
  drawShore(f, h, t, elevPx);
  if (f.showGrid) strokeHex(f.dst, f.l, h, {0, 0, 0, 40}, 1, elevPx);
  if (f.hs >= 34 && e >= 0.78) {
    bool higher = false, isolated = true;
    for (int d = 0; d < 6; ++d) {
      const double ne = f.elevAt(h.Neighbor(d), 0.2);
      higher = higher || ne > e;
      isolated = isolated && ne == 0;
    }
    // One higher neighbour rules a peak out. Otherwise a mountain whose neighbours all lie at 0
    // gets one, and the rest are picked by hash, so the same hexes keep their peaks from frame to
    // frame.
    if (!higher) {
      if (t == state::Ground::HighMountains && (isolated || hashHex(h) % 3 == 0))
        drawPeak(f.dst, true, c.X, c.Y - elevPx, f.hs, 1.5 * f.hs);
      else if (t == state::Ground::Mountains && (isolated || hashHex(h) % 4 == 0))
        drawPeak(f.dst, false, c.X, c.Y - elevPx, f.hs, 0.95 * f.hs);
    }
  }
}

void drawPeak(platform::Image& dst, bool snow, double cx, double topY, double hexSize, double ph) {
  const float w = float(0.48 * hexSize), x = float(cx), y = float(topY), ay = float(topY - ph);
  thread_local std::vector<Point> tri(3);
  tri = {{x - w, y}, {x, ay}, {x, y}};
  fillPoly(dst, tri, {150, 150, 158, 255});
  tri = {{x, ay}, {x + w, y}, {x, y}};
  fillPoly(dst, tri, {112, 112, 120, 255});
  if (snow) {
    // The cap's corners lie on the slopes because 0.32 is 1 - 0.68: at 68 % of the height the peak
    // has 32 % of its half-width left. Change the two together.
    const float sy = float(topY - 0.68 * ph);
    tri = {{x - 0.32f * w, sy}, {x, ay}, {x + 0.32f * w, sy}};
    fillPoly(dst, tri, {240, 244, 250, 255});
  }
}

void drawBiomeBlend(const WorldFrame& f, hexmap::Hex h, state::Ground t, double elevPx) {
  // The exact comparison relies on elevationOf returning this very constant; a height reached by
  // arithmetic could miss it.
  if (f.small || elevationOf(t) != 0.2) return;
  const auto cs = f.corners(h);
  const auto c = f.l.ToPixel(h);
  for (int i = 0; i < 6; ++i) {
    const hexmap::Hex n = acrossEdge(h, i);
    const state::Ground nt = f.groundAt(n);
    if (nt == state::Ground::None || nt == t || nt == state::Ground::Water ||
        elevationOf(nt) != 0.2)
      continue;
    // Tinted with the neighbour's hex, not h, so the strips match the shade varyColor gives that
    // neighbour.
    const Color cn = varyColor(TerrainColor(nt), n);
    strokeEdgeInset(f.dst, cs, c, elevPx, i, 0.05, scaleAlpha(cn, 95), 0.15 * f.hs);
    strokeEdgeInset(f.dst, cs, c, elevPx, i, 0.16, scaleAlpha(cn, 42), 0.17 * f.hs);
  }
}

void drawEdgeAO(const WorldFrame& f, hexmap::Hex h, state::Ground t, double elevPx) {
  if (f.small) return;
  const double e = elevationOf(t);
  const auto cs = f.corners(h);
  const auto c = f.l.ToPixel(h);
  for (int i = 0; i < 6; ++i) {
    // The lower hex paints the shade and the higher one the wall; at equal heights neither does.
    if (f.elevAt(acrossEdge(h, i), 0.2) <= e) continue;
    strokeEdgeInset(f.dst, cs, c, elevPx, i, 0.06, {0, 0, 0, 70}, 0.16 * f.hs);
    strokeEdgeInset(f.dst, cs, c, elevPx, i, 0.22, {0, 0, 0, 34}, 0.16 * f.hs);
  }
}

}  // namespace render
