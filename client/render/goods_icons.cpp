/*
 * Paints one good at a time, straight into the image it is handed, out of a few ellipses, discs,
 * bars, polygons and strokes. The name is matched against a chain of branches, and the last branch
 * takes whatever is left. Positions are offsets from the centre in fractions of the size, with y
 * growing downwards, so a shape scales as a whole while several outlines keep a fixed width in
 * pixels. Later calls cover earlier ones, so the order within a branch is part of the picture.
 */
#include "client/render/goods_icons.h"

#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

#include "client/render/palette.h"
#include "client/render/primitives.h"
#include "platform/vector.h"

namespace render {
namespace {

constexpr platform::Color kOutline{30, 25, 20, 255};
constexpr platform::Color kBone{238, 232, 220, 255};
constexpr platform::Color kGoldFleck{246, 208, 80, 255};
constexpr platform::Color kHandle{120, 80, 40, 255};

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
  // x and y are the top left corner here, not the centre, so callers subtract half the extent: a
  // bar 1.1 * s wide starts at cx - 0.55 * s.
  platform::FillRect(dst, float(x), float(y), float(w), float(h), c);
  platform::StrokeRect(dst, float(x), float(y), float(w), float(h), float(outline), kOutline);
}

// Icons are drawn for every carrier and goods pile on every frame, so their
// polygons go through one reused point list instead of a new one per shape.
void poly(platform::Image& dst, std::initializer_list<platform::tess::Point> pts,
          platform::Color c) {
  // One list per thread; assign overwrites the points but keeps the capacity, so they hold only
  // until the next poly call on that thread.
  thread_local std::vector<platform::tess::Point> scratch;
  scratch.assign(pts);
  fillPoly(dst, scratch, c);
}

}  // namespace

// Names are compared exactly, case included. A new good needs its own branch before the final
// else, or it is drawn as the log.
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
    // The tail starts at 0.4 * s, inside the body that ends at 0.47 * s, so no gap opens between
    // them. At size 40 around x = 50 that is 66 against 68.8.
    poly(dst,
         {{float(cx + 0.4 * s), float(cy)},
          {float(cx + 0.62 * s), float(cy - 0.22 * s)},
          {float(cx + 0.62 * s), float(cy + 0.22 * s)}},
         col);
    disc(dst, cx - 0.3 * s, cy - 0.05 * s, 0.06 * s, kOutline);
  } else if (res == "Meat") {
    disc(dst, cx - 0.12 * s, cy + 0.05 * s, 0.46 * s, col);
    ring(dst, cx - 0.12 * s, cy + 0.05 * s, 0.46 * s, 1.2);
    // Drawn after the meat so that the bone's near end lies on top of it; the two discs that
    // follow form the knob at its far end.
    line(dst, cx + 0.1 * s, cy, cx + 0.55 * s, cy - 0.32 * s, 0.16 * s, kBone);
    disc(dst, cx + 0.56 * s, cy - 0.34 * s, 0.16 * s, kBone);
    disc(dst, cx + 0.46 * s, cy - 0.46 * s, 0.13 * s, kBone);
  } else if (res == "Grain") {
    // The factor 1.6 fans the stalks out towards the top: at size 40 the left one leans from 8.8
    // pixels left of the centre to about 14.1.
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
    // These two strokes run inside the silhouette, from the base corners to the apex, and read as
    // edges between faces; the shoulders at 0.55 * s lie outside them.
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
  } else if (res == "IronOre" || res == "GoldOre" || res == "Coal") {
    // Three lumps, the top one last; gold ore shows flecks of its metal.
    for (const auto& [dx, dy, r] : {std::tuple{-0.24, 0.16, 0.26}, std::tuple{0.24, 0.16, 0.26},
                                    std::tuple{0.0, -0.14, 0.28}}) {
      // Each lump is filled and outlined before the next, so the top lump hides the parts of the
      // lower outlines that it overlaps.
      disc(dst, cx + dx * s, cy + dy * s, r * s, col);
      ring(dst, cx + dx * s, cy + dy * s, r * s, 1.2);
    }
    // The flecks wait until all three lumps are done, otherwise a later lump could paint over
    // them.
    if (res == "GoldOre")
      for (const auto& [dx, dy] :
           {std::pair{-0.28, 0.14}, std::pair{0.2, 0.2}, std::pair{0.06, -0.2}})
        disc(dst, cx + dx * s, cy + dy * s, 0.06 * s, kGoldFleck);
  } else if (res == "Gems") {
    const platform::tess::Point top{float(cx), float(cy - 0.45 * s)},
        right{float(cx + 0.45 * s), float(cy - 0.08 * s)}, bottom{float(cx), float(cy + 0.5 * s)},
        left{float(cx - 0.45 * s), float(cy - 0.08 * s)};
    poly(dst, {top, right, bottom, left}, col);
    line(dst, left.x, left.y, right.x, right.y, 0.05 * s, lighter(col, 0.5));
    // The edges come after the highlight and cover its two ends, which lie exactly on the left and
    // right corners.
    for (const auto& [a, b] : {std::pair{top, right}, std::pair{right, bottom},
                               std::pair{bottom, left}, std::pair{left, top}})
      line(dst, a.x, a.y, b.x, b.y, 1.2, kOutline);
  } else if (res == "IronBar" || res == "GoldBar") {
    // An ingot: wider at its foot, with a light top edge.
    poly(dst,
         {{float(cx - 0.55 * s), float(cy + 0.28 * s)},
          {float(cx - 0.36 * s), float(cy - 0.22 * s)},
          {float(cx + 0.36 * s), float(cy - 0.22 * s)},
          {float(cx + 0.55 * s), float(cy + 0.28 * s)}},
         col);
    line(dst, cx - 0.3 * s, cy - 0.15 * s, cx + 0.3 * s, cy - 0.15 * s, 0.06 * s,
         lighter(col, 0.5));
    line(dst, cx - 0.55 * s, cy + 0.28 * s, cx + 0.55 * s, cy + 0.28 * s, 1.2, kOutline);
  } else if (res == "Tools") {
    // A hammer: the handle, then the head across its upper end.
    const double hx = cx + 0.18 * s, hy = cy - 0.18 * s;
    line(dst, cx - 0.38 * s, cy + 0.45 * s, hx, hy, 0.12 * s, kHandle);
    // Both pairs are close to unit length and at right angles, so len and wid are true half
    // extents: at size 40 the head is about 25.6 pixels long and 9.6 thick.
    const double dx = 0.673, dy = -0.740;  // along the handle
    const double px = 0.740, py = 0.673;   // across it
    const double len = 0.32 * s, wid = 0.12 * s;
    poly(dst,
         {{float(hx + px * len + dx * wid), float(hy + py * len + dy * wid)},
          {float(hx - px * len + dx * wid), float(hy - py * len + dy * wid)},
          {float(hx - px * len - dx * wid), float(hy - py * len - dy * wid)},
          {float(hx + px * len - dx * wid), float(hy + py * len - dy * wid)}},
         col);
  } else if (res == "Jewelry") {
    // A ring with a stone set on top.
    platform::StrokeCircle(dst, float(cx), float(cy + 0.1 * s), float(0.32 * s), float(0.12 * s),
                           col);
    // The stone takes the colour of gems, not of the jewelry. It spans -0.44 to -0.16 * s, across
    // the top of the band's circle at -0.22 * s.
    poly(dst,
         {{float(cx), float(cy - 0.44 * s)},
          {float(cx + 0.14 * s), float(cy - 0.3 * s)},
          {float(cx), float(cy - 0.16 * s)},
          {float(cx - 0.14 * s), float(cy - 0.3 * s)}},
         ResourceColor("Gems"));
  } else {
    // Wood, and any good without a shape of its own: a log with its end grain.
    bar(dst, cx - 0.55 * s, cy - 0.21 * s, 1.1 * s, 0.42 * s, 1.3, col);
    // The radius is 0.28 of the bar's height, so the ring stays within the bar near its left end.
    // Without it, wood would differ from planks by little more than colour.
    ring(dst, cx - 0.34 * s, cy, 0.28 * 0.42 * s, 1.2);
  }
}

}  // namespace render
