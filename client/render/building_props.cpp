/*
 * Draws the moving and standing details of buildings by matching the type's name and placing
 * shapes at fractions of the hex size or picture height. The two entry points for finished
 * buildings pick the shapes; a type they don't match draws nothing. Motion is computed from the
 * clock passed in, so no animation state is kept between frames. Y grows downward, hence heights
 * are subtracted from the ground line, and later shapes cover earlier ones. Polygons share one
 * point list per thread, which must be filled and drawn before it is requested again.
 */
#include "client/render/building_props.h"

#include <cmath>
#include <vector>

#include "client/render/decorations.h"
#include "client/render/hash.h"
#include "client/render/primitives.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;

constexpr Color kTimber{110, 80, 50, 255};
constexpr Color kSail{235, 235, 228, 255};
constexpr Color kWheel{96, 64, 38, 255};
constexpr Color kWheelHub{70, 46, 28, 255};
constexpr Color kPretzel{156, 100, 44, 255};
constexpr Color kSalt{245, 245, 245, 255};
constexpr Color kHandle{120, 80, 45, 255};
constexpr Color kSheepDark{70, 62, 58, 255};
constexpr Color kCrate{170, 130, 80, 255};
constexpr Color kCrateEdge{110, 80, 45, 255};

void line(platform::Image& dst, double x0, double y0, double x1, double y1, double w, Color c) {
  platform::StrokeLine(dst, float(x0), float(y0), float(x1), float(y1), float(w), c);
}

void disc(platform::Image& dst, double x, double y, double r, Color c) {
  fillDisc(dst, x, y, r, c);
}

void rect(platform::Image& dst, double x, double y, double w, double h, Color c) {
  platform::FillRect(dst, float(x), float(y), float(w), float(h), c);
}

void outlinedRect(platform::Image& dst, double x, double y, double w, double h, Color fill,
                  Color edge) {
  rect(dst, x, y, w, h, fill);
  platform::StrokeRect(dst, float(x), float(y), float(w), float(h), 1.2f, edge);
}

// Polygons of a few points go through one reused list, so drawing them
// allocates nothing once the list has grown.
std::vector<platform::tess::Point>& points(size_t n) {
  // Resizing keeps the capacity but also the old coordinates, so a caller must write all n points.
  // The next call on the same thread reuses this very list, which makes a reference held across
  // calls unsafe to rely on.
  thread_local std::vector<platform::tess::Point> pts;
  pts.resize(n);
  return pts;
}

void triangle(platform::Image& dst, double x0, double y0, double x1, double y1, double x2,
              double y2, Color c) {
  auto& p = points(3);
  p[0] = {float(x0), float(y0)};
  p[1] = {float(x1), float(y1)};
  p[2] = {float(x2), float(y2)};
  fillPoly(dst, p, c);
}

void drawCrates(platform::Image& dst, double cx, double groundY, double hs) {
  struct Crate {
    double dx, dy, size;
  };
  // dx places a crate's middle and dy its bottom edge. The third stands on the second, whose top
  // is at 0.06 - 0.24 = -0.18, exactly the third's dy. At hs 50 the first is 13 pixels wide, from
  // cx - 31.5.
  for (const Crate& c : {Crate{-0.5, 0.02, 0.26}, {-0.28, 0.06, 0.24}, {-0.42, -0.18, 0.22}}) {
    const double m = c.size * hs;
    outlinedRect(dst, cx + c.dx * hs - 0.5 * m, groundY + c.dy * hs - m, m, m, kCrate, kCrateEdge);
  }
}

}  // namespace

// One water neighbour is enough to choose the wheel. drawBuilding asks the same question when it
// picks the windmill picture, so sails and picture agree.
bool millUsesWind(const WorldFrame& f, hexmap::Hex h) {
  for (int i = 0; i < 6; ++i)
    if (f.isWater(acrossEdge(h, i))) return false;
  return true;
}

void drawBuildingProps(const WorldFrame& f, double cx, double baseY, std::string_view type) {
  const double s = f.hs;
  if (type == "Forester") {
    drawSapling(f.dst, cx - 0.55 * s, baseY, 0.34 * s);
    drawSapling(f.dst, cx - 0.25 * s, baseY - 0.04 * s, 0.34 * s);
    drawSapling(f.dst, cx + 0.05 * s, baseY, 0.34 * s);
  } else if (type == "LumberjackHut") {
    drawAxe(f.dst, cx - 0.5 * s, baseY - 0.05 * s, 0.5 * s);
    drawSaw(f.dst, cx + 0.2 * s, baseY, 0.55 * s);
  } else if (type == "Sawmill") {
    drawLogs(f.dst, cx - 0.85 * s, baseY, s);
    drawSaw(f.dst, cx + 0.35 * s, baseY - 0.05 * s, 0.8 * s);
  }
}

// Offsets in targetH follow features of the picture, such as the sail hub, while those in hs place
// things by hex size. With targetH 95 the hub sits 74.1 pixels above the ground. An idle building
// keeps its props, but its mill stands still and its smoke stops.
void drawBuildingActivity(const WorldFrame& f, const protocol::Building& b, double cx,
                          double groundY, double targetH, bool working) {
  const double hs = f.hs, t = f.g.AnimTime;
  const std::string_view type = b.Type.Name;
  if (type == "Mill") {
    if (millUsesWind(f, b.Hex))
      drawWindmillSails(f.dst, cx + 0.02 * hs, groundY - 0.78 * targetH, 0.55 * hs, t, working);
    else
      drawMillWheel(f.dst, cx + 0.2 * hs, groundY - 0.9 * hs, 0.22 * hs, t, working);
  } else if (type == "Bakery") {
    drawPretzel(f.dst, cx + 0.46 * hs, groundY - 0.5 * hs, 0.3 * hs);
    if (working) drawSmoke(f.dst, cx - 0.05 * hs, groundY - 0.92 * targetH, 0.34 * hs, t, b.ID);
  } else if (type == "Fisher") {
    drawFishingRod(f.dst, cx + 0.42 * hs, groundY - 0.5 * hs, 0.55 * hs);
  } else if (type == "Butcher") {
    drawSmoker(f.dst, cx - 0.55 * hs, groundY, 0.5 * hs, working, t, b.ID);
    drawSlaughterBench(f.dst, cx + 0.5 * hs, groundY + 0.05 * hs, 0.5 * hs);
  } else if (type == "AnimalFarm") {
    drawSheep(f.dst, cx - 0.5 * hs, groundY - 0.02 * hs, 0.3 * hs);
    drawSheep(f.dst, cx - 0.25 * hs, groundY + 0.06 * hs, 0.26 * hs);
  } else if (type == "TradingPost") {
    drawCrates(f.dst, cx, groundY, hs);
  }
}

void drawStar(platform::Image& dst, double cx, double cy, double r, Color c) {
  auto& p = points(10);
  for (size_t i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart alternate between r and 0.42 r. The start at -90 degrees puts
    // the first tip straight up, at (cx, cy - r).
    const double a = double(i) * M_PI / 5 - M_PI / 2, rr = i % 2 ? 0.42 * r : r;
    p[i] = {float(cx + std::cos(a) * rr), float(cy + std::sin(a) * rr)};
  }
  fillPoly(dst, p, c);
}

void drawWindmillSails(platform::Image& dst, double x, double y, double r, double t,
                       bool spinning) {
  // At 2.4 radians per second a turn takes about 2.6 s. The angle comes straight from the clock,
  // so stopping snaps the sails to a fixed tilt of 0.4 instead of freezing them where they were.
  const double ang0 = spinning ? 2.4 * t : 0.4;
  for (int i = 0; i < 4; ++i) {
    const double a = i * M_PI / 2 + ang0;
    const double ex = x + std::cos(a) * r, ey = y + std::sin(a) * r;
    line(dst, x, y, ex, ey, 0.16 * r, kTimber);
    // The cloth is a triangle from hub to tip and then 0.22 r sideways, at a right angle to the
    // arm and toward the turning direction.
    triangle(dst, x, y, ex, ey, ex + std::cos(a + M_PI / 2) * 0.22 * r,
             ey + std::sin(a + M_PI / 2) * 0.22 * r, kSail);
  }
  // Drawn last, to cover the place where the four arms meet.
  disc(dst, x, y, 0.12 * r, kTimber);
}

void drawMillWheel(platform::Image& dst, double x, double y, double r, double t, bool spinning) {
  platform::StrokeCircle(dst, float(x), float(y), float(r), float(0.22 * r), kWheel);
  const double turn = spinning ? 3.2 * t : 0;
  for (int i = 0; i < 6; ++i) {
    const double a = i * M_PI / 3 + turn;
    line(dst, x, y, x + std::cos(a) * r, y + std::sin(a) * r, 0.16 * r, kWheel);
  }
  disc(dst, x, y, 0.18 * r, kWheelHub);
}

void drawSmoke(platform::Image& dst, double x, double baseY, double size, double t,
               std::string_view id) {
  // The remainder gives a phase from 0 to 0.99 that stays the same for an id, so neighbouring
  // chimneys need not puff in step.
  const double ph0 = (hashStr(id) % 100) / 100.0;
  for (int i = 0; i < 3; ++i) {
    // The puffs are a third of a cycle apart. With t = 1 and a phase of 0.2 they stand at 0.65,
    // 0.98 and 0.32, the last wrapped from 1.32.
    const double p = std::fmod(0.45 * t + ph0 + i / 3.0, 1.0);
    // fmod keeps the sign of its input, so a negative clock would give a negative share; -0.3
    // becomes 0.7. This keeps the alpha below within 0 to 150.
    const double q = p < 0 ? p + 1 : p;
    disc(dst, x + std::sin(2 * i + 6 * q) * size * 0.2, baseY - q * size * 1.8,
         (0.16 + 0.22 * q) * size, {225, 225, 230, uint8_t(150 * (1 - q))});
  }
}

void drawPretzel(platform::Image& dst, double x, double y, double size) {
  const float w = float(0.26 * size);
  // The centres are 0.6 size apart and the radii add up to 0.68, so the two loops cross in the
  // middle.
  platform::StrokeCircle(dst, float(x - 0.3 * size), float(y), float(0.34 * size), w, kPretzel);
  platform::StrokeCircle(dst, float(x + 0.3 * size), float(y), float(0.34 * size), w, kPretzel);
  line(dst, x - 0.25 * size, y + 0.28 * size, x + 0.25 * size, y + 0.28 * size, w, kPretzel);
  disc(dst, x - 0.1 * size, y - 0.18 * size, 0.06 * size, kSalt);
  disc(dst, x + 0.16 * size, y - 0.1 * size, 0.06 * size, kSalt);
}

void drawSmoker(platform::Image& dst, double x, double baseY, double size, bool working, double t,
                std::string_view id) {
  const double bw = 0.6 * size;
  const Color dark{96, 52, 40, 255};
  outlinedRect(dst, x - 0.5 * bw, baseY - bw, bw, bw, {150, 84, 62, 255}, dark);
  rect(dst, x - 0.12 * size, baseY - 0.22 * size, 0.24 * size, 0.16 * size, {60, 40, 32, 255});
  const double chx = x + 0.08 * size;
  // The chimney is 0.36 size tall but starts 0.34 above the body, so it sinks 0.02 into it and
  // leaves no gap. The smoke starts at the middle of its top edge, half of 0.18 to the right of
  // chx.
  rect(dst, chx, baseY - bw - 0.34 * size, 0.18 * size, 0.36 * size, dark);
  if (working) drawSmoke(dst, chx + 0.09 * size, baseY - bw - 0.34 * size, 0.3 * size, t, id);
}

void drawSlaughterBench(platform::Image& dst, double x, double baseY, double size) {
  // ty is the top of the table. The legs run from its underside to baseY, and the meat and the
  // cleaver are placed from ty so that they move with it.
  const double tw = 0.62 * size, th = 0.12 * size, ty = baseY - 0.36 * size;
  rect(dst, x - 0.5 * tw, ty, tw, th, {150, 110, 70, 255});
  for (double dx : {-0.24, 0.24})
    line(dst, x + dx * size, ty + th, x + dx * size, baseY, 0.08 * size, {105, 75, 46, 255});
  fillEllipse(dst, x - 0.08 * size, ty - 0.02 * size, 0.16 * size, 0.08 * size, {176, 74, 74, 255});
  drawCleaver(dst, x + 0.22 * size, ty - 0.02 * size, 0.36 * size);
}

void drawCleaver(platform::Image& dst, double x, double baseY, double size) {
  line(dst, x, baseY, x + 0.18 * size, baseY - 0.4 * size, 0.14 * size, {110, 75, 45, 255});
  outlinedRect(dst, x + 0.1 * size, baseY - 0.95 * size, 0.5 * size, 0.42 * size,
               {200, 203, 210, 255}, {150, 152, 158, 255});
}

void drawSheep(platform::Image& dst, double x, double baseY, double size) {
  // The order matters: the shadow lies under everything, and the body hides the upper ends of the
  // legs.
  drawShadow(dst, x, baseY, 0.6 * size, 0.18 * size);
  for (double dx : {-0.3, 0.3})
    line(dst, x + dx * size, baseY - 0.28 * size, x + dx * size, baseY, 0.1 * size, kSheepDark);
  fillEllipse(dst, x, baseY - 0.45 * size, 0.55 * size, 0.34 * size, {235, 235, 230, 255});
  disc(dst, x + 0.5 * size, baseY - 0.55 * size, 0.2 * size, kSheepDark);
}

void drawFishingRod(platform::Image& dst, double x, double baseY, double size) {
  const double tipX = x + 0.5 * size, tipY = baseY - size, hookY = baseY - 0.45 * size;
  const Color fish{120, 170, 190, 255};
  line(dst, x, baseY, tipX, tipY, 0.08 * size, {120, 84, 48, 255});
  line(dst, tipX, tipY, tipX, hookY, 0.03 * size, {60, 60, 60, 220});
  fillEllipse(dst, tipX, hookY, 0.16 * size, 0.1 * size, fish);
  // The tail's point lies 0.14 size from the fish's centre, inside the body's half width of 0.16,
  // so the two join.
  triangle(dst, tipX - 0.14 * size, hookY, tipX - 0.24 * size, hookY - 0.08 * size,
           tipX - 0.24 * size, hookY + 0.08 * size, fish);
}

void drawLogs(platform::Image& dst, double x, double baseY, double size) {
  auto end = [&](double lx, double ly) {
    disc(dst, lx, ly, 0.12 * size, {150, 105, 60, 255});
    platform::StrokeCircle(dst, float(lx), float(ly), float(0.12 * size), 1.2f, {110, 75, 42, 255});
  };
  // x is the centre of the first log, not of the pile. Logs are 0.24 size thick but 0.22 apart, so
  // they overlap slightly; the upper row is shifted by half a step to sit in the hollows.
  for (int i = 0; i < 3; ++i) end(x + i * 0.22 * size, baseY - 0.12 * size);
  for (int i = 0; i < 2; ++i) end(x + 0.11 * size + i * 0.22 * size, baseY - 0.3 * size);
}

void drawAxe(platform::Image& dst, double x, double baseY, double size) {
  const double topX = x + 0.18 * size, topY = baseY - size;
  line(dst, x, baseY, topX, topY, 0.12 * size, kHandle);
  // The blade's four corners start at the handle's top and go round its outline, returning to the
  // handle 0.18 size lower.
  auto& p = points(4);
  p[0] = {float(topX), float(topY)};
  p[1] = {float(topX + 0.34 * size), float(topY - 0.04 * size)};
  p[2] = {float(topX + 0.3 * size), float(topY + 0.26 * size)};
  p[3] = {float(topX), float(topY + 0.18 * size)};
  fillPoly(dst, p, {170, 172, 178, 255});
}

void drawSaw(platform::Image& dst, double x, double baseY, double size) {
  const double x0 = x, y0 = baseY - 0.1 * size, x1 = x + 0.8 * size, y1 = baseY - 0.7 * size;
  line(dst, x0, y0, x1, y1, 0.16 * size, {180, 182, 188, 255});
  rect(dst, x - 0.12 * size, y0 - 0.06 * size, 0.2 * size, 0.16 * size, kHandle);
  for (int i = 0; i < 4; ++i) {
    // Teeth sit at 0, 1/4, 1/2 and 3/4 of the blade, leaving the far tip bare. For size 100 each
    // is 20 pixels right of and 15 above the one before.
    const double tx = x0 + (x1 - x0) * 0.25 * i, ty = y0 + (y1 - y0) * 0.25 * i;
    line(dst, tx, ty, tx + 0.06 * size, ty + 0.08 * size, 1, {90, 92, 96, 255});
  }
}

}  // namespace render
