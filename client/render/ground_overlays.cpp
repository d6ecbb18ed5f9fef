/*
 * Turns the game's road and territory tables into an index, and draws roads, flags, bridge decks
 * and placement previews from hex positions. Build must run before the road and flag drawing,
 * which reads its links, nodes and flags and does not look at the tables again. Flat hexes go
 * through whole-network passes, while a raised hex is drawn by its own call, and both ways share
 * the same piece and flag helpers. Bridges skip the index and search the roads for their direction
 * at each draw. The previews need just a camera, not a frame.
 */
#include "client/render/ground_overlays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/render/palette.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;
using hexmap::Point;

constexpr Color kRoadBorder{104, 82, 54, 130}, kRoadSurface{150, 120, 80, 255};

Point mid(Point a, Point b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

// Pixel y grows downwards, so the lift is subtracted. Both hexes of a road link compute their
// shared midpoint from these lifted centres, which is why the two halves meet even when one hex
// stands higher.
Point liftedCentre(const WorldFrame& f, hexmap::Hex h) {
  const Point p = f.l.ToPixel(h);
  return {p.X, p.Y - liftOf(f.g, h, f.hs)};
}

// The comparison is strict: a hex at exactly 0.2 counts as flat. The flat passes skip what this
// accepts, so changing the limit moves roads and flags from one path to the other.
bool raised(const WorldFrame& f, hexmap::Hex h) { return f.elevAt(h, 0.2) > 0.2; }

// One road hex's share of the ribbon: a smooth bend through a hex with two
// links, half-segments and a round joint otherwise. Every half-segment ends
// midway to the next node, where the piece drawn from there meets it.
void drawRoadNode(const WorldFrame& f, const GroundMarks& marks, hexmap::Hex h, Color c,
                  double w) {
  const std::vector<hexmap::Hex>* links = marks.RoadNeighbours(h);
  if (!links) return;
  const Point p = liftedCentre(f, h);
  // The hex centre is only the control point here: the curve is pulled towards it and cuts the
  // corner. With links on opposite sides it becomes a straight line.
  if (links->size() == 2) {
    strokeQuadratic(f.dst, c, w, mid(p, liftedCentre(f, (*links)[0])), p,
                    mid(p, liftedCentre(f, (*links)[1])));
    return;
  }
  // A node without links comes from a path of a single hex, or one that only repeats it; the dot
  // keeps such a road visible.
  if (links->empty()) {
    fillDisc(f.dst, p.X, p.Y, 0.7 * w, c);
    return;
  }
  // This handles a road's end, with one link, and junctions of three or more.
  for (hexmap::Hex n : *links) {
    const Point m = mid(p, liftedCentre(f, n));
    platform::StrokeLine(f.dst, float(p.X), float(p.Y), float(m.X), float(m.Y), float(w), c);
  }
  fillDisc(f.dst, p.X, p.Y, w / 2, c);
}

// The floor of 2 pixels takes over below a hex size of about 9; at size 28 the road is 6.16 pixels
// wide.
double roadWidth(double hs) { return std::max(0.22 * hs, 2.0); }

void drawFlagOn(const WorldFrame& f, hexmap::Hex h, Color c) {
  const Point p = liftedCentre(f, h);
  drawFlag(f.dst, c, p.X, p.Y, f.hs);
}

}  // namespace

void GroundMarks::Build(const state::Game& g) {
  for (auto& [h, links] : links_) links.clear();
  links_.clear();
  nodes_.clear();
  flags_.clear();
  flagAt_.clear();
  // Paths may run over the same pair of hexes more than once. Keeping each neighbour once matters
  // because drawRoadNode picks its shape by the number of links.
  auto link = [this](hexmap::Hex a, hexmap::Hex b) {
    auto& l = links_[a];
    if (std::find(l.begin(), l.end(), b) == l.end()) l.push_back(b);
  };
  for (const auto& [owner, paths] : g.Roads)
    for (const auto& path : paths)
      for (size_t i = 0; i < path.size(); ++i) {
        // The insertion succeeds only on the first meeting, so a hex shared by several paths is
        // one node. It also gives a lone hex its empty link list.
        if (links_.try_emplace(path[i]).second) nodes_.push_back(path[i]);
        // A hex repeated in a row must not become its own neighbour.
        if (i > 0 && path[i - 1] != path[i]) {
          link(path[i], path[i - 1]);
          link(path[i - 1], path[i]);
        }
      }
  for (const auto& [owner, hexes] : g.Territory) {
    // An owner missing from the player list flies the first palette colour.
    auto p = g.Players.find(owner);
    const Color c = PlayerColor(p == g.Players.end() ? 0 : p->second.Color);
    // The set holds one owner's hexes at a time, so where two territories touch, both sides count
    // as border.
    owned_.clear();
    owned_.insert(hexes.begin(), hexes.end());
    for (hexmap::Hex h : hexes) {
      bool border = false;
      for (int d = 0; d < 6 && !border; ++d) border = !owned_.count(h.Neighbor(d));
      if (!border) continue;
      flags_.push_back({h, c});
      // If two owners list the same border hex, the later one wins here, while the flag list keeps
      // both entries.
      flagAt_[h] = c;
    }
  }
}

const std::vector<hexmap::Hex>* GroundMarks::RoadNeighbours(hexmap::Hex h) const {
  auto it = links_.find(h);
  return it == links_.end() ? nullptr : &it->second;
}

// The pointer leads into the map, so it must not be kept across the next Build.
const Color* GroundMarks::FlagAt(hexmap::Hex h) const {
  auto it = flagAt_.find(h);
  return it == flagAt_.end() ? nullptr : &it->second;
}

void drawTerritoryFlags(const WorldFrame& f, const GroundMarks& marks) {
  if (f.hs < 20) return;
  for (const GroundMarks::Flag& fl : marks.Flags())
    if (!raised(f, fl.hex) && f.visible(f.l.ToPixel(fl.hex))) drawFlagOn(f, fl.hex, fl.color);
}

void drawFlag(platform::Image& dst, Color c, double cx, double cy, double hexSize) {
  platform::StrokeLine(dst, float(cx), float(cy - 0.45 * hexSize), float(cx),
                       float(cy + 0.05 * hexSize), float(std::max(0.06 * hexSize, 1.0)),
                       {40, 30, 20, 255});
  thread_local std::vector<platform::tess::Point> cloth(3);
  // The cloth is a triangle on the upper pole, its tip midway between the two pole corners: 0.34
  // lies halfway between 0.45 and 0.23.
  cloth = {{float(cx), float(cy - 0.45 * hexSize)},
           {float(cx + 0.32 * hexSize), float(cy - 0.34 * hexSize)},
           {float(cx), float(cy - 0.23 * hexSize)}};
  fillPoly(dst, cloth, c);
}

void drawRoads(const WorldFrame& f, const GroundMarks& marks) {
  if (marks.RoadNodes().empty()) return;
  const double w = roadWidth(f.hs);
  // The borders of the whole network go down before any surface, otherwise one hex's border would
  // cover its neighbour's finished surface. At small sizes the border pass is left out.
  for (int pass = f.small ? 1 : 0; pass < 2; ++pass) {
    const Color c = pass == 0 ? kRoadBorder : kRoadSurface;
    const double width = pass == 0 ? 1.7 * w : w;
    for (hexmap::Hex h : marks.RoadNodes())
      if (!raised(f, h) && f.visible(f.l.ToPixel(h))) drawRoadNode(f, marks, h, c, width);
  }
}

void drawRaisedOverlays(const WorldFrame& f, const GroundMarks& marks, hexmap::Hex h) {
  if (marks.RoadNeighbours(h)) {
    const double w = roadWidth(f.hs);
    if (!f.small) drawRoadNode(f, marks, h, kRoadBorder, 1.7 * w);
    drawRoadNode(f, marks, h, kRoadSurface, w);
  }
  if (f.hs >= 20)
    if (const Color* c = marks.FlagAt(h)) drawFlagOn(f, h, *c);
}

// Eight straight chords stand in for the curve. With p0 (0,0), p1 (8,0) and p2 (8,8), the middle
// point at t = 0.5 is (6,2).
void strokeQuadratic(platform::Image& dst, Color c, double width, Point p0, Point p1, Point p2) {
  auto at = [&](double t) {
    const double u = 1 - t;
    return Point{u * u * p0.X + 2 * u * t * p1.X + t * t * p2.X,
                 u * u * p0.Y + 2 * u * t * p1.Y + t * t * p2.Y};
  };
  Point prev = p0;
  for (int k = 1; k <= 8; ++k) {
    const Point next = at(k / 8.0);
    platform::StrokeLine(dst, float(prev.X), float(prev.Y), float(next.X), float(next.Y),
                         float(width), c);
    prev = next;
  }
}

// The flag in the result is false when no path gives h a neighbour; the angle is then 0. All paths
// are searched to the end, since the last neighbour is needed too. For a path A, h, B the angle
// runs from A to B.
std::pair<double, bool> bridgeCrossAngle(const state::Game& g, const hexmap::Layout& l,
                                         hexmap::Hex h) {
  int count = 0;
  hexmap::Hex first, last;
  auto collect = [&](hexmap::Hex n) {
    if (count++ == 0) first = n;
    last = n;
  };
  for (const auto& [owner, paths] : g.Roads)
    for (const auto& path : paths)
      for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != h) continue;
        if (i > 0) collect(path[i - 1]);
        if (i + 1 < path.size()) collect(path[i + 1]);
      }
  if (count == 0) return {0, false};
  // With one neighbour the bridge points at it; with more it runs from the
  // first to the last.
  const Point a = l.ToPixel(count == 1 ? h : first), b = l.ToPixel(last);
  return {std::atan2(b.Y - a.Y, b.X - a.X), true};
}

void drawDeck(platform::Image& dst, double cx, double cy, double hexSize, double alpha,
              double angle) {
  const uint8_t a = uint8_t(255 * std::clamp(alpha, 0.0, 1.0));
  // One unit vector runs along the deck and the other across it, so the points below can be given
  // in deck coordinates.
  const double dx = std::cos(angle), dy = std::sin(angle), ex = -dy, ey = dx;
  const double L = 0.78 * hexSize, W = 0.42 * hexSize;
  auto at = [&](double s, double t) {
    return platform::tess::Point{float(cx + s * dx + t * ex), float(cy + s * dy + t * ey)};
  };
  thread_local std::vector<platform::tess::Point> deck(4);
  // The corners go round the rectangle in order, which the outline loop below relies on.
  deck = {at(-L, -W), at(L, -W), at(L, W), at(-L, W)};
  fillPoly(dst, deck, {160, 120, 70, a});
  const Color line{110, 80, 45, a};
  for (int i = 1; i <= 4; ++i) {
    // The four cross lines split the length into five equal parts, at -0.6, -0.2, 0.2 and 0.6 of
    // L.
    const double s = -L + i * 2 * L / 5;
    const auto p = at(s, -W), q = at(s, W);
    platform::StrokeLine(dst, p.x, p.y, q.x, q.y, 1.5f, line);
  }
  for (size_t i = 0; i < 4; ++i) {
    const auto& p = deck[i];
    const auto& q = deck[(i + 1) % 4];
    platform::StrokeLine(dst, p.x, p.y, q.x, q.y, 2, line);
  }
}

void drawBridges(const WorldFrame& f) {
  for (hexmap::Hex h : f.g.Bridges) {
    const Point p = f.l.ToPixel(h);
    if (!f.visible(p)) continue;
    // Only the angle is used, so a bridge that no road touches lies level across the screen.
    drawDeck(f.dst, p.X, p.Y - 0.2 * f.hs, f.hs, 1, bridgeCrossAngle(f.g, f.l, h).first);
  }
}

void drawBridgeBuilding(const WorldFrame& f, const protocol::Building& b) {
  if (b.Construction >= 100) return;
  const Point p = f.l.ToPixel(b.Hex);
  const double cy = p.Y - 0.2 * f.hs;
  drawDeck(f.dst, p.X, cy, f.hs, 0.5, bridgeCrossAngle(f.g, f.l, b.Hex).first);
  const double B = 1.2 * f.hs, x = p.X - B / 2, y = cy + 0.45 * f.hs;
  platform::FillRect(f.dst, float(x), float(y), float(B), 4, {30, 30, 30, 210}, false);
  // The percentage is clamped so that the bar stays within its background. Multiplying by B first
  // keeps the sum in floating point: at hex size 28, 40 percent fills 13.44 of 33.6 pixels.
  const double done = std::clamp(b.Construction, 0, 100) * B / 100;
  platform::FillRect(f.dst, float(x), float(y), float(done), 4, {240, 220, 80, 255}, false);
}

void DrawGhost(platform::Image& dst, const Camera& cam, hexmap::Hex h, bool valid) {
  const hexmap::Layout l = cam.Layout();
  const auto cs = l.Corners(h);
  const double lift = 0.2 * cam.HexSize;
  thread_local std::vector<platform::tess::Point> hex(6);
  for (size_t i = 0; i < 6; ++i) hex[i] = {float(cs[i].X), float(cs[i].Y - lift)};
  fillPoly(dst, hex, valid ? Color{80, 220, 80, 120} : Color{220, 70, 70, 120});
  // The outline gets the same lift as the fill, or the two would come apart.
  strokeHex(dst, l, h, valid ? Color{80, 220, 80, 220} : Color{220, 70, 70, 220}, 2, lift);
}

void DrawBuildHelp(platform::Image& dst, const Camera& cam, const std::vector<hexmap::Hex>& hexes) {
  const hexmap::Layout l = cam.Layout();
  // Every mark has the same shape: the corners' offsets are worked out once.
  const auto cs = l.Corners({0, 0});
  const double lift = 0.2 * cam.HexSize;
  constexpr double kScale = 0.55;
  std::array<Point, 6> offset;
  // Taking away the origin leaves offsets from a hex centre. The lift is applied after the
  // scaling, so the smaller mark still sits at full height.
  for (size_t i = 0; i < 6; ++i)
    offset[i] = {(cs[i].X - l.OriginX) * kScale, (cs[i].Y - l.OriginY) * kScale - lift};
  thread_local std::vector<platform::tess::Point> mark(6);
  for (const hexmap::Hex& h : hexes) {
    const Point c = l.ToPixel(h);
    for (size_t i = 0; i < 6; ++i) mark[i] = {float(c.X + offset[i].X), float(c.Y + offset[i].Y)};
    fillPoly(dst, mark, Color{80, 220, 80, 110});
  }
}

void DrawRoadGhost(platform::Image& dst, const Camera& cam, const std::vector<hexmap::Hex>& path,
                   bool valid) {
  if (path.empty()) return;
  const hexmap::Layout l = cam.Layout();
  const double w = roadWidth(cam.HexSize), lift = 0.2 * cam.HexSize;
  const Color c = valid ? Color{90, 220, 90, 200} : Color{220, 80, 80, 200};
  Point prev{};
  for (size_t i = 0; i < path.size(); ++i) {
    Point p = l.ToPixel(path[i]);
    p.Y -= lift;
    if (i > 0)
      platform::StrokeLine(dst, float(prev.X), float(prev.Y), float(p.X), float(p.Y), float(w), c);
    // The disc covers the joint between segments and is all that shows for a path of one hex.
    fillDisc(dst, p.X, p.Y, 0.7 * w, c);
    prev = p;
  }
}

}  // namespace render
