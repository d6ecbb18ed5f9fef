#include "client/state/ground.h"

#include <algorithm>
#include <array>

namespace state {
namespace {

constexpr std::array<std::pair<std::string_view, Ground>, 8> kNames{{
    {types::TerrainMeadow, Ground::Meadow},
    {types::TerrainField, Ground::Field},
    {types::TerrainDesert, Ground::Desert},
    {types::TerrainHills, Ground::Hills},
    {types::TerrainForest, Ground::Forest},
    {types::TerrainMountains, Ground::Mountains},
    {types::TerrainHighMountains, Ground::HighMountains},
    {types::TerrainWater, Ground::Water},
}};

// The grid holds coordinates up to this far from the origin, which keeps its
// arithmetic far from overflowing; generated maps stay within a few hundred.
constexpr int64_t kReach = int64_t(1) << 24;
// A grid may have this many empty cells beyond four per tile: a hexagonal map
// fills about three quarters of its box.
constexpr uint64_t kSpareCells = uint64_t(1) << 16;
// Set waits for at least this many tiles off the grid before laying it out anew.
constexpr size_t kMinAside = 64;

bool inReach(hexmap::Hex h) {
  return h.Q > -kReach && h.Q < kReach && h.R > -kReach && h.R < kReach;
}

}  // namespace

Ground GroundOf(std::string_view terrainName) {
  for (const auto& [name, ground] : kNames)
    if (name == terrainName) return ground;
  return Ground::Other;
}

void GroundMap::Assign(const std::unordered_map<hexmap::Hex, types::Terrain>& tiles) {
  std::vector<Entry> all;
  all.reserve(tiles.size());
  for (const auto& [h, t] : tiles) all.push_back({h, GroundOf(t)});
  layOut(all);
}

void GroundMap::Set(hexmap::Hex h, Ground g) {
  const uint64_t dq = uint64_t(h.Q) - uint64_t(q0_), dr = uint64_t(h.R) - uint64_t(r0_);
  if (dq < width_ && dr < height_) {
    cells_[dr * width_ + dq] = g;
    return;
  }
  far_.insert_or_assign(h, g);
  if (far_.size() < nextLayOut_) return;
  std::vector<Entry> all(far_.begin(), far_.end());
  for (uint64_t r = 0; r < height_; ++r)
    for (uint64_t q = 0; q < width_; ++q)
      if (const Ground c = cells_[r * width_ + q]; c != Ground::None)
        all.push_back({{q0_ + int64_t(q), r0_ + int64_t(r)}, c});
  layOut(all);
}

void GroundMap::layOut(const std::vector<Entry>& tiles) {
  cells_.clear();
  far_.clear();
  q0_ = r0_ = 0;
  width_ = height_ = 0;
  int64_t q0 = kReach, r0 = kReach, q1 = -kReach, r1 = -kReach;
  for (const auto& [h, g] : tiles) {
    if (!inReach(h)) continue;
    q0 = std::min(q0, h.Q), q1 = std::max(q1, h.Q);
    r0 = std::min(r0, h.R), r1 = std::max(r1, h.R);
  }
  if (q0 <= q1) {
    const uint64_t w = uint64_t(q1 - q0) + 1, hgt = uint64_t(r1 - r0) + 1;
    if (w * hgt <= 4 * uint64_t(tiles.size()) + kSpareCells) {
      q0_ = q0, r0_ = r0, width_ = w, height_ = hgt;
      cells_.assign(w * hgt, Ground::None);
    }
  }
  for (const auto& [h, g] : tiles) {
    const uint64_t dq = uint64_t(h.Q) - uint64_t(q0_), dr = uint64_t(h.R) - uint64_t(r0_);
    if (dq < width_ && dr < height_)
      cells_[dr * width_ + dq] = g;
    else
      far_.insert_or_assign(h, g);
  }
  nextLayOut_ = std::max(kMinAside, 2 * far_.size());
}

}  // namespace state
