#pragma once
// GeoM is a 2D affine transform: (x, y) → (a·x + c·y + tx, b·x + d·y + ty).
// Operations append to the transform, so Scale then Translate scales first.

#include <cmath>

namespace platform {

struct GeoM {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  void Translate(double x, double y) {
    tx += x;
    ty += y;
  }
  void Scale(double sx, double sy) {
    a *= sx;
    c *= sx;
    tx *= sx;
    b *= sy;
    d *= sy;
    ty *= sy;
  }
  void Rotate(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    Concat(GeoM{cs, sn, -sn, cs, 0, 0});
  }
  // Concat appends `next`: the result first applies this transform, then `next`.
  void Concat(const GeoM& next) {
    GeoM r;
    r.a = next.a * a + next.c * b;
    r.b = next.b * a + next.d * b;
    r.c = next.a * c + next.c * d;
    r.d = next.b * c + next.d * d;
    r.tx = next.a * tx + next.c * ty + next.tx;
    r.ty = next.b * tx + next.d * ty + next.ty;
    *this = r;
  }
  void Apply(double x, double y, double* ox, double* oy) const {
    *ox = a * x + c * y + tx;
    *oy = b * x + d * y + ty;
  }
  bool IsTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
};

}  // namespace platform
