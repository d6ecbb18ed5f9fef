/*
 * Each pose is computed afresh from the arguments, with angles in radians and y growing downward,
 * so a negative angle points above the hand. Shapes that take `s` are posed by a swing from 0 to 1
 * such as toolSwing yields, while the hammer, dust, chips and bubble derive their phase from the
 * clock `t`. Blows and debris share no state: drawHammerDust repeats the phase of drawHammer, and
 * drawWorkChips that of toolSwing, so each pair needs the same `t` and must be changed together.
 * Only the point list that curved shapes borrow from points() is kept between calls.
 */
#include "client/render/settler_tools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/render/hash.h"
#include "client/render/primitives.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;

constexpr Color kHandle{120, 80, 45, 255};
constexpr Color kIronHead{150, 150, 158, 255};
constexpr Color kBlade{180, 182, 188, 255};
constexpr Color kTeeth{90, 92, 96, 255};

// The work cycle: three blows and a rest.
constexpr double kCycle = 2.2;
// Where the swing is cut off in the fourth blow.
constexpr double kSwingEnd = 1.452;
// How long chips fly after a blow.
constexpr double kChipSeconds = 0.38;

void line(platform::Image& dst, double x0, double y0, double x1, double y1, double w, Color c) {
  platform::StrokeLine(dst, float(x0), float(y0), float(x1), float(y1), float(w), c);
}

void disc(platform::Image& dst, double x, double y, double r, Color c) {
  fillDisc(dst, x, y, r, c);
}

// fmod keeps the sign of x, so a negative remainder is shifted up by m: -0.5 with m = 2.2 gives
// 1.7.
double positiveMod(double x, double m) {
  const double r = std::fmod(x, m);
  return r < 0 ? r + m : r;
}

// An open line through the points, kept in one reused list.
void polyline(platform::Image& dst, const std::vector<platform::tess::Point>& pts, double w,
              Color c) {
  platform::Path p;
  // The list must hold at least one point, since the first is read unchecked.
  p.MoveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) p.LineTo(pts[i].x, pts[i].y);
  platform::StrokePath(dst, p, float(w), c);
}

// One list per thread: a second call resizes the same storage, so a caller must be done with its
// points before the next request. Old values survive the resize, so all n entries have to be
// written.
std::vector<platform::tess::Point>& points(size_t n) {
  thread_local std::vector<platform::tess::Point> pts;
  pts.resize(n);
  return pts;
}

}  // namespace

double toolSwing(double t) {
  const double tt = positiveMod(t, kCycle);
  // The peaks lie at 7·tt = π/2, 3π/2 and 5π/2, about 0.22, 0.67 and 1.12 s. The fourth rise is
  // cut at a height near 0.67, before its peak at 1.57 s.
  return tt > kSwingEnd ? 0 : std::fabs(std::sin(7 * tt));
}

void drawHammer(platform::Image& dst, double pivotX, double pivotY, double size, double t) {
  // Swings between -2.9, almost level to the left, and -1.3, just past upright. The dust counts
  // from the -1.3 end, where sin(8t) is 1.
  const double ang = std::sin(8 * t) * 0.8 - 2.1;
  const double ex = pivotX + std::cos(ang) * size, ey = pivotY + std::sin(ang) * size;
  const double hw = std::max(0.16 * size, 1.5);
  line(dst, pivotX, pivotY, ex, ey, hw, kHandle);
  const double nx = std::cos(ang + M_PI / 2) * 0.22 * size,
               ny = std::sin(ang + M_PI / 2) * 0.22 * size;
  line(dst, ex - nx, ey - ny, ex + nx, ey + ny, 1.8 * hw, kIronHead);
}

void drawHammerDust(platform::Image& dst, double x, double y, double size, double t,
                    uint32_t seed) {
  // Seconds since the last blow; the remainder is left negative before the
  // first one, which then shows no dust.
  const double p = 0.125 * std::fmod(8 * t - M_PI / 2, 2 * M_PI);
  // The factor 0.125 turns the phase back into seconds, so p runs up to 0.785 and dust fills the
  // first 0.3 of that. The first blow comes at π/16, about 0.2 s.
  if (p < 0 || p > 0.3) return;
  const double a = p / 0.3;
  const Color c = scaleAlpha({205, 198, 185, 255}, int((1 - a) * 120));
  for (uint32_t i = 0; i < 3; ++i) {
    const double v = jitter(seed + 61 * i);
    disc(dst, x + (0.3 + a) * (v - 0.5) * size * 0.8, y - a * size * 0.5 * v,
         std::max((0.6 + a) * 0.06 * size, 1.0), c);
  }
}

void drawAxeSwing(platform::Image& dst, double px, double py, double size, double s) {
  // From -1.5, nearly upright, at s = 0 to -0.55 at s = 1, leaning forward but still above level.
  const double ang = 0.95 * s - 1.5;
  const double ex = px + std::cos(ang) * size, ey = py + std::sin(ang) * size;
  const double hw = std::max(0.13 * size, 1.5);
  line(dst, px, py, ex, ey, hw, kHandle);
  const double nx = std::cos(ang + M_PI / 2) * 0.2 * size,
               ny = std::sin(ang + M_PI / 2) * 0.2 * size;
  line(dst, ex - nx, ey - ny, ex + nx, ey + ny, 1.8 * hw, {170, 172, 178, 255});
}

void drawPickaxeSwing(platform::Image& dst, double px, double py, double size, double s) {
  const double ang = 0.95 * s - 1.5;
  // As a unit vector its quarter turn is simply (-uy, ux), which places the two arms.
  const double ux = std::cos(ang), uy = std::sin(ang);
  const double ex = px + ux * size, ey = py + uy * size;
  const double w = std::max(0.12 * size, 1.5);
  line(dst, px, py, ex, ey, w, kHandle);
  // A bent pick: both arms meet a little beyond the end of the handle.
  const double nx = -uy * 0.3 * size, ny = ux * 0.3 * size;
  const double fx = ex + ux * 0.12 * size, fy = ey + uy * 0.12 * size;
  line(dst, ex - nx, ey - ny, fx, fy, w, kIronHead);
  line(dst, fx, fy, ex + nx, ey + ny, w, kIronHead);
}

void drawSickle(platform::Image& dst, double px, double py, double size, double s) {
  const double ang = 0.5 * s - 0.5;
  const double ex = px + std::cos(ang) * 0.45 * size, ey = py + std::sin(ang) * 0.45 * size;
  const double hw = std::max(0.12 * size, 1.5);
  line(dst, px, py, ex, ey, hw, kHandle);
  auto& pts = points(7);
  for (size_t i = 0; i < 7; ++i) {
    // Seven points 0.4 rad apart run from ang - 1.9 to ang + 0.5, so the blade curves round the
    // handle's end and turns with it.
    const double a = ang - 1.9 + double(i) * 2.4 / 6;
    pts[i] = {float(ex + std::cos(a) * 0.34 * size), float(ey + std::sin(a) * 0.34 * size)};
  }
  polyline(dst, pts, 0.7 * hw, kBlade);
}

void drawSawMotion(platform::Image& dst, double px, double py, double size, double s) {
  // A quarter of the size either way; grip, blade and teeth all take it in through x0 and x1, so
  // they slide as one.
  const double off = (s - 0.5) * size * 0.5;
  const double x0 = px - 0.1 * size + off;
  platform::FillRect(dst, float(x0 - 0.12 * size), float(py - 0.07 * size), float(0.2 * size),
                     float(0.18 * size), kHandle);
  const double x1 = px + 0.7 * size + off, y1 = py - 0.6 * size;
  line(dst, x0, py, x1, y1, 0.15 * size, kBlade);
  for (int i = 0; i < 4; ++i) {
    const double tx = x0 + (x1 - x0) * 0.25 * i, ty = py + (y1 - py) * 0.25 * i;
    line(dst, tx, ty, tx + 0.06 * size, ty + 0.07 * size, 1, kTeeth);
  }
}

void drawSawdust(platform::Image& dst, double x, double y, double size, double t, uint32_t seed) {
  for (uint32_t i = 0; i < 4; ++i) {
    const double ja = jitter(seed + 97 * i), jb = jitter(seed + 131 * i);
    // A fall lasts about 1.1 s. The jump back to the top goes unseen because alpha has reached 0
    // by then.
    const double cyc = positiveMod(0.9 * t + 0.27 * i + ja, 1);
    disc(dst, x + (jb - 0.5) * size * 0.5, y + cyc * size * 0.7, std::max(0.035 * size, 1.0),
         scaleAlpha({212, 188, 140, 255}, int((1 - cyc) * 160)));
  }
}

void drawWorkChips(platform::Image& dst, double x, double y, double size, double t, Color col,
                   uint32_t seed) {
  const double tt = positiveMod(t, kCycle);
  for (uint32_t k = 0; k < 3; ++k) {
    // Blow k falls on a peak of toolSwing. Blows are 0.45 s apart, longer than kChipSeconds, so
    // bursts don't overlap, and the last ends at 1.50 s, before the cycle wraps.
    const double dt = tt - (k * M_PI + M_PI / 2) / 7;
    if (dt < 0 || dt > kChipSeconds) continue;
    const Color c = scaleAlpha(col, int((1 - dt / kChipSeconds) * 210));
    for (uint32_t i = 0; i < 3; ++i) {
      const double v = jitter(17 * k + 131 * i + seed);
      // Negative offsets are upward: with v = 0.5 a chip peaks 0.4 of the size above y after 0.24
      // s.
      disc(dst, x + (v - 0.5) * 2.6 * size * dt * 2,
           y + (3.6 * dt * dt - (1.2 * v + 1.1) * dt) * size * 2,
           std::max((0.7 + 0.6 * v) * 0.1 * size, 1.6), c);
    }
  }
}

void drawBow(platform::Image& dst, double px, double py, double size, double s) {
  const double w = std::max(0.09 * size, 1.5), rr = 0.5 * size;
  auto& pts = points(9);
  for (size_t i = 0; i < 9; ++i) {
    const double a = double(i) * M_PI / 8 - M_PI / 2;
    pts[i] = {float(px + std::cos(a) * rr), float(py + std::sin(a) * rr)};
  }
  polyline(dst, pts, w, kHandle);
  const double pull = (1 - s) * rr * 0.55;
  const Color str{225, 222, 210, 255};
  line(dst, px, py - rr, px - pull, py, 1.4, str);
  line(dst, px - pull, py, px, py + rr, 1.4, str);
  // The tail stays on the string while the tip runs ahead: with rr = 10 the arrow spans px - 5.5
  // to px + 1.5 at s = 0, and px to px + 23 at s = 1.
  const double tipX = px - pull + s * rr * 1.6 + 0.7 * rr;
  line(dst, px - pull, py, tipX, py, 0.7 * w, {90, 60, 40, 255});
  line(dst, tipX, py, tipX - 0.22 * rr, py - 0.16 * rr, 1.4, kHandle);
  line(dst, tipX, py, tipX - 0.22 * rr, py + 0.16 * rr, 1.4, kHandle);
}

void drawFishingRodSwing(platform::Image& dst, double px, double py, double size, double s,
                         int dir) {
  const double handX = px + dir * size * 0.18;
  const double tipX = px + dir * size * 0.85, tipY = py - 0.55 * size;
  line(dst, handX, py, tipX, tipY, std::max(0.08 * size, 1.2), {120, 84, 48, 255});
  // Hand and rod tip stay still; the swing only lengthens the line.
  const double floatY = py + 0.5 * size + s * size * 0.14;
  line(dst, tipX, tipY, tipX, floatY, 1.2, {60, 60, 60, 220});
  disc(dst, tipX, floatY, 0.09 * size, {220, 70, 60, 255});
  disc(dst, tipX, floatY - 0.04 * size, 0.05 * size, {245, 245, 245, 255});
}

void drawWaitingGesture(platform::Image& dst, double px, double baseY, double targetH, double t) {
  const double y = baseY - 1.18 * targetH - std::fabs(std::sin(2 * t)) * targetH * 0.04;
  const double r = 0.2 * targetH;
  disc(dst, px, y, r, {255, 255, 255, 235});
  platform::StrokeCircle(dst, float(px), float(y), float(r), 1.5f, {120, 90, 60, 255});
  // At t = 0.6 the phase is 1.2, which picks the middle dot; a full round takes 1.5 s.
  const int lit = int(positiveMod(2 * t, 3));
  for (int i = 0; i < 3; ++i) {
    const uint8_t g = i == lit ? 60 : 90;
    disc(dst, px + (i - 1) * r * 0.5, y, 0.17 * r, {g, g, uint8_t(g + 5), 255});
  }
}

}  // namespace render
