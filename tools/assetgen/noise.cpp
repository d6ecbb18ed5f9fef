/*
 * Builds repeatable noise from integer hashes. The noise functions split a position into a lattice
 * cell and a fraction, hash the cell's corners with the seed, and blend the corner values by the
 * faded fraction. The fractal sums call them once per octave with a different seed, halving the
 * weight each time. No state is kept, so equal arguments give equal results.
 */
#include "tools/assetgen/noise.h"

#include <cmath>

namespace assetgen {

// Each step is reversible (xor-shifts and odd multipliers), so distinct inputs never share a hash.
// Zero maps to zero.
uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

uint32_t hash2(int32_t x, int32_t y, uint32_t seed) {
  // The unsigned casts let negative coordinates wrap with defined behaviour.
  return hash32(static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                hash32(seed));
}

uint32_t hash3(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  return hash32(static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                static_cast<uint32_t>(z) * 0xcb1ab31fu ^ hash32(seed));
}

namespace {

float fade(float t) {
  return t * t * (3 - 2 * t);
}

// A plain cast would truncate toward zero: -0.25 must land in cell -1 with fraction 0.75, not in
// cell 0.
int floorInt(float v) {
  return static_cast<int>(std::floor(v));
}

// The % operator keeps the sign of v, so -1 with period 4 gives -1, then 3. The period must be
// positive.
int wrap(int v, int period) {
  int r = v % period;
  return r < 0 ? r + period : r;
}

}  // namespace

float valueNoise2(float x, float y, uint32_t seed) {
  int ix = floorInt(x), iy = floorInt(y);
  float fx = fade(x - ix), fy = fade(y - iy);
  float a = unit(hash2(ix, iy, seed)), b = unit(hash2(ix + 1, iy, seed));
  float c = unit(hash2(ix, iy + 1, seed)), d = unit(hash2(ix + 1, iy + 1, seed));
  return mixf(mixf(a, b, fx), mixf(c, d, fx), fy);
}

float periodicNoise2(float x, float y, int period, uint32_t seed) {
  int ix = floorInt(x), iy = floorInt(y);
  float fx = fade(x - ix), fy = fade(y - iy);
  // Only the corner indices wrap: with period 4, cell 3 blends toward corner 0, which closes the
  // seam.
  int x0 = wrap(ix, period), x1 = wrap(ix + 1, period);
  int y0 = wrap(iy, period), y1 = wrap(iy + 1, period);
  float a = unit(hash2(x0, y0, seed)), b = unit(hash2(x1, y0, seed));
  float c = unit(hash2(x0, y1, seed)), d = unit(hash2(x1, y1, seed));
  return mixf(mixf(a, b, fx), mixf(c, d, fx), fy);
}

float valueNoise3(Vec3 p, uint32_t seed) {
  int ix = floorInt(p.x), iy = floorInt(p.y), iz = floorInt(p.z);
  float fx = fade(p.x - ix), fy = fade(p.y - iy), fz = fade(p.z - iz);
  float v[2][2][2];
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) v[k][j][i] = unit(hash3(ix + i, iy + j, iz + k, seed));
  float z0 = mixf(mixf(v[0][0][0], v[0][0][1], fx), mixf(v[0][1][0], v[0][1][1], fx), fy);
  float z1 = mixf(mixf(v[1][0][0], v[1][0][1], fx), mixf(v[1][1][0], v[1][1][1], fx), fy);
  return mixf(z0, z1, fz);
}

float fbm2(float x, float y, int octaves, uint32_t seed) {
  float sum = 0, amp = 1, norm = 0;
  // Needs at least one octave, since norm would otherwise stay 0 and the division fail.
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise2(x, y, seed + static_cast<uint32_t>(o) * 101u);
    norm += amp;
    amp *= 0.5f;
    x *= 2.03f;
    y *= 2.03f;
  }
  return sum / norm;
}

float fbm3(Vec3 p, int octaves, uint32_t seed) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise3(p, seed + static_cast<uint32_t>(o) * 101u);
    norm += amp;
    amp *= 0.5f;
    p = p * 2.03f;
  }
  return sum / norm;
}

float periodicFbm2(float x, float y, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * periodicNoise2(x, y, period, seed + static_cast<uint32_t>(o) * 101u);
    norm += amp;
    amp *= 0.5f;
    // Scale and period double together, so every octave still repeats over the original tile; a
    // factor such as 2.03 would break the seam.
    x *= 2;
    y *= 2;
    period *= 2;
  }
  return sum / norm;
}

}  // namespace assetgen
