#include "client/render/figures.h"

#include <algorithm>
#include <cmath>

#include "client/render/goods_icons.h"
#include "client/render/hash.h"
#include "client/render/palette.h"
#include "platform/vector.h"

namespace render {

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

}  // namespace render
