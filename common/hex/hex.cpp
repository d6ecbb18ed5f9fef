/*
 * Implements axial hex arithmetic that stays defined for all 64-bit inputs. The operations go
 * through the wrap helpers, which compute in unsigned integers, and distances are taken as the
 * cube length of a difference.
 */
#include "common/hex/hex.h"

namespace hexmap {
namespace {

// Two's-complement wrapping arithmetic without signed overflow.
int64_t wrapAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t wrapSub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t wrapMul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
// Negating after the cast lets INT64_MIN yield 2^63, which no int64_t can hold.
uint64_t magnitude(int64_t v) {
  return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// (|dq| + |dq + dr| + |dr|) / 2. The magnitudes can add up past 64 bits only for
// coordinates far outside any map; the sum then wraps instead of overflowing.
int64_t cubeLength(int64_t dq, int64_t dr) {
  // For (2, -1) this is 2 + 1 + 1 = 4, halved to a length of 2.
  uint64_t sum = magnitude(dq) + magnitude(wrapAdd(dq, dr)) + magnitude(dr);
  return static_cast<int64_t>(sum / 2);
}

// Opposite directions sit three places apart, and the numbering is relied on by Layout's
// corner-to-edge rule.
constexpr std::array<Hex, 6> kDirections = {
    Hex{1, 0}, Hex{1, -1}, Hex{0, -1}, Hex{-1, 0}, Hex{-1, 1}, Hex{0, 1},
};

}  // namespace

int64_t Hex::S() const {
  return wrapSub(wrapSub(0, Q), R);
}

Hex Hex::Add(Hex o) const {
  return {wrapAdd(Q, o.Q), wrapAdd(R, o.R)};
}

Hex Hex::Sub(Hex o) const {
  return {wrapSub(Q, o.Q), wrapSub(R, o.R)};
}

Hex Hex::Scale(int64_t k) const {
  return {wrapMul(Q, k), wrapMul(R, k)};
}

Hex Hex::Neighbor(int d) const {
  return Add(Direction(d));
}

std::vector<Hex> Hex::Neighbors() const {
  std::vector<Hex> out;
  out.reserve(kDirections.size());
  for (Hex d : kDirections) out.push_back(Add(d));
  return out;
}

int64_t Hex::Distance(Hex o) const {
  return cubeLength(wrapSub(Q, o.Q), wrapSub(R, o.R));
}

int64_t Hex::Length() const {
  return cubeLength(Q, R);
}

Hex Direction(int d) {
  // The remainder takes the sign of d: -7 % 6 is -1, which becomes 5.
  int i = d % 6;
  if (i < 0) i += 6;
  return kDirections[static_cast<size_t>(i)];
}

size_t HashHex(Hex h) {
  // Q is multiplied before R is mixed in, so swapping the coordinates does not simply give the
  // same input. The later shifts bring high bits down into the low ones.
  uint64_t x = static_cast<uint64_t>(h.Q) * 0x9E3779B97F4A7C15ull;
  x ^= static_cast<uint64_t>(h.R) + 0x7F4A7C159E3779B9ull + (x << 6) + (x >> 2);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  return static_cast<size_t>(x);
}

}  // namespace hexmap
