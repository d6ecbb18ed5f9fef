/*
 * Does the arithmetic for points, directions and placements on plain values: operators return new
 * results, and just the compound assignments change an operand. Mat3 starts as the identity and
 * Xform as no movement, so builders fill in only what differs. Placements are chained with the
 * Xform product and reach a point through apply.
 */
#pragma once
// Small 3D vector and matrix types for the picture renderer. Single precision
// is plenty for models a few metres across rendered at a few hundred pixels.

#include <algorithm>
#include <cmath>

namespace assetgen {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
  return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, Vec3 a) {
  return a * s;
}
inline Vec3 operator/(Vec3 a, float s) {
  return {a.x / s, a.y / s, a.z / s};
}
inline Vec3 mul(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline Vec3& operator+=(Vec3& a, Vec3 b) {
  return a = a + b;
}
inline Vec3& operator-=(Vec3& a, Vec3 b) {
  return a = a - b;
}
inline Vec3& operator*=(Vec3& a, float s) {
  return a = a * s;
}
inline float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Right-handed: x cross y gives +z, and swapping the operands flips the sign.
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) {
  return std::sqrt(dot(a, a));
}
// A vector too short to have a direction becomes +z, which avoids a division by zero and keeps the
// result at unit length.
inline Vec3 normalize(Vec3 a) {
  float l = length(a);
  return l > 1e-12f ? a / l : Vec3{0, 0, 1};
}
// t is not clamped, so values outside 0 to 1 extrapolate past a or b.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
inline float clampf(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}
// The edges must differ, since their distance is the divisor. With edges 0 and 10, x = 2.5 gives t
// = 0.25 and a result of 0.15625. Passing e0 greater than e1 gives a falling ramp.
inline float smoothstep(float e0, float e1, float x) {
  float t = clampf((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
inline float mixf(float a, float b, float t) {
  return a + (b - a) * t;
}

constexpr float kPi = 3.14159265358979f;
inline float radians(float degrees) {
  return degrees * kPi / 180.0f;
}

// Row-major 3x3 matrix; rows are the images of nothing in particular, the
// product m * v is the usual column-vector convention.
struct Mat3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

inline Vec3 operator*(const Mat3& a, Vec3 v) {
  return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
          a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
          a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}
inline Mat3 operator*(const Mat3& a, const Mat3& b) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  return r;
}
inline Mat3 transpose(const Mat3& a) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[j][i];
  return r;
}
Mat3 inverse(const Mat3& a);
Mat3 rotateX(float radians);
Mat3 rotateY(float radians);
Mat3 rotateZ(float radians);
Mat3 scale(Vec3 s);

// An affine placement: linear part then translation.
struct Xform {
  Mat3 linear;
  Vec3 offset;
};
inline Vec3 apply(const Xform& t, Vec3 p) {
  return t.linear * p + t.offset;
}
// Applies b first, then a, so b's offset goes through a's linear part. Doubling after a shift of 1
// takes x = 1 to 4; shifting after doubling takes it to 3.
inline Xform operator*(const Xform& a, const Xform& b) {
  return {a.linear * b.linear, a.linear * b.offset + a.offset};
}
inline Xform translate(Vec3 d) {
  return {Mat3{}, d};
}
inline Xform linear(const Mat3& m) {
  return {m, {}};
}

}  // namespace assetgen
