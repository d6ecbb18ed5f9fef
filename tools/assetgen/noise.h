#pragma once
// Hash-based noise. Every picture must come out byte for byte the same on
// every run, so all variation is derived from integer hashes of positions and
// seeds; nothing reads a clock or a random device.

#include <cstdint>

#include "tools/assetgen/vec.h"

namespace assetgen {

// Mixes a 32-bit value into a well-distributed 32-bit hash.
uint32_t hash32(uint32_t x);
uint32_t hash2(int32_t x, int32_t y, uint32_t seed);
uint32_t hash3(int32_t x, int32_t y, int32_t z, uint32_t seed);

// A value in [0, 1) from a hash.
inline float unit(uint32_t h) {
  return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// A small deterministic sequence of values in [0, 1), for placing features.
struct Rng {
  uint32_t state;
  explicit Rng(uint32_t seed) : state(hash32(seed ^ 0x9e3779b9u)) {}
  float next() {
    state = hash32(state + 0x6d2b79f5u);
    return unit(state);
  }
  float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

// Smooth value noise in [0, 1].
float valueNoise2(float x, float y, uint32_t seed);
float valueNoise3(Vec3 p, uint32_t seed);
// Value noise that repeats every `period` cells in both directions.
float periodicNoise2(float x, float y, int period, uint32_t seed);

// Fractal sums of the above, normalised to [0, 1].
float fbm2(float x, float y, int octaves, uint32_t seed);
float fbm3(Vec3 p, int octaves, uint32_t seed);
float periodicFbm2(float x, float y, int period, int octaves, uint32_t seed);

}  // namespace assetgen
