#include "client/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "client/render/hash.h"
#include "client/render/palette.h"
#include "platform/context_cache.h"
#include "platform/vector.h"

namespace render {
namespace {

struct Variation {
  double bri, warm;
};

Variation variationOf(hexmap::Hex h) {
  const uint32_t x = hashHex(h);
  return {1 + 0.14 * ((x & 0xff) / 255.0 - 0.5), 0.05 * (((x >> 8) & 0xff) / 255.0 - 0.5)};
}

}  // namespace

platform::Color varyColor(platform::Color c, hexmap::Hex h) {
  const Variation v = variationOf(h);
  auto ch = [](double x) { return uint8_t(std::clamp(x, 0.0, 255.0)); };
  return {ch(c.r * (v.bri + v.warm)), ch(c.g * v.bri), ch(c.b * (v.bri - v.warm)), c.a};
}

platform::ColorScale tileVary(hexmap::Hex h) {
  const Variation v = variationOf(h);
  const float bri = float(v.bri), warm = float(v.warm);
  return {bri + warm, bri, bri - warm, 1};
}

platform::Color scaleAlpha(platform::Color c, int a) {
  return {uint8_t(c.r * a / 255), uint8_t(c.g * a / 255), uint8_t(c.b * a / 255), uint8_t(a)};
}

platform::Color darker(platform::Color c, double f) {
  return {uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f), c.a};
}

platform::Color lighter(platform::Color c, double f) {
  auto ch = [f](uint8_t v) { return uint8_t(std::min(255.0, v * f)); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

platform::Color ownerColor(const state::Game& g, const std::string& ownerID) {
  auto p = g.Players.find(ownerID);
  return p == g.Players.end() ? PlayerColor(-1) : PlayerColor(p->second.Color);
}

double liftOf(const state::Game& g, hexmap::Hex h, double hexSize) {
  return elevationOf(g.GroundAt(h)) * hexSize;
}

void fillHex(platform::Image& dst, const hexmap::Layout& l, hexmap::Hex h, platform::Color c) {
  thread_local std::vector<platform::tess::Point> v(6);
  const auto cs = l.Corners(h);
  for (size_t i = 0; i < 6; ++i) v[i] = {float(cs[i].X), float(cs[i].Y)};
  platform::FillPolygon(dst, v, c);
}

namespace {

// A hex face: its centre and corner radius, and its corners scaled about the
// centre by k (1 is the corner itself) and lifted. Grown() is the k that
// moves the corners about half a pixel out.
struct Face {
  double cx = 0, cy = 0, r = 0;
  double lift;
  explicit Face(const std::array<hexmap::Point, 6>& corners, double lift) : lift(lift) {
    for (const auto& p : corners) cx += p.X / 6, cy += p.Y / 6;
    r = std::hypot(corners[0].X - cx, corners[0].Y - cy);
  }
  double Grown() const { return r > 0 ? 1 + 0.6 / r : 1; }
  platform::tess::Point At(const hexmap::Point& p, double k) const {
    return {float(cx + (p.X - cx) * k), float(cy - lift + (p.Y - cy) * k)};
  }
};

}  // namespace

void fillFace(platform::Image& dst, const std::array<hexmap::Point, 6>& corners, double lift,
              platform::Color c) {
  const Face face(corners, lift);
  thread_local std::vector<platform::tess::Point> v(6);
  for (size_t i = 0; i < 6; ++i) v[i] = face.At(corners[i], face.Grown());
  platform::FillPolygon(dst, v, c);
}

void fillFaceRim(platform::Image& dst, const std::array<hexmap::Point, 6>& corners, double lift,
                 int edge, platform::Color c) {
  const Face face(corners, lift);
  if (face.r <= 0) return;
  const double inset = 1 - std::min(0.9, 3.0 / face.r);
  const auto& a = corners[size_t(edge)];
  const auto& b = corners[size_t((edge + 1) % 6)];
  thread_local std::vector<platform::tess::Point> v(4);
  v[0] = face.At(a, face.Grown()), v[1] = face.At(b, face.Grown());
  v[2] = face.At(b, inset), v[3] = face.At(a, inset);
  platform::FillPolygon(dst, v, c);
}

void fillEllipse(platform::Image& dst, double cx, double cy, double rx, double ry,
                 platform::Color c) {
  thread_local std::vector<platform::tess::Point> v(19);
  for (int i = 0; i <= 18; ++i) {
    const double a = i * 2 * M_PI / 18;
    v[size_t(i)] = {float(cx + std::cos(a) * rx), float(cy + std::sin(a) * ry)};
  }
  platform::FillPolygon(dst, v, c);
}

void fillPoly(platform::Image& dst, const std::vector<platform::tess::Point>& pts,
              platform::Color c) {
  if (pts.size() < 3) return;
  platform::FillPolygon(dst, pts, c);
}

void strokeHex(platform::Image& dst, const hexmap::Layout& l, hexmap::Hex h, platform::Color c,
               double width, double lift) {
  const auto cs = l.Corners(h);
  for (size_t i = 0; i < 6; ++i) {
    const auto& a = cs[i];
    const auto& b = cs[(i + 1) % 6];
    platform::StrokeLine(dst, float(a.X), float(a.Y - lift), float(b.X), float(b.Y - lift),
                         float(width), c);
  }
}

void strokeEdgeInset(platform::Image& dst, const std::array<hexmap::Point, 6>& corners,
                     hexmap::Point centre, double lift, int i, double inset, platform::Color c,
                     double width) {
  auto in = [&](const hexmap::Point& p) {
    return platform::tess::Point{float(p.X + (centre.X - p.X) * inset),
                                 float(p.Y - lift + (centre.Y - p.Y) * inset)};
  };
  const auto a = in(corners[size_t(i)]), b = in(corners[size_t((i + 1) % 6)]);
  platform::StrokeLine(dst, a.x, a.y, b.x, b.y, float(width), c);
}

const platform::Image& ensureShadow() {
  return platform::ContextCached<platform::Image>("render.shadow", [] {
    // Drawn once into a scratch target, then moved onto an atlas page so that
    // shadows batch with the pictures they lie under.
    platform::Image scratch = platform::Image::New(64, 64);
    fillEllipse(scratch, 32, 32, 31, 31, {0, 0, 0, 70});
    return platform::Image::FromPixels(64, 64, scratch.ReadPixels(), true);
  });
}

void drawDiscImage(platform::Image& dst, const platform::Image& img, double cx, double cy,
                   double rx, double ry, platform::ColorScale scale) {
  platform::DrawImageOptions o;
  o.geom.Translate(-32, -32);
  o.geom.Scale(2 * rx / 64, 2 * ry / 64);
  o.geom.Translate(cx, cy);
  o.filter = platform::Filter::Linear;
  o.colorScale = scale;
  dst.DrawImage(img, o);
}

namespace {

// Disc pictures every quarter pixel of radius up to kMaxDot, rings every half
// pixel up to kMaxRing for the widths asked for.
constexpr double kMaxDot = 8, kMaxRing = 40;

struct DotCache {
  std::map<int, platform::Image> discs;                  // by radius × 4
  std::map<std::pair<int, int>, platform::Image> rings;  // by radius × 2, width × 4
};

DotCache& dotCache() {
  return platform::ContextCached<DotCache>("render.dots", [] { return DotCache{}; });
}

// Draws a white shape into a scratch target of side `side` and moves it onto
// the atlas, like the shadow picture.
template <typename Draw>
platform::Image bakeWhite(int side, Draw&& draw) {
  platform::Image scratch = platform::Image::New(side, side);
  draw(scratch);
  return platform::Image::FromPixels(side, side, scratch.ReadPixels(), true);
}

const platform::Image& discPicture(int quarters) {
  DotCache& cache = dotCache();
  auto it = cache.discs.find(quarters);
  if (it != cache.discs.end()) return it->second;
  const float r = quarters / 4.0f;
  const int side = int(std::ceil(2 * r)) + 4;
  return cache.discs[quarters] = bakeWhite(side, [&](platform::Image& img) {
           platform::FillCircle(img, side / 2.0f, side / 2.0f, r, {255, 255, 255, 255});
         });
}

const platform::Image& ringPicture(int halves, int widthQuarters) {
  DotCache& cache = dotCache();
  const std::pair key{halves, widthQuarters};
  auto it = cache.rings.find(key);
  if (it != cache.rings.end()) return it->second;
  const float r = halves / 2.0f, w = widthQuarters / 4.0f;
  const int side = int(std::ceil(2 * r + w)) + 4;
  return cache.rings[key] = bakeWhite(side, [&](platform::Image& img) {
           platform::StrokeCircle(img, side / 2.0f, side / 2.0f, r, w, {255, 255, 255, 255});
         });
}

// The picture centred on (cx, cy), scaled by k and tinted by c.
void drawTinted(platform::Image& dst, const platform::Image& img, double cx, double cy, double k,
                platform::Color c) {
  platform::DrawImageOptions o;
  o.geom.Translate(-img.Width() / 2.0, -img.Height() / 2.0);
  o.geom.Scale(k, k);
  o.geom.Translate(cx, cy);
  o.filter = platform::Filter::Linear;
  o.colorScale = platform::ColorScale::FromColor(c);
  dst.DrawImage(img, o);
}

}  // namespace

void fillDisc(platform::Image& dst, double cx, double cy, double r, platform::Color c) {
  if (r <= 0) return;
  if (r > kMaxDot) {
    platform::FillCircle(dst, float(cx), float(cy), float(r), c);
    return;
  }
  const int quarters = std::max(1, int(std::lround(r * 4)));
  drawTinted(dst, discPicture(quarters), cx, cy, r / (quarters / 4.0), c);
}

void strokeRing(platform::Image& dst, double cx, double cy, double r, double width,
                platform::Color c) {
  if (r <= 0) return;
  const double wq = width * 4;
  if (r > kMaxRing || std::fabs(wq - std::round(wq)) > 1e-6 || wq < 1) {
    platform::StrokeCircle(dst, float(cx), float(cy), float(r), float(width), c);
    return;
  }
  // The radius is rounded to half a pixel and the picture drawn at its own
  // size, so that the line keeps its width; the centre is where it should be.
  const int halves = std::max(1, int(std::lround(r * 2)));
  drawTinted(dst, ringPicture(halves, int(std::lround(wq))), cx, cy, 1, c);
}

void ensureDotsAndRings() {
  // Largest first: the atlas fills shelf by shelf, and a shelf takes pictures
  // down to three quarters of its height, so a descending run packs tightly.
  // One-hex buildings' rings, 0.45 hex sizes round, three pixels wide.
  for (int h = 72; h >= 7; --h) ringPicture(h, 12);
  // Settlers' rings, 0.32 hex sizes round at every zoom, two pixels wide.
  for (int h = 52; h >= 5; --h) ringPicture(h, 8);
  for (int q = int(kMaxDot * 4); q >= 1; --q) discPicture(q);
}

void drawShadow(platform::Image& dst, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return;
  drawDiscImage(dst, ensureShadow(), cx - sunDX * rx * 0.7, cy - sunDY * ry * 0.7, rx, ry);
}

}  // namespace render
