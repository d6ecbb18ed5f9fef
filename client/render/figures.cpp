#include "client/render/figures.h"

#include <algorithm>
#include <cmath>

#include "client/render/goods_icons.h"
#include "client/render/ground_overlays.h"
#include "client/render/hash.h"
#include "client/render/palette.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;

// A construction site: the finished picture as a faint ghost, the built part
// solid from the ground up, and a scaffold around it.
void drawSite(const WorldFrame& f, const protocol::Building& b, const platform::Image& img,
              double cx, double groundY, double anchorY, double targetH) {
  drawPicture(f.dst, img, cx, anchorY, targetH, {0.18f, 0.18f, 0.18f, 0.18f});
  const double frac = std::clamp(b.Construction / 100.0, 0.0, 1.0);
  const int revealH = std::max(b.Construction > 0 ? 1 : 0, int(img.Height() * frac));
  if (revealH > 0) {
    const platform::Image part = img.SubImage({0, img.Height() - revealH, img.Width(), revealH});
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
    platform::StrokeLine(f.dst, float(x), float(groundY), float(x), float(groundY - poleH), w,
                         wood);
  for (double y = groundY - 0.3 * targetH; y > groundY - poleH; y -= 0.3 * targetH)
    platform::StrokeLine(f.dst, float(cx - half), float(y), float(cx + half), float(y), w, wood);
}

// A four-legged figure as a body and a head; returns the point it stands on.
hexmap::Point drawBeast(const WorldFrame& f, const state::FracHex& at, hexmap::Hex tile,
                        double down, double size, Color body) {
  const hexmap::Point p = interpPixel(f.l, at);
  const double y = p.Y - liftOf(f.g, tile, f.hs) + down * f.hs, s = size * f.hs;
  drawShadow(f.dst, p.X, y, 1.1 * s, 0.35 * s);
  fillEllipse(f.dst, p.X, y - 0.65 * s, s, 0.5 * s, body);
  fillEllipse(f.dst, p.X + 0.92 * s, y - 0.98 * s, 0.36 * s, 0.3 * s, darker(body, 0.87));
  return {p.X, y};
}

}  // namespace

hexmap::Point interpPixel(const hexmap::Layout& l, const state::FracHex& p) {
  return {(sqrt3 * p.Q + sqrt3 / 2 * p.R) * l.Size + l.OriginX, 1.5 * p.R * l.Size + l.OriginY};
}

void drawPicture(platform::Image& dst, const platform::Image& img, double cx, double baseY,
                 double targetH, platform::ColorScale scale) {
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

void drawBuilding(const WorldFrame& f, const protocol::Building& b) {
  if (b.Type == "Bridge") {
    drawBridgeBuilding(f, b);
    return;
  }
  const auto fp = b.Footprint();
  double sx = 0, sy = 0;
  for (const auto& h : fp) {
    const auto p = f.l.ToPixel(h);
    sx += p.X, sy += p.Y;
  }
  const double cx = sx / double(fp.size());
  const double cy = sy / double(fp.size()) - liftOf(f.g, b.Hex, f.hs);
  const bool big = fp.size() > 1;
  const double groundY = cy + (big ? 0.55 : 0.42) * f.hs;
  const double targetH = (big ? 4.2 : 1.9) * f.hs;
  const double anchorY = groundY + 0.14 * targetH;
  const Color oc = ownerColor(f.g, b.OwnerID);
  const double ringR = (big ? 0.95 : 0.45) * f.hs;
  drawShadow(f.dst, cx, groundY, ringR * 1.3, ringR * 0.45);
  const platform::Image img = f.sp.BuildingObject(b.Type.Name);
  if (!img.Valid()) {
    // Kinds without a picture: a small block in the owner's colour.
    const float w = float(0.8 * f.hs), hgt = float(0.7 * f.hs);
    platform::FillRect(f.dst, float(cx) - w / 2, float(groundY) - hgt, w, hgt,
                       {128, 116, 100, 255});
    platform::FillRect(f.dst, float(cx) - w / 2, float(groundY) - hgt, w, hgt * 0.25f, oc);
    return;
  }
  if (!b.Done())
    drawSite(f, b, img, cx, groundY, anchorY, targetH);
  else if (!f.sp.drawLitSprite(f.dst, img, f.sp.NormalForBuilding(b.Type.Name), cx, anchorY,
                               targetH))
    drawPicture(f.dst, img, cx, anchorY, targetH);
  // The owner's flag on the roof line.
  drawFlag(f.dst, oc, cx + (big ? 0.9 : 0.45) * f.hs, groundY - 0.9 * targetH + 0.45 * f.hs, f.hs);
}

void drawSettler(const WorldFrame& f, const protocol::Settler& s) {
  const hexmap::Point p = interpPixel(f.l, f.g.SettlerPos(s));
  // Each settler keeps its own spot on the hex, so a crowd does not stack.
  const uint32_t hh = hashStr(s.ID);
  const double ang = (hh & 0x3ff) / 1024.0 * 2 * M_PI,
               rad = 0.22 + ((hh >> 10) & 0xff) / 255.0 * 0.2;
  const double size = f.hs;
  const double px = p.X + std::cos(ang) * rad * size;
  const double phase = 9 * f.g.AnimTime + (hashHex(s.Hex) % 628) / 100.0;
  const double bob = f.g.Moving(s.ID) ? std::fabs(std::sin(phase)) * size * 0.12 : 0;
  const double baseY =
      p.Y - liftOf(f.g, s.Hex, size) + std::sin(ang) * rad * 0.62 * size + 0.32 * size;
  const double targetH = std::max(1.2 * size, 12.0);
  drawShadow(f.dst, px, baseY, 0.2 * targetH, 0.07 * targetH);
  const platform::Image img = f.sp.SettlerFor(s.ID);
  if (img.Valid())
    drawPicture(f.dst, img, px, baseY - bob, targetH);
  else
    platform::FillCircle(f.dst, float(px), float(baseY - bob - 0.5 * targetH), float(0.2 * targetH),
                         {220, 190, 150, 255});
  // A small band in the owner's colour tells whose settler it is.
  platform::FillCircle(f.dst, float(px), float(baseY - bob - targetH * 1.02),
                       float(std::max(1.5, 0.06 * targetH)), ownerColor(f.g, s.OwnerID));
  if (!s.Carrying.Name.empty())
    drawCarried(f.dst, px + 0.21 * targetH, baseY - bob - 0.48 * targetH, 0.2 * targetH,
                s.Carrying.Name);
}

void drawAnimal(const WorldFrame& f, const protocol::Animal& a) {
  drawBeast(f, f.g.AnimalPos(a), a.Hex, 0.1, 0.22, {150, 110, 75, 255});
}

void drawDonkey(const WorldFrame& f, const protocol::Donkey& d) {
  const hexmap::Point foot = drawBeast(f, f.g.DonkeyPos(d), d.Hex, 0.2, 0.26, {128, 122, 116, 255});
  const double s = 0.26 * f.hs;
  if (!d.Cargo.empty())
    platform::FillRect(f.dst, float(foot.X - 0.45 * s), float(foot.Y - 1.45 * s), float(0.9 * s),
                       float(0.45 * s), ResourceColor(d.Cargo.front().Name));
}

}  // namespace render
