#include "client/render/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "client/render/hash.h"
#include "client/render/palette.h"
#include "common/catalog/buildings.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;
using platform::tess::Point;

constexpr double sunDX = -0.55, sunDY = -0.83;
// Neighbour across edge i, the edge from corner i to corner i + 1.
constexpr std::array<hexmap::Hex, 6> edgeDirs{{{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}}};

Color varyColor(Color c, hexmap::Hex h) {
  const uint32_t x = hashHex(h);
  const double bri = 1 + 0.14 * ((x & 0xff) / 255.0 - 0.5);
  const double warm = 0.05 * (((x >> 8) & 0xff) / 255.0 - 0.5);
  auto ch = [](double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); };
  return {ch(c.r * (bri + warm)), ch(c.g * bri), ch(c.b * (bri - warm)), c.a};
}

platform::ColorScale tileVary(hexmap::Hex h) {
  const uint32_t x = hashHex(h);
  const float bri = 1 + 0.14f * ((x & 0xff) / 255.0f - 0.5f);
  const float warm = 0.05f * (((x >> 8) & 0xff) / 255.0f - 0.5f);
  return {bri + warm, bri, bri - warm, 1};
}

Color scaleAlpha(Color c, int a) {
  return {uint8_t(c.r * a / 255), uint8_t(c.g * a / 255), uint8_t(c.b * a / 255), uint8_t(a)};
}

Color lighter(Color c, double f) {
  auto ch = [f](uint8_t v) { return uint8_t(std::min(255.0, v * f)); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

Color sideColor(std::string_view t) {
  if (t == "Hills") return {150, 108, 64, 255};
  if (t == "Desert") return {200, 168, 96, 255};
  if (t == "Mountains" || t == "HighMountains") return {142, 142, 152, 255};
  return {122, 100, 70, 255};
}

// One frame's shared inputs.
struct Frame {
  platform::Image& dst;
  const state::Game& g;
  const Camera& cam;
  Sprites& sp;
  hexmap::Layout l;
  double hs;
  bool lodSmall;
  WorldOptions opts;

  const types::Terrain* terrainAt(hexmap::Hex h) const {
    auto it = g.Tiles.find(h);
    return it == g.Tiles.end() ? nullptr : &it->second;
  }
  double elevAt(hexmap::Hex h, double offMap) const {
    const types::Terrain* t = terrainAt(h);
    return t ? elevationOf(t->Name) : offMap;
  }
};

void fill(platform::Image& dst, std::initializer_list<Point> pts, Color c) {
  thread_local std::vector<Point> v;
  v.assign(pts);
  platform::FillPolygon(dst, v, c);
}

void fillHexAt(const Frame& f, hexmap::Hex h, double lift, Color c) {
  thread_local std::vector<Point> v(6);
  const auto cs = f.l.Corners(h);
  for (size_t i = 0; i < 6; ++i) v[i] = {float(cs[i].X), float(cs[i].Y - lift)};
  platform::FillPolygon(f.dst, v, c);
}

void strokeInsetEdge(const Frame& f, const std::array<hexmap::Point, 6>& cs, hexmap::Point c,
                     double lift, int i, double inset, Color col, double width) {
  const auto& a = cs[size_t(i)];
  const auto& b = cs[size_t((i + 1) % 6)];
  auto in = [&](const hexmap::Point& p) {
    return Point{float(p.X + (c.X - p.X) * inset),
                 float(p.Y - lift + (c.Y - lift - p.Y + lift) * inset)};
  };
  const Point pa = in(a), pb = in(b);
  platform::StrokeLine(f.dst, pa.x, pa.y, pb.x, pb.y, float(width), col);
}

void drawPeak(platform::Image& dst, bool snow, double cx, double topY, double hexSize, double ph) {
  const float w = float(0.48 * hexSize), x = float(cx), y = float(topY), ay = float(topY - ph);
  fill(dst, {{x - w, y}, {x, ay}, {x, y}}, {150, 150, 158, 255});
  fill(dst, {{x, ay}, {x + w, y}, {x, y}}, {112, 112, 120, 255});
  if (snow) {
    const float sy = float(topY - 0.68 * ph);
    fill(dst, {{x - 0.32f * w, sy}, {x, ay}, {x + 0.32f * w, sy}}, {240, 244, 250, 255});
  }
}

void drawWater(const Frame& f, hexmap::Hex h) {
  Color c = varyColor(TerrainColor("Water"), h);
  fillHexAt(f, h, 0, c);
  if (f.lodSmall) return;
  // Two soft ripple lines drifting across the hex.
  const auto p = f.l.ToPixel(h);
  const double t = f.g.AnimTime;
  for (int k = 0; k < 2; ++k) {
    const double ph = (hashHex(h) % 628) / 100.0 + k * 2.1;
    const double y = p.Y - 0.3 * f.hs + 0.6 * f.hs * std::fmod(0.08 * t + k * 0.5 + ph * 0.1, 1.0);
    const double w = 0.35 * f.hs * (0.7 + 0.3 * std::sin(1.3 * t + ph));
    platform::StrokeLine(f.dst, float(p.X - w), float(y), float(p.X + w), float(y),
                         float(std::max(1.0, 0.04 * f.hs)), {40, 60, 80, 40});
  }
}

void drawRaisedTile(const Frame& f, hexmap::Hex h, const std::string& t) {
  const auto c = f.l.ToPixel(h);
  platform::Image img = f.sp.TerrainTile(t, h);
  const Color top = varyColor(TerrainColor(t), h);
  auto drawTexture = [&](double cy) {
    const double s = 2 * f.hs / img.Height() * 1.01;
    platform::DrawImageOptions o;
    o.geom.Translate(-img.Width() / 2.0, -img.Height() / 2.0);
    o.geom.Scale(s, s);
    o.geom.Translate(c.X, cy);
    o.filter = platform::Filter::Linear;
    o.colorScale = tileVary(h);
    f.dst.DrawImage(img, o);
  };
  if (f.hs < 20) {
    if (img.Valid())
      drawTexture(c.Y);
    else
      fillHexAt(f, h, 0, top);
    return;
  }
  const double e = elevationOf(t), elevPx = e * f.hs;
  const auto cs = f.l.Corners(h);
  bool wall = false;
  for (int i = 0; i < 6; ++i) {
    const hexmap::Hex n{h.Q + edgeDirs[size_t(i)].Q, h.R + edgeDirs[size_t(i)].R};
    const double ne = f.elevAt(n, 0);
    if (ne >= e) continue;
    const auto& a = cs[size_t(i)];
    const auto& b = cs[size_t((i + 1) % 6)];
    double nx = (a.X + b.X) / 2 - c.X, ny = (a.Y + b.Y) / 2 - c.Y;
    const double len = std::hypot(nx, ny);
    if (len > 0) nx /= len, ny /= len;
    const double k = 0.78 + 0.3 * (0.5 + 0.5 * (nx * sunDX + ny * sunDY));
    Color side = lighter(sideColor(t), k);
    side.a = 255;
    const double down = ne * f.hs;
    fill(f.dst,
         {{float(a.X), float(a.Y - elevPx)},
          {float(b.X), float(b.Y - elevPx)},
          {float(b.X), float(b.Y - down)},
          {float(a.X), float(a.Y - down)}},
         side);
    wall = true;
  }
  if (!img.Valid() || wall) fillHexAt(f, h, elevPx, top);
  if (img.Valid()) drawTexture(c.Y - elevPx);
  if (!f.lodSmall) {
    const hexmap::Point centre{c.X, c.Y};
    if (e == 0.2) {
      for (int i = 0; i < 6; ++i) {
        const hexmap::Hex n{h.Q + edgeDirs[size_t(i)].Q, h.R + edgeDirs[size_t(i)].R};
        const types::Terrain* nt = f.terrainAt(n);
        if (!nt || nt->Name == t || nt->Name == "Water" || elevationOf(nt->Name) != 0.2) continue;
        const Color cn = varyColor(TerrainColor(nt->Name), n);
        strokeInsetEdge(f, cs, centre, elevPx, i, 0.05, scaleAlpha(cn, 95), 0.15 * f.hs);
        strokeInsetEdge(f, cs, centre, elevPx, i, 0.16, scaleAlpha(cn, 42), 0.17 * f.hs);
      }
    }
    for (int i = 0; i < 6; ++i) {
      const hexmap::Hex n{h.Q + edgeDirs[size_t(i)].Q, h.R + edgeDirs[size_t(i)].R};
      if (f.elevAt(n, 0.2) <= e) continue;
      strokeInsetEdge(f, cs, centre, elevPx, i, 0.06, {0, 0, 0, 70}, 0.16 * f.hs);
      strokeInsetEdge(f, cs, centre, elevPx, i, 0.22, {0, 0, 0, 34}, 0.16 * f.hs);
    }
  }
  if (f.opts.showGrid) {
    // The grid outlines each hex's top face, where the player sees it.
    platform::Path p;
    for (int i = 0; i < 6; ++i) {
      const float x = float(cs[size_t(i)].X), y = float(cs[size_t(i)].Y - elevPx);
      i ? p.LineTo(x, y) : p.MoveTo(x, y);
    }
    p.Close();
    platform::StrokePath(f.dst, p, 1, {0, 0, 0, 40});
  }
  if (f.hs >= 34 && e >= 0.78) {
    bool higher = false, isolated = true;
    for (const auto& d : edgeDirs) {
      const double ne = f.elevAt({h.Q + d.Q, h.R + d.R}, 0.2);
      higher = higher || ne > e;
      isolated = isolated && ne == 0;
    }
    if (!higher) {
      if (t == "HighMountains" && (isolated || hashHex(h) % 3 == 0))
        drawPeak(f.dst, true, c.X, c.Y - elevPx, f.hs, 1.5 * f.hs);
      else if (t == "Mountains" && (isolated || hashHex(h) % 4 == 0))
        drawPeak(f.dst, false, c.X, c.Y - elevPx, f.hs, 0.95 * f.hs);
    }
  }
}

// A depth-sorted item standing on the ground.
struct Item {
  double y;
  int layer;
  uint32_t key;
  std::function<void()> fn;
};

void drawPicture(platform::Image& dst, const platform::Image& img, double cx, double baseY,
                 double targetH, platform::ColorScale scale = {}) {
  if (!img.Valid() || img.Height() == 0) return;
  const double k = targetH / img.Height();
  platform::DrawImageOptions o;
  o.geom.Translate(-img.Width() / 2.0, -img.Height());
  o.geom.Scale(k, k);
  o.geom.Translate(cx, baseY);
  o.filter = platform::Filter::Linear;
  o.colorScale = scale;
  dst.DrawImage(img, o);
}

void drawShadow(platform::Image& dst, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return;
  thread_local std::vector<Point> v(18);
  const double ox = cx - sunDX * rx * 0.7, oy = cy - sunDY * ry * 0.7;
  for (int i = 0; i < 18; ++i) {
    const double a = i * 2 * M_PI / 18;
    v[size_t(i)] = {float(ox + std::cos(a) * rx), float(oy + std::sin(a) * ry)};
  }
  platform::FillPolygon(dst, v, {0, 0, 0, 60});
}

void addVegetation(const Frame& f, hexmap::Hex h, const std::string& t, std::vector<Item>& items) {
  const auto c = f.l.ToPixel(h);
  const double lift = elevationOf(t) * (f.hs < 20 ? 0 : f.hs);
  const double cx = c.X, cy = c.Y - lift;
  const uint32_t m = hashHex(h);
  if (t == "Forest") {
    auto it = f.g.Trees.find(h);
    const int n = it == f.g.Trees.end() ? 0 : it->second;
    int count = n <= 0 ? 0 : n <= 3 ? 1 : n <= 7 ? 2 : n <= 11 ? 3 : 4;
    int forest = 0;
    for (const auto& d : edgeDirs) {
      const types::Terrain* nt = f.terrainAt({h.Q + d.Q, h.R + d.R});
      forest += nt && nt->Name == "Forest";
    }
    if (count > 0 && forest >= 4) ++count;
    if (count > 0 && forest <= 1) --count;
    count = std::min(count, f.hs < 20 ? 1 : f.lodSmall ? 2 : 4);
    platform::Image tree = f.sp.Object("tree3d");
    for (int i = 0; i < count; ++i) {
      const uint32_t s = m * 0x9e3779b1u + uint32_t(i) * 40503u;
      const double ox = (jitter(s) - 0.5) * 0.72, oy = (jitter(7 * s + 1) - 0.5) * 0.6;
      const double hf = 1.15 + 0.55 * jitter(13 * s + 2);
      const double sway = f.lodSmall ? 0 : 0.05 * std::sin(1.1 * f.g.AnimTime + (s % 628) / 100.0);
      const double x = cx + ox * f.hs, y = cy + oy * f.hs, th = hf * f.hs;
      items.push_back({y, 2, s, [&f, tree, x, y, th, sway] {
                         if (!tree.Valid() || tree.Height() == 0) return;
                         const double k = th / tree.Height();
                         platform::DrawImageOptions o;
                         o.geom.Translate(-tree.Width() / 2.0, -tree.Height());
                         o.geom.Scale(k, k);
                         o.geom.Rotate(sway);
                         o.geom.Translate(x, y);
                         o.filter = platform::Filter::Linear;
                         f.dst.DrawImage(tree, o);
                       }});
    }
  } else if (t == "Desert" && (m % 5 == 0 || m % 5 == 1)) {
    platform::Image cactus = f.sp.Object((m & 2) ? "cactus1" : "cactus2");
    const double x = cx, y = cy + 0.18 * f.hs, th = 0.9 * f.hs;
    items.push_back({y, 2, m, [&f, cactus, x, y, th] {
                       if (!cactus.Valid()) return;
                       drawShadow(f.dst, x, y, 0.45 * th / cactus.Height() * cactus.Width(),
                                  0.12 * th);
                       drawPicture(f.dst, cactus, x, y, th);
                     }});
  } else if (t == "Field" && f.hs >= 20) {
    const int rows = f.lodSmall ? 2 : 4, cols = f.lodSmall ? 3 : 6;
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
}

void addBuilding(const Frame& f, const protocol::Building& b, std::vector<Item>& items) {
  const auto fp = b.Footprint();
  double sx = 0, sy = 0;
  for (const auto& h : fp) {
    const auto p = f.l.ToPixel(h);
    sx += p.X, sy += p.Y;
  }
  const double cx = sx / fp.size();
  double cy = sy / fp.size();
  if (const auto* t = f.terrainAt(b.Hex)) cy -= elevationOf(t->Name) * f.hs;
  const bool big = fp.size() > 1;
  const double groundY = cy + (big ? 0.55 : 0.42) * f.hs;
  const double targetH = (big ? 4.2 : 1.9) * f.hs;
  const double anchorY = groundY + 0.14 * targetH;
  int colorIdx = -1;
  if (auto p = f.g.Players.find(b.OwnerID); p != f.g.Players.end()) colorIdx = p->second.Color;
  const Color oc = PlayerColor(colorIdx);
  items.push_back(
      {groundY, 1, hashStr(b.ID), [&f, b, cx, groundY, targetH, anchorY, oc, big] {
         const double ringR = (big ? 0.95 : 0.45) * f.hs;
         drawShadow(f.dst, cx, groundY, ringR * 1.3, ringR * 0.45);
         platform::Image img = f.sp.BuildingObject(b.Type.Name);
         if (!img.Valid()) {
           // Types without a picture: a small block in the owner's colour.
           const float w = float(0.8 * f.hs), hgt = float(0.7 * f.hs);
           platform::FillRect(f.dst, float(cx) - w / 2, float(groundY) - hgt, w, hgt,
                              {128, 116, 100, 255});
           platform::FillRect(f.dst, float(cx) - w / 2, float(groundY) - hgt, w, hgt * 0.25f, oc);
           return;
         }
         if (b.Done()) {
           if (!f.sp.drawLitSprite(f.dst, img, f.sp.NormalForBuilding(b.Type.Name), cx, anchorY,
                                   targetH))
             drawPicture(f.dst, img, cx, anchorY, targetH);
         } else {
           // A site: the finished picture as a faint ghost, the built part solid
           // from the ground up, and a scaffold around it.
           drawPicture(f.dst, img, cx, anchorY, targetH, {0.18f, 0.18f, 0.18f, 0.18f});
           const double frac = std::clamp(b.Construction / 100.0, 0.0, 1.0);
           const int revealH = std::max(b.Construction > 0 ? 1 : 0, int(img.Height() * frac));
           if (revealH > 0) {
             platform::Image part = img.SubImage({0, img.Height() - revealH, img.Width(), revealH});
             const double k = targetH / img.Height();
             platform::DrawImageOptions o;
             o.geom.Translate(-img.Width() / 2.0, -revealH);
             o.geom.Scale(k, k);
             o.geom.Translate(cx, anchorY);
             o.filter = platform::Filter::Linear;
             f.dst.DrawImage(part, o);
           }
           const float w = float(std::max(0.045 * targetH, 1.0));
           const double poleH = (0.45 + 0.5 * frac) * targetH, half = 0.34 * targetH;
           const Color wood{150, 110, 60, 255};
           for (double x : {cx - half, cx + half})
             platform::StrokeLine(f.dst, float(x), float(groundY), float(x), float(groundY - poleH),
                                  w, wood);
           for (double y = groundY - 0.3 * targetH; y > groundY - poleH; y -= 0.3 * targetH)
             platform::StrokeLine(f.dst, float(cx - half), float(y), float(cx + half), float(y), w,
                                  wood);
         }
         // The owner's flag on the roof line.
         const float fx = float(cx + (big ? 0.9 : 0.45) * f.hs),
                     fy = float(groundY - 0.9 * targetH);
         platform::StrokeLine(f.dst, fx, float(groundY - 0.3 * targetH), fx, fy,
                              float(std::max(1.0, 0.04 * f.hs)), {70, 60, 50, 255});
         fill(f.dst,
              {{fx, fy},
               {fx + float(0.3 * f.hs), fy + float(0.09 * f.hs)},
               {fx, fy + float(0.18 * f.hs)}},
              oc);
       }});
}

void addSettler(const Frame& f, const protocol::Settler& s, std::vector<Item>& items) {
  const state::FracHex p = f.g.SettlerPos(s);
  const uint32_t hh = hashStr(s.ID);
  const double ang = (hh & 0x3ff) / 1024.0 * 2 * M_PI,
               rad = 0.22 + ((hh >> 10) & 0xff) / 255.0 * 0.2;
  const double ox = std::cos(ang) * rad, oy = std::sin(ang) * rad * 0.62;
  double lift = 0.2;
  if (const auto* t = f.terrainAt(s.Hex)) lift = elevationOf(t->Name);
  const double size = f.l.Size;
  const double px = (sqrt3 * p.Q + sqrt3 / 2 * p.R) * size + f.l.OriginX + ox * size;
  const bool moving = f.g.Moving(s.ID);
  const double phase = 9 * f.g.AnimTime + (hashHex(s.Hex) % 628) / 100.0;
  const double bob = moving ? std::fabs(std::sin(phase)) * size * 0.12 : 0;
  const double baseY = 1.5 * p.R * size + f.l.OriginY - lift * size + oy * size + 0.32 * size;
  const double targetH = std::max(1.2 * size, 12.0);
  if (px < -100 || px > f.cam.ScreenW + 100 || baseY < -100 || baseY > f.cam.ScreenH + 200) return;
  int colorIdx = -1;
  if (auto pl = f.g.Players.find(s.OwnerID); pl != f.g.Players.end()) colorIdx = pl->second.Color;
  const Color oc = PlayerColor(colorIdx);
  items.push_back({baseY, 4, hh, [&f, s, px, baseY, bob, targetH, oc] {
                     drawShadow(f.dst, px, baseY, 0.2 * targetH, 0.07 * targetH);
                     platform::Image img = f.sp.SettlerFor(s.ID);
                     if (img.Valid()) {
                       drawPicture(f.dst, img, px, baseY - bob, targetH);
                     } else {
                       platform::FillCircle(f.dst, float(px), float(baseY - bob - 0.5 * targetH),
                                            float(0.2 * targetH), {220, 190, 150, 255});
                     }
                     // A small band in the owner's colour tells whose settler it is.
                     platform::FillCircle(f.dst, float(px), float(baseY - bob - targetH * 1.02),
                                          float(std::max(1.5, 0.06 * targetH)), oc);
                     if (!s.Carrying.Name.empty())
                       platform::FillRect(f.dst, float(px + 0.12 * targetH),
                                          float(baseY - bob - 0.55 * targetH),
                                          float(0.18 * targetH), float(0.14 * targetH),
                                          ResourceColor(s.Carrying.Name));
                   }});
}

}  // namespace

double elevationOf(std::string_view t) {
  if (t == "Water") return 0;
  if (t == "Hills") return 0.44;
  if (t == "Mountains") return 0.78;
  if (t == "HighMountains") return 1.2;
  return 0.2;
}

void DrawWorld(platform::Image& dst, const state::Game& g, const Camera& cam, Sprites& sp,
               const WorldOptions& opts) {
  Frame f{dst, g, cam, sp, cam.Layout(), cam.HexSize, cam.HexSize < 34 || opts.reducedDetail, opts};
  const double m = 64 + 2 * f.hs;
  auto visible = [&](const hexmap::Point& p) {
    return -m < p.X && p.X < cam.ScreenW + m && -m < p.Y && p.Y < cam.ScreenH + m;
  };
  // Tiles back to front, so that a raised hex covers the walls of the row behind it.
  thread_local std::vector<hexmap::Hex> order;
  thread_local size_t orderFor = size_t(-1);
  if (orderFor != g.Tiles.size() || order.size() != g.Tiles.size()) {
    order.clear();
    for (const auto& [h, t] : g.Tiles) order.push_back(h);
    std::sort(order.begin(), order.end(), [](const hexmap::Hex& a, const hexmap::Hex& b) {
      return a.R != b.R ? a.R < b.R : a.Q < b.Q;
    });
    orderFor = g.Tiles.size();
  }
  thread_local std::vector<Item> items;
  items.clear();
  for (const hexmap::Hex& h : order) {
    auto it = g.Tiles.find(h);
    if (it == g.Tiles.end()) continue;
    if (!visible(f.l.ToPixel(h))) continue;
    const std::string& t = it->second.Name;
    if (t == "Water")
      drawWater(f, h);
    else
      drawRaisedTile(f, h, t);
  }
  // Hexes under buildings carry no vegetation.
  thread_local std::vector<hexmap::Hex> covered;
  covered.clear();
  for (const auto& [id, b] : g.Buildings) {
    if (!visible(f.l.ToPixel(b.Hex))) continue;
    addBuilding(f, b, items);
    for (const auto& h : b.Footprint()) covered.push_back(h);
  }
  for (const hexmap::Hex& h : order) {
    if (!visible(f.l.ToPixel(h))) continue;
    if (std::find(covered.begin(), covered.end(), h) != covered.end()) continue;
    addVegetation(f, h, g.Tiles.at(h).Name, items);
  }
  for (const auto& [id, s] : g.Settlers) addSettler(f, s, items);
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.key < b.key;
  });
  for (const Item& i : items) i.fn();
}

}  // namespace render
