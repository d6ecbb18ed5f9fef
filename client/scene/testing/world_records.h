#pragma once
// World records for the in-game tests' small worlds.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/hex/hex.h"
#include "common/protocol/entities.h"

namespace scene::testing {

// Lays the tiles of a map of radius 4 into s, meadow but for the hexes
// listed in `other` with their terrain, and gives `owner` the land out to 3
// hexes from the middle.
inline void LayLand(protocol::WorldSnapshot& s,
                    std::initializer_list<std::pair<hexmap::Hex, const char*>> other,
                    const std::string& owner = "me") {
  for (int q = -4; q <= 4; ++q)
    for (int r = std::max(-4, -q - 4); r <= std::min(4, -q + 4); ++r) {
      const hexmap::Hex h{q, r};
      const char* t = "Meadow";
      for (const auto& [at, terrain] : other)
        if (at == h) t = terrain;
      s.Tiles.push_back({h, types::Terrain{t}, 0});
      if (h.Distance({0, 0}) <= 3) s.Territory[owner].push_back(h);
    }
}

// A building of `kind` at h, `construction` per cent built.
inline protocol::Building building(const char* id, const char* owner, hexmap::Hex h,
                                   const char* kind, int construction = 100) {
  protocol::Building b;
  b.ID = id;
  b.OwnerID = owner;
  b.Hex = h;
  b.Type.Name = kind;
  b.Construction = construction;
  return b;
}

}  // namespace scene::testing
