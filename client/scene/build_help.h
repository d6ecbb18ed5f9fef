#pragma once
// The build help: every hex on screen where the chosen kind could go, by the
// very check that colours the placement ghost, so that a marked hex is one
// the ghost shows green. The marks are kept between frames and worked out
// again only when the world, the kind or the hexes on screen change. Game
// thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "client/render/camera.h"
#include "client/scene/in_game_rules.h"
#include "client/state/game.h"
#include "common/catalog/buildings.h"
#include "common/hex/hex.h"

namespace scene {

// The hexes whose marks could show on the screen: rows r0…r1 and, within a
// row r, the hexes q with c0 ≤ 2q + r ≤ c1 (the doubled column, which is the
// same for every row at one screen x).
struct HexSpan {
  int64_t r0 = 0, r1 = -1, c0 = 0, c1 = -1;
  bool operator==(const HexSpan&) const = default;
};
// On a map of a known radius the span is cut to the map's own.
HexSpan visibleSpan(const render::Camera& cam, int mapRadius);

class BuildHelp {
 public:
  const std::vector<hexmap::Hex>& Marks(const state::Game& world, const render::Camera& cam,
                                        const types::BuildingType& kind);
  // How often the marks have been worked out.
  int Updates() const { return updates_; }

 private:
  struct Key {
    uint64_t revision;
    types::BuildingType kind;
    HexSpan span;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> key_;
  // The index follows the world alone: panning reuses it.
  std::optional<uint64_t> indexRevision_;
  PlacementIndex index_;
  std::vector<hexmap::Hex> marks_;
  int updates_ = 0;
};

}  // namespace scene
