/*
 * Draws animals and pack donkeys from ellipses, discs and strokes. The entry points take a
 * figure's interpolated position, find its walking direction from the game's movements, and derive
 * a gait angle from the animation time and a phase hashed from its id. They paint the shadow
 * first, then the parts from back to front. Nothing is stored between frames, so a pose follows
 * from the frame's state alone.
 */
#include "client/render/animals.h"

#include <algorithm>
#include <cmath>

#include "client/render/figures.h"
#include "client/render/hash.h"
#include "client/render/palette.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;

void line(platform::Image& dst, double x0, double y0, double x1, double y1, double w, Color c) {
  platform::StrokeLine(dst, float(x0), float(y0), float(x1), float(y1), float(w), c);
}

void disc(platform::Image& dst, double x, double y, double r, Color c) {
  fillDisc(dst, x, y, r, c);
}

// A per-figure phase in [0, 6.28), so that figures side by side do not step
// in time.
double phaseOf(const std::string& id) {
  // A hash of 1000 leaves 372 and gives a phase of 3.72; 628 hundredths are just under a full turn
  // of 2π.
  return (hashStr(id) % 628) / 100.0;
}

// −1 when a walk runs toward smaller screen x, else +1; 0 when standing.
double walkDir(const WorldFrame& f, const std::string& id) {
  auto it = f.g.Movements.find(id);
  if (it == f.g.Movements.end()) return 0;
  // Equal screen x counts as +1, because callers read 0 as standing still.
  return f.l.ToPixel(it->second.From).X > f.l.ToPixel(it->second.To).X ? -1 : 1;
}

}  // namespace

void drawLegs(platform::Image& dst, double cx, double baseY, double s, double hipH, double width,
              double gait, const std::array<double, 4>& xs, Color col) {
  for (size_t i = 0; i < xs.size(); ++i) {
    const double hx = cx + xs[i] * s, hy = baseY - hipH;
    double fx = hx, fy = baseY;
    if (gait != 0) {
      // Half a turn sets odd legs against even ones. At gait π/2 the even feet are 0.16 s to the
      // right of their hips, the odd ones 0.16 s to the left, and none is lifted.
      const double b = i % 2 ? gait + M_PI : gait;
      fx = hx + std::sin(b) * s * 0.16;
      // The clamp keeps a foot on the ground while cos is negative instead of pushing it below
      // baseY.
      fy = baseY - std::max(0.0, std::cos(b)) * s * 0.08;
    }
    line(dst, hx, hy, fx, fy, width, col);
  }
}

void drawDeer(platform::Image& dst, double cx, double baseY, double s, double dir, double gait) {
  const Color body{150, 104, 62, 255}, dark{104, 70, 40, 255};
  // Legs are painted before the body so that it covers their upper ends. Their offsets are
  // symmetric, so they need no dir; the head parts multiply their horizontal offsets by it to
  // mirror the figure.
  drawLegs(dst, cx, baseY, s, 0.35 * s, 0.12 * s, gait, {-0.45, -0.15, 0.15, 0.45}, dark);
  fillEllipse(dst, cx, baseY - 0.55 * s, 0.62 * s, 0.34 * s, body);
  const double hx = cx + 0.55 * dir * s, hy = baseY - 0.95 * s;
  line(dst, cx + 0.4 * dir * s, baseY - 0.7 * s, hx, hy, 0.22 * s, body);
  disc(dst, hx, hy, 0.2 * s, body);
  line(dst, hx, hy - 0.1 * s, hx - 0.12 * dir * s, hy - 0.4 * s, 0.06 * s, dark);
  line(dst, hx, hy - 0.1 * s, hx + 0.14 * dir * s, hy - 0.38 * s, 0.06 * s, dark);
}

void drawHare(platform::Image& dst, double cx, double baseY, double s, double dir) {
  // The hare's own scale makes it smaller than the other kinds at the same s. It takes no gait:
  // its two legs stay straight, and a walk shows in the bob already contained in baseY.
  const double k = 0.72 * s;
  const Color fur{176, 152, 124, 255};
  for (double dx : {-0.3, 0.25})
    line(dst, cx + dx * k, baseY - 0.22 * k, cx + dx * k, baseY, 0.13 * k, {120, 100, 80, 255});
  const double cy = baseY - 0.42 * k;
  fillEllipse(dst, cx, cy, 0.5 * k, 0.36 * k, fur);
  disc(dst, cx - 0.5 * dir * k, cy, 0.13 * k, {238, 238, 232, 255});
  const double hx = cx + 0.42 * dir * k, hy = baseY - 0.62 * k;
  disc(dst, hx, hy, 0.22 * k, fur);
  line(dst, hx - 0.02 * dir * k, hy - 0.12 * k, hx - 0.06 * dir * k, hy - 0.66 * k, 0.09 * k, fur);
  line(dst, hx + 0.1 * dir * k, hy - 0.12 * k, hx + 0.12 * dir * k, hy - 0.62 * k, 0.09 * k, fur);
}

void drawBoar(platform::Image& dst, double cx, double baseY, double s, double dir, double gait) {
  const Color hide{92, 76, 66, 255}, dark{56, 46, 40, 255};
  drawLegs(dst, cx, baseY, s, 0.26 * s, 0.14 * s, gait, {-0.42, -0.16, 0.16, 0.42}, dark);
  fillEllipse(dst, cx, baseY - 0.5 * s, 0.72 * s, 0.36 * s, hide);
  // Five bristles from −0.4 s to +0.4 s. They start at 0.78 s, just inside the body even at the
  // outer two, where its outline is about 0.80 s above the feet, so no gap shows.
  for (int i = 0; i < 5; ++i) {
    const double x = cx - 0.4 * s + 0.2 * i * s;
    line(dst, x, baseY - 0.78 * s, x, baseY - 0.95 * s, 0.05 * s, dark);
  }
  const double hx = cx + 0.6 * dir * s, hy = baseY - 0.52 * s;
  disc(dst, hx, hy, 0.27 * s, hide);
  const double sx = hx + 0.24 * dir * s;
  disc(dst, sx, hy + 0.06 * s, 0.12 * s, dark);
  line(dst, sx, hy + 0.04 * s, sx + 0.12 * dir * s, hy - 0.04 * s, 0.04 * s, {232, 230, 214, 255});
}

void drawAnimal(const WorldFrame& f, const protocol::Animal& a) {
  const double hs = f.hs, t = f.g.AnimTime, ph = phaseOf(a.ID);
  // The floor of 6 pixels takes over below a hex size of about 14.3.
  const double s = std::max(0.42 * hs, 6.0);
  const hexmap::Point p = interpPixel(f.l, f.g.AnimalPos(a));
  double x = p.X, y = p.Y - liftOf(f.g, a.Hex, hs);
  double dir = walkDir(f, a.ID), bob = 0, gait = 0;
  if (dir != 0) {
    // This is the same angle as the gait, so body and legs stay in step: the figure is highest
    // when the feet are furthest apart, twice in each gait cycle.
    bob = std::fabs(std::sin(ph + 9 * t)) * s * 0.18;
    gait = 9 * t + ph;
  } else {
    // An idle animal drifts on a slow closed curve about its hex and faces
    // the way the curve takes it from the centre.
    const double w = std::sin(0.8 * t + ph);
    dir = w < 0 ? -1 : 1;
    x += hs * w * 0.16;
    y += std::cos(0.6 * t + 1.7 * ph) * hs * 0.1;
  }
  const double baseY = y + 0.2 * s - bob;
  drawShadow(f.dst, x, baseY, 0.7 * s, 0.22 * s);
  // Any other kind, an empty one included, falls through to the deer.
  if (a.Kind == "boar")
    drawBoar(f.dst, x, baseY, s, dir, gait);
  else if (a.Kind == "hare")
    drawHare(f.dst, x, baseY, s, dir);
  else
    drawDeer(f.dst, x, baseY, s, dir, gait);
}

void drawDonkey(const WorldFrame& f, const protocol::Donkey& d) {
  const double S = f.l.Size;
  const Color body{156, 146, 134, 255}, dark{92, 84, 76, 255};
  const hexmap::Point p = interpPixel(f.l, f.g.DonkeyPos(d));
  const double x = p.X, y = p.Y - liftOf(f.g, d.Hex, S) + 0.3 * S;
  // A donkey walking to the left turns its head that way, like the animals;
  // standing, it faces right.
  const double walking = walkDir(f, d.ID), dir = walking < 0 ? -1 : 1;
  drawShadow(f.dst, x, y, 0.34 * S, 0.13 * S);
  const double gait = walking != 0 ? 9 * f.g.AnimTime + phaseOf(d.ID) : 0;
  drawLegs(f.dst, x, y, S, 0.18 * S, 0.06 * S, gait, {-0.18, -0.06, 0.06, 0.18}, dark);
  fillEllipse(f.dst, x, y - 0.32 * S, 0.34 * S, 0.2 * S, body);
  line(f.dst, x + 0.22 * dir * S, y - 0.34 * S, x + 0.4 * dir * S, y - 0.5 * S, 0.12 * S, body);
  fillEllipse(f.dst, x + 0.42 * dir * S, y - 0.52 * S, 0.1 * S, 0.12 * S, body);
  line(f.dst, x + 0.39 * dir * S, y - 0.6 * S, x + 0.37 * dir * S, y - 0.72 * S, 0.04 * S, dark);
  line(f.dst, x + 0.46 * dir * S, y - 0.6 * S, x + 0.48 * dir * S, y - 0.72 * S, 0.04 * S, dark);
  const size_t packs = std::min(d.Cargo.size(), kMaxDonkeyPacks);
  for (size_t i = 0; i < packs; ++i) {
    // Slots are fixed and fill from the left: the centres lie at −0.225 S, −0.075 S, 0.075 S and
    // 0.225 S, and the last term moves each by half a pack to its left edge. A short load is not
    // centred again.
    const float px = float(x + (double(i) - 1.5) * 0.15 * S - 0.06 * S), py = float(y - 0.6 * S);
    platform::FillRect(f.dst, px, py, float(0.12 * S), float(0.12 * S),
                       ResourceColor(d.Cargo[i].Name));
    platform::StrokeRect(f.dst, px, py, float(0.12 * S), float(0.12 * S), 1, dark);
  }
}

}  // namespace render
