#pragma once
// Axial coordinates of the hexagonal map and the arithmetic on them.
//
// Coordinates arrive from the network, so every operation here is defined for
// every pair of 64-bit values: sums and products wrap instead of overflowing.
// Real maps are a few hundred tiles across, far away from the wrap.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace hexmap {

struct Hex {
  int64_t Q = 0;
  int64_t R = 0;

  // The implicit third cube coordinate.
  int64_t S() const;
  Hex Add(Hex o) const;
  Hex Sub(Hex o) const;
  Hex Scale(int64_t k) const;
  Hex Neighbor(int d) const;
  // A new list of the six neighbours in direction order 0…5.
  std::vector<Hex> Neighbors() const;
  int64_t Distance(Hex o) const;
  int64_t Length() const;

  friend bool operator==(Hex, Hex) = default;
};

// The offset of direction d (taken modulo 6, so -1 is 5 and 7 is 1):
// 0 east, 1 north-east, 2 north-west, 3 west, 4 south-west, 5 south-east.
Hex Direction(int d);

// Mixes both coordinates so that neighbouring tiles land in different buckets.
size_t HashHex(Hex h);

}  // namespace hexmap

template <>
struct std::hash<hexmap::Hex> {
  size_t operator()(hexmap::Hex h) const noexcept { return hexmap::HashHex(h); }
};
