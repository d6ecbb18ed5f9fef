#include "platform/tessellate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::tess {
namespace {

float cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// pointInTriangle includes the boundary, so ears that touch a reflex vertex are refused.
bool pointInTriangle(Point p, Point a, Point b, Point c) {
  const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Drops consecutive duplicates (and a closing point equal to the first). The
// result lives in a per-thread buffer that the next call overwrites, so
// tessellating thousands of shapes a frame allocates nothing.
const std::vector<Point>& dedupe(const std::vector<Point>& in) {
  thread_local std::vector<Point> out;
  out.clear();
  for (const Point& p : in) {
    if (!out.empty() && std::fabs(out.back().x - p.x) < 1e-4f &&
        std::fabs(out.back().y - p.y) < 1e-4f)
      continue;
    out.push_back(p);
  }
  while (out.size() > 1 && std::fabs(out.back().x - out[0].x) < 1e-4f &&
         std::fabs(out.back().y - out[0].y) < 1e-4f)
    out.pop_back();
  return out;
}

// Unit normal of the edge a→b; it points outwards for polygons with a positive
// SignedArea (clockwise on a y-down screen).
Point edgeNormal(Point a, Point b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-6f) return {0, 0};
  return {dy / len, -dx / len};
}

// A polygon is convex when no corner turns against the others (straight
// corners count either way).
bool isConvex(const std::vector<Point>& poly) {
  const size_t n = poly.size();
  bool pos = false, neg = false;
  for (size_t i = 0; i < n; ++i) {
    const float c = cross(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n]);
    pos = pos || c > 0;
    neg = neg || c < 0;
  }
  return !(pos && neg);
}

// Miter offset at a vertex from the normals of its two edges, limited so that
// sharp corners do not shoot spikes.
Point miter(Point n0, Point n1, float limit) {
  Point m{n0.x + n1.x, n0.y + n1.y};
  float len2 = m.x * m.x + m.y * m.y;
  if (len2 < 1e-8f) return n0;
  // Scale so that the projection on each normal is 1.
  float dot = (m.x * n0.x + m.y * n0.y);
  if (dot < 1e-6f) return n0;
  float s = 1.0f / dot;
  s = std::min(s, limit / std::sqrt(len2));
  return {m.x * s, m.y * s};
}

}  // namespace

void triangulateInto(const std::vector<Point>& poly, std::vector<uint32_t>& out);

float SignedArea(const std::vector<Point>& p) {
  double a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Point& u = p[i];
    const Point& v = p[(i + 1) % n];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return float(a * 0.5);
}

int CircleSegments(float r) {
  if (r <= 0.5f) return 8;
  const double step = std::acos(std::max(-1.0, 1.0 - 0.1 / r));
  return std::clamp(int(std::ceil(std::numbers::pi / step)), 8, 256);
}

std::vector<uint32_t> Triangulate(const std::vector<Point>& poly) {
  std::vector<uint32_t> out;
  triangulateInto(poly, out);
  return out;
}

void triangulateInto(const std::vector<Point>& poly, std::vector<uint32_t>& out) {
  out.clear();
  const size_t n = poly.size();
  if (n < 3) return;
  // Work in clockwise order (y down), where convex corners have a positive cross.
  const bool cw = SignedArea(poly) >= 0;
  thread_local std::vector<uint32_t> idx;
  idx.resize(n);
  for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(cw ? i : n - 1 - i);
  auto isConvex = [&](size_t i) {
    const size_t m = idx.size();
    return cross(poly[idx[(i + m - 1) % m]], poly[idx[i]], poly[idx[(i + 1) % m]]) > 0;
  };
  if (n == 3) {
    out.assign(idx.begin(), idx.end());
    return;
  }
  // A polygon without reflex corners needs no search: fan it.
  bool convex = true;
  for (size_t i = 0; i < n && convex; ++i)
    convex = cross(poly[idx[(i + n - 1) % n]], poly[idx[i]], poly[idx[(i + 1) % n]]) >= 0;
  if (convex) {
    for (size_t i = 1; i + 1 < n; ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return;
  }
  size_t guard = 0;
  size_t i = 0;
  while (idx.size() > 3 && guard < n * n) {
    ++guard;
    const size_t m = idx.size();
    const size_t ip = (i + m - 1) % m, in = (i + 1) % m;
    bool ear = isConvex(i);
    if (ear) {
      const Point a = poly[idx[ip]], b = poly[idx[i]], c = poly[idx[in]];
      for (size_t k = 0; k < m && ear; ++k) {
        if (k == ip || k == i || k == in) continue;
        const Point& p = poly[idx[k]];
        // Only reflex vertices can lie inside an ear of a simple polygon.
        if (!isConvex(k) && pointInTriangle(p, a, b, c)) ear = false;
      }
    }
    if (ear) {
      out.insert(out.end(), {idx[ip], idx[i], idx[in]});
      idx.erase(idx.begin() + long(i));
      if (i >= idx.size()) i = 0;
      guard = 0;
    } else {
      i = (i + 1) % m;
      if (guard > m) break;  // no ear left: self-intersecting or degenerate input
    }
  }
  if (idx.size() >= 3) {
    for (size_t k = 1; k + 1 < idx.size(); ++k) out.insert(out.end(), {idx[0], idx[k], idx[k + 1]});
  }
}

void FillPolygon(const std::vector<Point>& input, bool aa, Mesh& out) {
  const std::vector<Point>& poly = dedupe(input);
  const size_t n = poly.size();
  if (n < 3) return;
  const uint32_t base = uint32_t(out.verts.size());
  thread_local std::vector<uint32_t> tris;
  if (!aa) {
    triangulateInto(poly, tris);
    for (const Point& p : poly) out.verts.push_back({p.x, p.y, 1});
    for (uint32_t t : tris) out.indices.push_back(base + t);
    return;
  }
  const float orient = SignedArea(poly) >= 0 ? 1.0f : -1.0f;
  thread_local std::vector<Point> normals;
  normals.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Point e = edgeNormal(poly[i], poly[(i + 1) % n]);
    normals[i] = {e.x * orient, e.y * orient};
  }
  if (isConvex(poly)) {
    // The outline moved half a pixel outwards (coverage 0 there) at base + i;
    // a copy of the centre per edge at base + n + i, carrying its distance
    // inside that moved edge.
    Point centre{0, 0};
    for (const Point& p : poly) centre.x += p.x, centre.y += p.y;
    centre.x /= float(n), centre.y /= float(n);
    for (size_t i = 0; i < n; ++i) {
      Point m = miter(normals[(i + n - 1) % n], normals[i], 4.0f);
      out.verts.push_back({poly[i].x + m.x * 0.5f, poly[i].y + m.y * 0.5f, 1, 0, kFarInside});
    }
    for (size_t i = 0; i < n; ++i) {
      const float d = (poly[i].x - centre.x) * normals[i].x + (poly[i].y - centre.y) * normals[i].y;
      out.verts.push_back({centre.x, centre.y, 1, d + 0.5f, kFarInside});
    }
    for (uint32_t i = 0; i < n; ++i) {
      out.indices.insert(out.indices.end(),
                         {base + uint32_t(n) + i, base + i, base + (i + 1) % uint32_t(n)});
    }
    return;
  }
  triangulateInto(poly, tris);
  // Inner ring (alpha 1) at index base + i, outer ring (alpha 0) at base + n + i.
  for (size_t i = 0; i < n; ++i) {
    Point m = miter(normals[(i + n - 1) % n], normals[i], 4.0f);
    out.verts.push_back({poly[i].x - m.x * 0.5f, poly[i].y - m.y * 0.5f, 1});
  }
  for (size_t i = 0; i < n; ++i) {
    Point m = miter(normals[(i + n - 1) % n], normals[i], 4.0f);
    out.verts.push_back({poly[i].x + m.x * 0.5f, poly[i].y + m.y * 0.5f, 0});
  }
  for (uint32_t t : tris) out.indices.push_back(base + t);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t j = (i + 1) % uint32_t(n);
    uint32_t a = base + i, b = base + j, c = base + uint32_t(n) + i, d = base + uint32_t(n) + j;
    out.indices.insert(out.indices.end(), {a, c, b, b, c, d});
  }
}

void StrokePolyline(const std::vector<Point>& input, bool closed, float width, bool aa, Mesh& out) {
  const std::vector<Point>& pts = dedupe(input);
  const size_t n = pts.size();
  if (n < 2 || width <= 0) return;
  if (n == 2) closed = false;
  // Strokes thinner than a pixel are drawn one pixel wide with their coverage
  // as alpha, which reads as a thin line instead of a broken one.
  float alpha = 1;
  float hw = width * 0.5f;
  if (aa && width < 1) {
    alpha = width;
    hw = 0.5f;
  }
  const size_t segs = closed ? n : n - 1;
  thread_local std::vector<Point> normals;
  normals.resize(segs);
  for (size_t i = 0; i < segs; ++i) normals[i] = edgeNormal(pts[i], pts[(i + 1) % n]);
  // Two vertices across the line; anti-aliased, they lie half a pixel beyond
  // its sides and carry their distances inside the far side.
  const float reach = aa ? hw + 0.5f : hw;
  const float across = aa ? 2 * reach : kFarInside;
  const float none = aa ? 0 : kFarInside;
  const uint32_t base = uint32_t(out.verts.size());
  for (size_t i = 0; i < n; ++i) {
    Point m;
    if (closed) {
      m = miter(normals[(i + segs - 1) % segs], normals[i % segs], 3.0f);
    } else if (i == 0) {
      m = normals[0];
    } else if (i == n - 1) {
      m = normals[segs - 1];
    } else {
      m = miter(normals[i - 1], normals[i], 3.0f);
    }
    out.verts.push_back({pts[i].x - m.x * reach, pts[i].y - m.y * reach, alpha, none, across});
    out.verts.push_back({pts[i].x + m.x * reach, pts[i].y + m.y * reach, alpha, across, none});
  }
  for (size_t i = 0; i < segs; ++i) {
    const uint32_t a = base + uint32_t(i * 2), b = base + uint32_t(((i + 1) % n) * 2);
    out.indices.insert(out.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
  }
}

}  // namespace platform::tess
