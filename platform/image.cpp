/*
 * Implements Image as a handle on a shared Region, a rectangle of a texture plus the settings for
 * drawing into it. Pixels enter through FromPixels or WritePixels and are premultiplied on the way
 * unless they already are. Scaled, Tinted, WithDarkEdges and WithShadows copy the region and
 * change one setting, so the new image shares its pixels with the old one while the old one's
 * settings stay as they were. The draw methods turn their input into vertices and indices written
 * straight into the device's queue, so a device must be set before they are called.
 */
#include "platform/image.h"

#include <algorithm>
#include <cassert>

#include "platform/gl_device.h"

namespace platform {

using detail::Dev;
using detail::Region;

namespace {

// Adding 127 before dividing rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) /
// 255 = 100. Alpha 255 leaves a colour unchanged and alpha 0 turns it black.
std::vector<uint8_t> premultiply(std::span<const uint8_t> rgba) {
  std::vector<uint8_t> out(rgba.begin(), rgba.end());
  for (size_t i = 0; i + 3 < out.size(); i += 4) {
    const unsigned a = out[i + 3];
    for (int c = 0; c < 3; ++c) out[i + c] = uint8_t((out[i + c] * a + 127) / 255);
  }
  return out;
}

using detail::Outline;

// outlineOf finds the octagon of horizontal, vertical and diagonal sides
// closest round the pixels with any alpha, a pixel wider on every side for
// linear filtering. It is kept only when it covers at most nine tenths of the
// rectangle, and never for small pictures, where the corners cost little.
std::shared_ptr<const Outline> outlineOf(int w, int h, const uint8_t* px) {
  if (w < 24 || h < 24) return nullptr;
  int minX = w, maxX = -1, minY = h, maxY = -1;
  // x + y is constant along one diagonal direction and x - y along the other, so their extremes
  // place the four slanted sides just as the extremes of x and y place the straight ones.
  int minSum = w + h, maxSum = -1, minDiff = w, maxDiff = -h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (px[(size_t(y) * w + x) * 4 + 3] == 0) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      minSum = std::min(minSum, x + y), maxSum = std::max(maxSum, x + y);
      minDiff = std::min(minDiff, x - y), maxDiff = std::max(maxDiff, x - y);
    }
  // A fully transparent picture has no extremes to build from and keeps its plain rectangle.
  if (maxX < 0) return nullptr;
  // Sides on the far edges of the extreme pixels, one pixel out (two along
  // the diagonals, which are further apart per unit).
  const float left = float(std::max(minX - 1, 0)), right = float(std::min(maxX + 2, w));
  const float top = float(std::max(minY - 1, 0)), bottom = float(std::min(maxY + 2, h));
  // A pixel covers x to x + 1 and y to y + 1, so its far corner has the sum x + y + 2, and its
  // differences run from x - y - 1 to x - y + 1. With two more for the margin that makes -2 and +4
  // for the sums, -3 and +3 for the differences.
  const float sum0 = float(minSum - 2), sum1 = float(maxSum + 4);
  const float diff0 = float(minDiff - 3), diff1 = float(maxDiff + 3);
  auto cx = [&](float x) { return std::clamp(x, left, right); };
  auto cy = [&](float y) { return std::clamp(y, top, bottom); };
  // The corners run clockwise on screen from the top left. Where a diagonal passes outside the
  // box, clamping puts both of its ends on the box's corner, so there are always eight points,
  // though some may coincide.
  auto out = std::make_shared<Outline>();
  out->points = {{cx(sum0 - top), top},       {cx(diff1 + top), top},
                 {right, cy(right - diff1)},  {right, cy(sum1 - right)},
                 {cx(sum1 - bottom), bottom}, {cx(diff0 + bottom), bottom},
                 {left, cy(left - diff0)},    {left, cy(sum0 - left)}};
  // The shoelace sum gives twice the signed area. If the outline of a 100×100 picture cuts four
  // corner triangles with 40-pixel legs, 6800 pixels remain and saved is 0.32.
  double area = 0;
  const auto& pts = out->points;
  for (size_t i = 0; i < pts.size(); ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % pts.size()];
    area += double(a[0]) * b[1] - double(b[0]) * a[1];
  }
  out->saved = float(1 - std::abs(area) / 2 / (double(w) * h));
  if (out->saved < 0.1) return nullptr;
  return out;
}

// Pixels of fill that an outline's extra triangles are worth.
constexpr double kOutlineWorthPixels = 400;

}  // namespace

void SubmitDrawing() {
  Dev().Submit();
}

// Sizes below 1 are raised to 1, so the target is never empty.
Image Image::New(int w, int h) {
  return Image(std::make_shared<Region>(Dev().NewTarget(std::max(w, 1), std::max(h, 1))));
}

Image Image::FromPixels(int w, int h, std::span<const uint8_t> rgba, bool premultiplied,
                        AtlasGroup group) {
  assert(rgba.size() >= size_t(w) * h * 4);
  std::vector<uint8_t> pm;
  const uint8_t* px = rgba.data();
  if (!premultiplied) {
    pm = premultiply(rgba.first(size_t(w) * h * 4));
    px = pm.data();
  }
  Region r = Dev().AtlasAdd(w, h, px, group);
  // A picture too large for an atlas page gets a texture of its own. It needs no clearing because
  // the upload covers all of it, and no flush because no recorded draw can refer to it yet.
  if (!r.tex) {
    r = Dev().NewTarget(w, h, false);
    Dev().Upload(r, px, true);
  }
  if (group == AtlasGroup::Pictures) r.outline = outlineOf(w, h, px);
  return Image(std::make_shared<Region>(std::move(r)));
}

int Image::Width() const {
  return region_ ? region_->w : 0;
}
int Image::Height() const {
  return region_ ? region_->h : 0;
}

// The rectangle is clipped to the image: x = 90 with width 20 in an image 100 wide leaves 10
// columns, and one wholly outside gives an empty region. Only the texture and position carry over;
// scale, tint, edges and shadows start at their defaults, and the outline, measured in the
// parent's pixels, is left out.
Image Image::SubImage(Rect r) const {
  assert(region_);
  const int x0 = std::clamp(r.x, 0, region_->w), y0 = std::clamp(r.y, 0, region_->h);
  const int x1 = std::clamp(r.x + r.w, x0, region_->w), y1 = std::clamp(r.y + r.h, y0, region_->h);
  return Image(std::make_shared<Region>(
      Region{region_->tex, region_->x + x0, region_->y + y0, x1 - x0, y1 - y0}));
}

// The scale replaces an earlier one instead of multiplying it. It matters when the image is drawn
// into; DrawImage ignores the scale of its source.
Image Image::Scaled(double scale) const {
  assert(region_ && scale > 0);
  Region r = *region_;
  r.scale = float(scale);
  return Image(std::make_shared<Region>(std::move(r)));
}

Image Image::Tinted(float r, float g, float b) const {
  assert(region_);
  Region t = *region_;
  t.tint = {r, g, b};
  return Image(std::make_shared<Region>(std::move(t)));
}

Image Image::WithDarkEdges(float strength, float inner, float outer) const {
  // smoothstep is undefined unless its first edge lies below its second.
  assert(region_ && inner < outer);
  Region t = *region_;
  t.edges = {strength, inner, outer};
  return Image(std::make_shared<Region>(std::move(t)));
}

Image Image::WithShadows(std::span<const SoftShadow> shadows) const {
  assert(region_);
  Region t = *region_;
  // Shadows beyond kMaxShadows are dropped, keeping the first ones.
  t.shadows.assign(shadows.begin(), shadows.begin() + std::min(shadows.size(), kMaxShadows));
  return Image(std::make_shared<Region>(std::move(t)));
}

double Image::Scale() const {
  return region_ ? region_->scale : 1;
}

void Image::Fill(Color c) {
  assert(region_);
  Dev().Clear(*region_, c);
}

std::vector<uint8_t> Image::ReadPixels() const {
  assert(region_);
  return Dev().Read(*region_);
}

void Image::WritePixels(std::span<const uint8_t> rgba, bool premultiplied) {
  assert(region_ && rgba.size() >= size_t(region_->w) * region_->h * 4);
  if (premultiplied) {
    Dev().Upload(*region_, rgba.data());
  } else {
    Dev().Upload(*region_, premultiply(rgba).data());
  }
}

void Image::DrawImage(const Image& src, const DrawImageOptions& o) {
  assert(region_ && src.region_);
  const Region& s = *src.region_;
  // This compares textures, not rectangles, so two images on the same atlas page also count as
  // one.
  assert(s.tex != region_->tex && "an image cannot be drawn onto itself");
  detail::DrawState st;
  st.src0 = s.tex;
  st.linear = o.filter == Filter::Linear;
  const float tw = float(s.tex->w), th = float(s.tex->h);
  const ColorScale& c = o.colorScale;
  // The outline costs six more triangles than the rectangle; on a software
  // rasteriser a triangle costs about as much as filling a few hundred
  // pixels, so only a picture drawn large enough to spare more is drawn by
  // its outline.
  const double drawnArea = std::abs(o.geom.a * o.geom.d - o.geom.b * o.geom.c) * s.w * s.h *
                           region_->scale * region_->scale;
  // The determinant of the transform times the picture's size and the squared target scale is the
  // area drawn in pixels. A 100×100 picture with saved = 0.32 spares 3200 pixels at full size and
  // takes the outline; shrunk to 0.3 it spares 288 and is drawn as a rectangle.
  if (s.outline && s.outline->saved * drawnArea > kOutlineWorthPixels) {
    // The outline as a fan of triangles from its first corner.
    const auto& pts = s.outline->points;
    // A fan covers the shape exactly only because the outline is convex. Eight corners make six
    // triangles, or 18 indices.
    const size_t n = pts.size();
    auto span = Dev().Begin(*region_, std::move(st), n, 3 * (n - 2));
    for (size_t k = 0; k < n; ++k) {
      double x, y;
      o.geom.Apply(pts[k][0], pts[k][1], &x, &y);
      span.v[k] = {float(x), float(y), (s.x + pts[k][0]) / tw, (s.y + pts[k][1]) / th, c.r, c.g,
                   c.b,      c.a};
    }
    for (size_t k = 1; k + 1 < n; ++k) {
      span.i[3 * (k - 1)] = span.base;
      span.i[3 * (k - 1) + 1] = span.base + uint32_t(k);
      span.i[3 * (k - 1) + 2] = span.base + uint32_t(k + 1);
    }
    return;
  }
  auto span = Dev().Begin(*region_, std::move(st), 4, 6);
  const float u0 = s.x / tw, v0 = s.y / th, u1 = (s.x + s.w) / tw, v1 = (s.y + s.h) / th;
  const double xs[4] = {0, double(s.w), 0, double(s.w)};
  const double ys[4] = {0, 0, double(s.h), double(s.h)};
  const float us[4] = {u0, u1, u0, u1};
  const float vs[4] = {v0, v0, v1, v1};
  for (int k = 0; k < 4; ++k) {
    double x, y;
    o.geom.Apply(xs[k], ys[k], &x, &y);
    span.v[k] = {float(x), float(y), us[k], vs[k], c.r, c.g, c.b, c.a};
  }
  // Corners are numbered left to right, top row first; the two triangles share the edge from top
  // right to bottom left.
  const uint32_t b = span.base;
  const uint32_t idx[6] = {b, b + 1, b + 2, b + 1, b + 3, b + 2};
  std::copy(idx, idx + 6, span.i);
}

void Image::DrawTriangles(std::span<const TriVertex> vertices, std::span<const uint32_t> indices,
                          const Image& src, Filter filter) {
  assert(region_);
  detail::DrawState st;
  float tw = 1, th = 1, ox = 0, oy = 0;
  float wu = 0, wv = 0;
  // An invalid source means plain vertex colours: every vertex then samples the white texel, and
  // srcX and srcY are ignored.
  bool solid = !src.Valid();
  if (!solid) {
    const Region& s = *src.region_;
    assert(s.tex != region_->tex && "an image cannot be drawn onto itself");
    st.src0 = s.tex;
    tw = float(s.tex->w);
    th = float(s.tex->h);
    ox = float(s.x);
    oy = float(s.y);
  } else {
    auto white = Dev().White();
    st.src0 = *white.tex;
    wu = white.u;
    wv = white.v;
  }
  // Solid shapes take over the filter last used with that page, so they can merge with the draws
  // around them.
  st.linear = solid ? Dev().White().linear : filter == Filter::Linear;
  auto span = Dev().Begin(*region_, std::move(st), vertices.size(), indices.size());
  for (size_t k = 0; k < vertices.size(); ++k) {
    const TriVertex& t = vertices[k];
    // Source positions count from the image's own corner: srcX = 28 in an image at x = 100 on a
    // page 2048 wide gives 128 / 2048 = 0.0625.
    const float u = solid ? wu : (ox + t.srcX) / tw;
    const float v = solid ? wv : (oy + t.srcY) / th;
    span.v[k] = {t.dstX, t.dstY, u, v, t.r, t.g, t.b, t.a};
  }
  for (size_t k = 0; k < indices.size(); ++k) {
    assert(indices[k] < vertices.size());
    // The caller's indices count from its own first vertex, so they are shifted to where this draw
    // begins in the queue.
    span.i[k] = span.base + indices[k];
  }
}

}  // namespace platform
