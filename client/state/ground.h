#pragma once
// The kind of ground of every tile, worked out from the terrain's name once,
// when a snapshot or delta brings the tile, and kept in a grid that answers a
// lookup with an index. The world frame asks for the ground of every visible
// hex and of its six neighbours, many times each: comparing names or hashing
// coordinates there cost more than drawing some of the hexes. Only the game
// thread touches it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/catalog/terrain.h"
#include "common/hex/hex.h"

namespace state {

enum class Ground : uint8_t {
  None,  // no tile: off the map
  Meadow,
  Field,
  Desert,
  Hills,
  Forest,
  Mountains,
  HighMountains,
  Water,
  Other,  // a terrain whose name this build does not know
};
inline constexpr size_t GroundKinds = size_t(Ground::Other) + 1;

// The ground of a terrain name; Other for a name that is no terrain, the empty
// one included.
Ground GroundOf(std::string_view terrainName);
inline Ground GroundOf(const types::Terrain& t) {
  return GroundOf(t.Name);
}

// The ground of every tile. Tiles are only ever added or changed, never
// removed one by one: a new map replaces all of them.
class GroundMap {
 public:
  void Assign(const std::unordered_map<hexmap::Hex, types::Terrain>& tiles);
  // Adds or changes one tile. A tile off the grid is kept aside until enough
  // of them have come to lay the grid out anew, so that a map built tile by
  // tile does not copy the grid for every tile.
  void Set(hexmap::Hex h, Ground g);

  Ground At(hexmap::Hex h) const {
    // Unsigned differences wrap for coordinates left of or above the grid,
    // so one comparison per axis tells whether h lies inside it, for any
    // coordinates the server may send.
    const uint64_t dq = uint64_t(h.Q) - uint64_t(q0_), dr = uint64_t(h.R) - uint64_t(r0_);
    if (dq < width_ && dr < height_) return cells_[dr * width_ + dq];
    if (far_.empty()) return Ground::None;
    auto it = far_.find(h);
    return it == far_.end() ? Ground::None : it->second;
  }

 private:
  using Entry = std::pair<hexmap::Hex, Ground>;
  // Lays the grid over the box around the tiles, or keeps them all aside
  // when they lie so scattered that the box would be mostly empty.
  void layOut(const std::vector<Entry>& tiles);

  int64_t q0_ = 0, r0_ = 0;
  uint64_t width_ = 0, height_ = 0;
  std::vector<Ground> cells_;
  // Tiles too far from the rest for the grid to reach them at a sensible
  // size; empty on any map the server generates.
  std::unordered_map<hexmap::Hex, Ground> far_;
  // Set lays the grid out anew once this many tiles are kept aside.
  size_t nextLayOut_ = 0;
};

}  // namespace state
