#include "client/render/figures.h"

#include <algorithm>
#include <cmath>

#include "client/render/decorations.h"
#include "client/render/goods_icons.h"
#include "client/render/hash.h"
#include "client/render/palette.h"
#include "client/render/settler_tools.h"
#include "client/render/water.h"
#include "client/state/buildings.h"
#include "platform/vector.h"

namespace render {

hexmap::Point interpPixel(const hexmap::Layout& l, const state::FracHex& p) {
  return l.ToPixel(p.Q, p.R);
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

hexmap::Point settlerOffset(const std::string& id) {
  const uint32_t h = hashStr(id);
  const double angle = (h & 0x3ff) / 1024.0 * 2 * M_PI;
  const double radius = 0.22 + ((h >> 10) & 0xff) / 255.0 * 0.2;
  return {std::cos(angle) * radius, std::sin(angle) * radius * 0.62};
}

namespace {

// The tool a standing settler works with, in the hand at (hx, hy). Workers of
// most kinds work away from their workplace; the sawyer saws inside as well.
void drawWork(const WorldFrame& f, const protocol::Settler& s, double px, double baseY,
              double targetH, double t, bool starved) {
  const uint32_t seed = hashStr(s.ID);
  if (s.Role == protocol::RoleBuilder) {
    drawHammer(f.dst, px + 0.26 * targetH, baseY - 0.45 * targetH, 0.34 * targetH, t);
    drawHammerDust(f.dst, px + 0.45 * targetH, baseY - 0.2 * targetH, 0.4 * targetH, t, seed);
    return;
  }
  if (s.Role != protocol::RoleWorker) return;
  if (starved) {
    drawWaitingGesture(f.dst, px, baseY, targetH, t);
    return;
  }
  const protocol::Building* b = state::Workplace(f.g, s);
  if (!b) return;
  const bool out = s.Hex != b->Hex;
  const double hy = baseY - 0.3 * targetH, hx = px + 0.22 * targetH;
  const double sw = toolSwing(t);
  const types::BuildingType& type = b->Type;
  if (type == "Sawmill") {
    drawSawMotion(f.dst, hx - 0.05 * targetH, hy, 0.55 * targetH, sw);
    if (sw > 0)
      drawSawdust(f.dst, hx + 0.1 * targetH, hy + 0.15 * targetH, 0.45 * targetH, t, seed);
  }
  if (!out) return;
  if (type == "Farm") {
    drawSickle(f.dst, hx, hy, 0.55 * targetH, sw);
    drawWorkChips(f.dst, hx + 0.25 * targetH, hy + 0.2 * targetH, 0.4 * targetH, t,
                  {214, 178, 70, 255}, seed);
  } else if (type == "Fisher") {
    drawFishingRodSwing(f.dst, px, hy, 0.6 * targetH, sw, waterSide(f.g, s.Hex, f.l));
  } else if (type == "Forester") {
    drawSapling(f.dst, hx, hy + 0.05 * targetH, 0.45 * targetH);
  } else if (type == "Stonemason") {
    drawPickaxeSwing(f.dst, hx, hy, 0.55 * targetH, sw);
    drawWorkChips(f.dst, hx + 0.35 * targetH, hy + 0.15 * targetH, 0.5 * targetH, t,
                  {168, 168, 174, 255}, seed);
  } else if (type == "HuntingLodge") {
    drawBow(f.dst, hx, hy, 0.6 * targetH, sw);
  } else if (type == "LumberjackHut") {
    drawAxeSwing(f.dst, hx, hy, 0.55 * targetH, sw);
    drawWorkChips(f.dst, hx + 0.35 * targetH, hy + 0.15 * targetH, 0.5 * targetH, t,
                  {158, 116, 62, 255}, seed);
  }
}

}  // namespace

void drawSettler(const WorldFrame& f, const protocol::Settler& s) {
  const state::Game& g = f.g;
  const double size = f.l.Size;
  const hexmap::Point p = interpPixel(f.l, g.SettlerPos(s));
  const hexmap::Point off = settlerOffset(s.ID);
  const double idPhase = (hashStr(s.ID) % 628) / 100.0;
  const bool moving = g.Moving(s.ID);
  const bool starved = state::WorkerStarved(g, s);
  double px = p.X + off.X * size;
  // A builder steps to and fro beside his site, and a worker without input
  // paces in front of his workplace.
  if (!moving && s.Role == protocol::RoleBuilder)
    px += std::sin(5 * g.AnimTime + idPhase) * size * 0.13;
  else if (starved)
    px += std::sin(4 * g.AnimTime + idPhase) * size * 0.1;
  const double baseY = p.Y - liftOf(g, s.Hex, size) + off.Y * size + 0.32 * size;
  const double targetH = std::max(1.2 * size, 12.0);
  const double phase = 9 * g.AnimTime + (hashHex(s.Hex) % 628) / 100.0;
  const double bob = moving ? std::fabs(std::sin(phase)) * size * 0.12 : 0;
  bool faceLeft = false;
  if (moving) {
    const state::Movement& m = g.Movements.at(s.ID);
    faceLeft = f.l.ToPixel(m.From).X > f.l.ToPixel(m.To).X;
  }

  drawShadow(f.dst, px, baseY, 0.3 * size, 0.12 * size);
  const platform::Color c = ownerColor(g, s.OwnerID);
  strokeRing(f.dst, px, baseY, 0.32 * size, 2, {c.r, c.g, c.b, 235});

  const platform::Image img = f.sp.SettlerFor(s.ID);
  if (img.Valid() && img.Height() > 0) {
    // The figures are drawn standing on the bottom edge of their picture, so
    // that edge goes on the feet line, in the middle of the owner ring.
    const double k = targetH / img.Height();
    platform::DrawImageOptions o;
    o.geom.Translate(-img.Width() / 2.0, -img.Height());
    o.geom.Scale(faceLeft ? -k : k, k);
    if (moving) o.geom.Rotate(std::sin(phase) * 0.085);
    o.geom.Translate(px, baseY - bob);
    o.filter = platform::Filter::Linear;
    f.dst.DrawImage(img, o);
  } else {
    platform::FillCircle(f.dst, float(px), float(baseY - 0.4 * targetH), float(0.3 * targetH), c);
  }

  const double t = g.AnimTime + (hashHex(s.Hex) % 100) / 30.0;
  if (!moving) drawWork(f, s, px, baseY, targetH, t, starved);
  // Held at chest height, bobbing with the walk.
  if (!s.Carrying.Name.empty())
    drawCarried(f.dst, px, baseY - 0.42 * targetH - bob, 0.42 * targetH, s.Carrying.Name);
}

namespace {

// A dot a little above the feet, so that it sits on the spot the figure's
// ring would mark; at least a pixel and a half across, or it would flicker in
// and out of the pixel grid as the figure walks.
void drawMark(const WorldFrame& f, hexmap::Point p, double r, platform::Color c) {
  fillDisc(f.dst, p.X, p.Y + 0.15 * f.hs, std::max(r * f.hs, 1.5), c);
}

}  // namespace

void drawSettlerMark(const WorldFrame& f, const protocol::Settler& s) {
  const hexmap::Point p = interpPixel(f.l, f.g.SettlerPos(s));
  const hexmap::Point off = settlerOffset(s.ID);
  drawMark(f, {p.X + off.X * f.hs, p.Y + off.Y * f.hs}, 0.2, ownerColor(f.g, s.OwnerID));
}

void drawAnimalMark(const WorldFrame& f, const protocol::Animal& a) {
  drawMark(f, interpPixel(f.l, f.g.AnimalPos(a)), 0.22, {120, 84, 50, 255});
}

void drawDonkeyMark(const WorldFrame& f, const protocol::Donkey& d) {
  drawMark(f, interpPixel(f.l, f.g.DonkeyPos(d)), 0.24, ownerColor(f.g, d.OwnerID));
}

}  // namespace render
