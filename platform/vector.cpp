/*
 * Turns shapes into triangles and adds them to the device's batch. Path only collects points,
 * flattening curves as they are added. The draw functions take the cleared scratch mesh, let tess
 * fill it and pass it to emit, which copies it into the device's span. The mesh is shared, so a
 * shape must be emitted before the next one calls scratch().
 */
#include "platform/vector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gl_device.h"

namespace platform {
namespace {

// The scratch mesh is reused by every shape drawn on this thread, so drawing
// allocates nothing once it has grown to the largest shape.
tess::Mesh& scratch() {
  thread_local tess::Mesh mesh;
  mesh.Clear();
  return mesh;
}

// Each vertex samples the same spot of the white texture, so the colour comes from the vertex
// alone.
void emit(Image& dst, const tess::Mesh& m, Color c) {
  if (m.indices.empty()) return;
  auto white = detail::Dev().White();
  detail::DrawState st;
  st.src0 = *white.tex;
  st.linear = white.linear;
  auto span = detail::Dev().Begin(dst.region(), std::move(st), m.verts.size(), m.indices.size());
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f, a = c.a / 255.0f;
  for (size_t i = 0; i < m.verts.size(); ++i) {
    const tess::MeshVertex& v = m.verts[i];
    // The mesh's alpha scales all four channels, as premultiplied colour needs: opaque white at
    // 0.5 becomes 0.5 in each.
    span.v[i] = {v.x,         v.y,         white.u,   white.v,   r * v.alpha,
                 g * v.alpha, b * v.alpha, a * v.alpha, v.inside0, v.inside1};
  }
  // Mesh indices count from 0 for each draw; with a base of 100, index 2 becomes 102.
  for (size_t i = 0; i < m.indices.size(); ++i) span.i[i] = span.base + m.indices[i];
}

// The first point is not repeated at the end, so callers must treat the outline as closed.
void circlePoints(float cx, float cy, float r, std::vector<tess::Point>& out) {
  const int n = tess::CircleSegments(r);
  out.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    out[size_t(i)] = {float(cx + r * std::cos(a)), float(cy + r * std::sin(a))};
  }
}

}  // namespace

// After Close, drawing goes on in a new sub-path from the closed one's first point. The reference
// holds only until subpaths_ grows.
Path::SubPath& Path::current() {
  if (subpaths_.empty() || subpaths_.back().closed) {
    tess::Point start{0, 0};
    if (!subpaths_.empty() && !subpaths_.back().points.empty()) start = subpaths_.back().points[0];
    subpaths_.push_back({{start}, false});
  }
  return subpaths_.back();
}

// A second MoveTo in a row replaces the lone start point, leaving no one-point sub-path behind.
void Path::MoveTo(float x, float y) {
  if (!subpaths_.empty() && !subpaths_.back().closed && subpaths_.back().points.size() <= 1) {
    subpaths_.back().points = {{x, y}};
    return;
  }
  subpaths_.push_back({{{x, y}}, false});
}

void Path::LineTo(float x, float y) {
  if (subpaths_.empty()) {
    MoveTo(x, y);
    return;
  }
  current().points.push_back({x, y});
}

void Path::QuadTo(float cx, float cy, float x, float y) {
  if (subpaths_.empty()) MoveTo(cx, cy);
  SubPath& s = current();
  // A copy, because the pushes below may reallocate points.
  const tess::Point p0 = s.points.back();
  const float len = std::hypot(cx - p0.x, cy - p0.y) + std::hypot(x - cx, y - cy);
  // About one segment per four pixels of control polygon, which is never shorter than the curve: a
  // length of 100 gives 25.
  const int n = std::clamp(int(len / 4), 2, 64);
  // Starts at 1 because p0 is already in the list.
  for (int i = 1; i <= n; ++i) {
    const float t = float(i) / n, u = 1 - t;
    s.points.push_back(
        {u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y});
  }
}

void Path::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  if (subpaths_.empty()) MoveTo(c1x, c1y);
  SubPath& s = current();
  const tess::Point p0 = s.points.back();
  const float len = std::hypot(c1x - p0.x, c1y - p0.y) + std::hypot(c2x - c1x, c2y - c1y) +
                    std::hypot(x - c2x, y - c2y);
  // As in QuadTo with wider limits: a length of 40 gives 10 segments, and 384 or more gives 96.
  const int n = std::clamp(int(len / 4), 3, 96);
  for (int i = 1; i <= n; ++i) {
    const float t = float(i) / n, u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    s.points.push_back(
        {a * p0.x + b * c1x + c * c2x + d * x, a * p0.y + b * c1y + c * c2y + d * y});
  }
}

void Path::Arc(float cx, float cy, float r, float a0, float a1) {
  const float sweep = std::fabs(a1 - a0);
  // Takes the arc's share of a full circle's segments, rounded up: if the circle had 32, one
  // radian would get 6.
  const int n =
      std::max(2, int(std::ceil(tess::CircleSegments(r) * sweep / (2 * std::numbers::pi))));
  for (int i = 0; i <= n; ++i) {
    const float a = a0 + (a1 - a0) * float(i) / n;
    const float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0 && subpaths_.empty())
      MoveTo(x, y);
    else
      LineTo(x, y);
  }
}

// Only sets the flag; the first point is not added again.
void Path::Close() {
  if (!subpaths_.empty()) subpaths_.back().closed = true;
}

// Sub-paths share one mesh and one emit. The closed flag plays no part in filling.
void FillPath(Image& dst, const Path& path, Color c, bool aa) {
  tess::Mesh& m = scratch();
  for (const Path::SubPath& s : path.SubPaths()) tess::FillPolygon(s.points, aa, m);
  emit(dst, m, c);
}

void StrokePath(Image& dst, const Path& path, float width, Color c, bool aa) {
  tess::Mesh& m = scratch();
  for (const Path::SubPath& s : path.SubPaths())
    tess::StrokePolyline(s.points, s.closed, width, aa, m);
  emit(dst, m, c);
}

void FillPolygon(Image& dst, const std::vector<tess::Point>& pts, Color c, bool aa) {
  tess::Mesh& m = scratch();
  tess::FillPolygon(pts, aa, m);
  emit(dst, m, c);
}

void StrokeLine(Image& dst, float x0, float y0, float x1, float y1, float width, Color c, bool aa) {
  thread_local std::vector<tess::Point> pts(2);
  pts[0] = {x0, y0};
  pts[1] = {x1, y1};
  tess::Mesh& m = scratch();
  tess::StrokePolyline(pts, false, width, aa, m);
  emit(dst, m, c);
}

void FillRect(Image& dst, float x, float y, float w, float h, Color c, bool aa) {
  if (w <= 0 || h <= 0) return;
  thread_local std::vector<tess::Point> pts(4);
  pts[0] = {x, y};
  pts[1] = {x + w, y};
  pts[2] = {x + w, y + h};
  pts[3] = {x, y + h};
  FillPolygon(dst, pts, c, aa);
}

void StrokeRect(Image& dst, float x, float y, float w, float h, float width, Color c, bool aa) {
  thread_local std::vector<tess::Point> pts(4);
  pts[0] = {x, y};
  pts[1] = {x + w, y};
  pts[2] = {x + w, y + h};
  pts[3] = {x, y + h};
  tess::Mesh& m = scratch();
  // Passing true draws the fourth side, from the last corner back to the first.
  tess::StrokePolyline(pts, true, width, aa, m);
  emit(dst, m, c);
}

void FillCircle(Image& dst, float cx, float cy, float r, Color c, bool aa) {
  if (r <= 0) return;
  thread_local std::vector<tess::Point> pts;
  // This buffer is separate from the scratch mesh, which FillPolygon clears while it still needs
  // these points.
  circlePoints(cx, cy, r, pts);
  FillPolygon(dst, pts, c, aa);
}

void StrokeCircle(Image& dst, float cx, float cy, float r, float width, Color c, bool aa) {
  if (r <= 0) return;
  thread_local std::vector<tess::Point> pts;
  circlePoints(cx, cy, r, pts);
  tess::Mesh& m = scratch();
  tess::StrokePolyline(pts, true, width, aa, m);
  emit(dst, m, c);
}

}  // namespace platform
