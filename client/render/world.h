#pragma once
// DrawWorld draws one frame of the hex world: the flat ground first (water and
// flat land), then what lies on it (cloud shadows, territory flags, roads,
// bridges, the hover outline), then everything that stands up from the ground
// as one list sorted back to front, and the birds over all of it.

#include <cstdint>
#include <vector>

#include "client/render/camera.h"
#include "client/render/sprites.h"
#include "client/state/game.h"
#include "platform/image.h"

namespace render {

// DrawWorld draws over what dst holds; the caller fills the background.
// `hover` is the hex under the pointer, outlined when hasHover.
void DrawWorld(platform::Image& dst, const state::Game& g, const Camera& cam, Sprites& sp,
               hexmap::Hex hover, bool hasHover, bool showGrid);

// All tile coordinates top row first, left to right. Kept between frames and
// rebuilt when the tiles change.
const std::vector<hexmap::Hex>& sortedTiles(const state::Game& g);

// One depth-sorted thing standing on the ground.
struct DrawItem {
  enum class Kind : uint8_t { Terrain, Building, Decoration, Animal, Settler, Donkey };
  double y;        // screen y of the item's foot; smaller is farther back
  int layer;       // tie-break on equal y: 0 terrain, 1 building, 2 decoration, 3 animal, 4 figure
  uint32_t key;    // stable tie-break on equal y and layer
  Kind kind;
  hexmap::Hex hex;
  // The terrain name (a std::string) of a terrain or decoration item; the
  // building, animal, settler or donkey otherwise.
  const void* entity = nullptr;
};

// SortItems puts items back to front: by y, then layer, then key.
void SortItems(std::vector<DrawItem>& items);

// CollectItems fills `items` with what DrawWorld would draw as depth-sorted
// items this frame, in drawing order.
void CollectItems(const state::Game& g, const Camera& cam, std::vector<DrawItem>& items);

}  // namespace render
