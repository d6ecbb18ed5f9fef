#include "client/render/goods_icons.h"

#include <initializer_list>
#include <vector>

#include "client/render/palette.h"
#include "client/render/primitives.h"
#include "platform/vector.h"

namespace render {
namespace {

constexpr platform::Color kOutline{30, 25, 20, 255};
constexpr platform::Color kBone{238, 232, 220, 255};

void line(platform::Image& dst, double x0, double y0, double x1, double y1, double w,
          platform::Color c) {
  platform::StrokeLine(dst, float(x0), float(y0), float(x1), float(y1), float(w), c);
}

void disc(platform::Image& dst, double x, double y, double r, platform::Color c) {
  platform::FillCircle(dst, float(x), float(y), float(r), c);
}

void ring(platform::Image& dst, double x, double y, double r, double w) {
  platform::StrokeCircle(dst, float(x), float(y), float(r), float(w), kOutline);
}

// A bar with an outline: planks, and every good without a shape of its own.
void bar(platform::Image& dst, double x, double y, double w, double h, double outline,
         platform::Color c) {
  platform::FillRect(dst, float(x), float(y), float(w), float(h), c);
  platform::StrokeRect(dst, float(x), float(y), float(w), float(h), float(outline), kOutline);
}

// Icons are drawn for every carrier and goods pile on every frame, so their
// polygons go through one reused point list instead of a new one per shape.
void poly(platform::Image& dst, std::initializer_list<platform::tess::Point> pts,
          platform::Color c) {
  thread_local std::vector<platform::tess::Point> scratch;
  scratch.assign(pts);
  fillPoly(dst, scratch, c);
}

}  // namespace

void drawCarried(platform::Image& dst, double cx, double cy, double size, std::string_view res) {
  const platform::Color col = ResourceColor(res);
  const double s = size;
  if (res == "Ham") {
    fillEllipse(dst, cx - 0.05 * s, cy + 0.1 * s, 0.46 * s, 0.52 * s, col);
    line(dst, cx + 0.25 * s, cy - 0.35 * s, cx + 0.45 * s, cy - 0.5 * s, 0.14 * s, kBone);
    disc(dst, cx + 0.47 * s, cy - 0.52 * s, 0.12 * s, kBone);
    line(dst, cx - 0.25 * s, cy, cx + 0.1 * s, cy + 0.25 * s, 0.05 * s, darker(col, 0.75));
  } else if (res == "Fish") {
    fillEllipse(dst, cx - 0.05 * s, cy, 0.52 * s, 0.3 * s, col);
    ring(dst, cx - 0.05 * s, cy, 0.3 * s, 1);
    poly(dst,
         {{float(cx + 0.4 * s), float(cy)},
          {float(cx + 0.62 * s), float(cy - 0.22 * s)},
          {float(cx + 0.62 * s), float(cy + 0.22 * s)}},
         col);
    disc(dst, cx - 0.3 * s, cy - 0.05 * s, 0.06 * s, kOutline);
  } else if (res == "Meat") {
    disc(dst, cx - 0.12 * s, cy + 0.05 * s, 0.46 * s, col);
    ring(dst, cx - 0.12 * s, cy + 0.05 * s, 0.46 * s, 1.2);
    line(dst, cx + 0.1 * s, cy, cx + 0.55 * s, cy - 0.32 * s, 0.16 * s, kBone);
    disc(dst, cx + 0.56 * s, cy - 0.34 * s, 0.16 * s, kBone);
    disc(dst, cx + 0.46 * s, cy - 0.46 * s, 0.13 * s, kBone);
  } else if (res == "Grain") {
    for (double d : {-0.22, 0.0, 0.22})
      line(dst, cx + d * s, cy + 0.5 * s, cx + 1.6 * d * s, cy - 0.5 * s, 0.16 * s, col);
    line(dst, cx - 0.35 * s, cy + 0.1 * s, cx + 0.35 * s, cy + 0.1 * s, 0.14 * s, kOutline);
  } else if (res == "Stone") {
    const double blx = cx - 0.5 * s, bly = cy + 0.4 * s;
    const double brx = cx + 0.5 * s, bry = cy + 0.4 * s;
    poly(dst,
         {{float(blx), float(bly)},
          {float(cx - 0.55 * s), float(cy - 0.1 * s)},
          {float(cx), float(cy - 0.5 * s)},
          {float(cx + 0.55 * s), float(cy - 0.1 * s)},
          {float(brx), float(bry)}},
         col);
    line(dst, blx, bly, cx, cy - 0.5 * s, 1.5, kOutline);
    line(dst, cx, cy - 0.5 * s, brx, bry, 1.5, kOutline);
  } else if (res == "Bread") {
    fillEllipse(dst, cx, cy + 0.05 * s, 0.6 * s, 0.42 * s, col);
    for (double d : {-0.22, 0.02, 0.26})
      line(dst, cx + d * s - 0.07 * s, cy - 0.12 * s, cx + d * s + 0.07 * s, cy - 0.28 * s,
           0.07 * s, darker(col, 0.7));
  } else if (res == "Flour") {
    fillEllipse(dst, cx, cy + 0.12 * s, 0.5 * s, 0.52 * s, col);
    poly(dst,
         {{float(cx - 0.26 * s), float(cy - 0.5 * s)},
          {float(cx + 0.26 * s), float(cy - 0.5 * s)},
          {float(cx + 0.16 * s), float(cy - 0.12 * s)},
          {float(cx - 0.16 * s), float(cy - 0.12 * s)}},
         col);
    line(dst, cx - 0.16 * s, cy - 0.18 * s, cx + 0.16 * s, cy - 0.18 * s, 0.14 * s, kOutline);
  } else if (res == "Planks") {
    bar(dst, cx - 0.55 * s, cy - 0.2 * s, 1.1 * s, 0.4 * s, 1.5, col);
  } else {
    // Wood, ores, bars, coal, tools, gems, jewelry: a log with its end grain.
    bar(dst, cx - 0.55 * s, cy - 0.21 * s, 1.1 * s, 0.42 * s, 1.3, col);
    ring(dst, cx - 0.34 * s, cy, 0.28 * 0.42 * s, 1.2);
  }
}

}  // namespace render
