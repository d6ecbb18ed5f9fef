#include "common/hex/layout.h"

#include <cmath>
#include <cstdint>

namespace hexmap {
namespace {

constexpr double kHalfSqrt3 = Sqrt3 / 2;
constexpr double kDegToRad = 0.017453292519943295;

// Converting a double outside the range of int64_t is undefined, and a layout
// with Size 0 turns every point into infinity or NaN; those clamp instead.
int64_t toCoordinate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return INT64_MAX;
  if (v <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

}  // namespace

Point Layout::ToPixel(Hex h) const {
  return ToPixel(static_cast<double>(h.Q), static_cast<double>(h.R));
}

Point Layout::ToPixel(double q, double r) const {
  return {Size * (Sqrt3 * q + kHalfSqrt3 * r) + OriginX, Size * (1.5 * r) + OriginY};
}

Hex Layout::FromPixel(double x, double y) const {
  double px = (x - OriginX) / Size;
  double py = (y - OriginY) / Size;
  double fq = px * 0.5773502691896257 - py * 0.3333333333333333;
  double fr = py * 0.6666666666666666;
  return RoundHex(fq, fr, -fq - fr);
}

Point Layout::Corner(Hex h, int i) const {
  Point c = ToPixel(h);
  double a = (60.0 * i - 30.0) * kDegToRad;
  return {c.X + Size * std::cos(a), c.Y + Size * std::sin(a)};
}

std::array<Point, 6> Layout::Corners(Hex h) const {
  std::array<Point, 6> out;
  for (int i = 0; i < 6; ++i) out[static_cast<size_t>(i)] = Corner(h, i);
  return out;
}

Hex RoundHex(double fq, double fr, double fs) {
  // std::round rounds halves away from zero, which is the rule both sides use.
  double rq = std::round(fq);
  double rr = std::round(fr);
  double rs = std::round(fs);
  double dq = std::fabs(rq - fq);
  double dr = std::fabs(rr - fr);
  double ds = std::fabs(rs - fs);
  // The coordinate that rounded furthest is recomputed from the other two.
  // The comparisons are strict, so when q and r tie above s, r is recomputed;
  // a point on a border therefore always lands on the same side.
  if (dq > dr && dq > ds) {
    rq = -rr - rs;
  } else if (dr > ds) {
    rr = -rq - rs;
  }
  return {toCoordinate(rq), toCoordinate(rr)};
}

}  // namespace hexmap
