#pragma once
// Per-hex and per-entity variation comes from these hashes, never from a
// random generator, so the same world looks the same on every frame and
// every machine.

#include <cstdint>
#include <string_view>

#include "common/hex/hex.h"

namespace render {

inline uint32_t hashHex(hexmap::Hex h) {
  uint32_t x = uint32_t(h.Q) * 73856093u ^ uint32_t(h.R) * 19349663u;
  x ^= x >> 13;
  x *= 0x9e3779b1u;
  x ^= x >> 16;
  return x;
}

// FNV-1a over the bytes.
inline uint32_t hashStr(std::string_view s) {
  uint32_t x = 0x811c9dc5u;
  for (unsigned char c : s) {
    x ^= c;
    x *= 16777619u;
  }
  return x;
}

// jitter maps a seed to [0, 1).
inline float jitter(uint32_t seed) {
  uint32_t x = seed;
  x ^= x >> 13;
  x *= 0x9e3779b1u;
  x ^= x >> 16;
  return float(x & 0xffff) / 65536.0f;
}

}  // namespace render
