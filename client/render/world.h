#pragma once
// The world frame: Renderer::DrawWorld draws one frame of the hex world, the
// flat ground first (water and flat land), then what lies on it (cloud
// shadows, territory flags, roads, bridges, the hover outline), then
// everything that stands up from the ground as one list sorted back to front,
// and the birds over all of it.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "client/render/camera.h"
#include "client/render/ground_cache.h"
#include "client/render/ground_overlays.h"
#include "client/render/primitives.h"
#include "client/render/sprites.h"
#include "client/state/game.h"
#include "platform/image.h"

namespace render {

// One depth-sorted thing standing on the ground.
struct DrawItem {
  enum class Kind : uint8_t { Terrain, Building, Decoration, Animal, Settler, Donkey };
  double y;      // screen y of the item's foot; smaller is farther back
  int layer;     // tie-break on equal y: 0 terrain, 1 building, 2 decoration, 3 animal, 4 figure
  uint32_t key;  // stable tie-break on equal y and layer
  Kind kind;
  // The ground of a terrain or decoration item's hex.
  state::Ground ground;
  hexmap::Hex hex;
  // The building, animal, settler or donkey; nullptr for terrain and
  // decorations.
  const void* entity = nullptr;
};

// SortItems puts items back to front: by y, then layer, then key.
void SortItems(std::vector<DrawItem>& items);

// What the world frame keeps from one frame to the next, and the effect
// switches it draws with. The scene owns one for the whole session and draws
// every world frame through it; only the frame-loop thread touches it.
class Renderer {
 public:
  // The settings' switches; the scene sets them from the preferences.
  Effects Fx;
  // The still ground is drawn from the kept pictures of GroundCache once the
  // hex size has held for a frame, at hex sizes below KeepGroundBelow; off,
  // or from that size on, it is drawn anew every frame. Measured on llvmpipe
  // the pictures pay where all of the ground lies still (below hex size 20,
  // where water has no waves and no clouds pass); nearer, the waves and the
  // figures cost the frame and a screen of picture costs as much as the land
  // it replaces.
  bool CacheGround = true;
  double KeepGroundBelow = 20;

  // DrawWorld draws over what dst holds; the caller fills the background.
  // `hover` is the hex under the pointer, outlined when hasHover.
  void DrawWorld(platform::Image& dst, const state::Game& g, const Camera& cam, Sprites& sp,
                 hexmap::Hex hover, bool hasHover, bool showGrid);

  // CollectItems fills `items` with what DrawWorld would draw as depth-sorted
  // items this frame, in drawing order.
  void CollectItems(const state::Game& g, const Camera& cam, std::vector<DrawItem>& items);

  // All tile coordinates top row first, left to right. Kept between frames
  // and sorted again when the world's TileRevision changes.
  const std::vector<hexmap::Hex>& SortedTiles(const state::Game& g);

  const GroundCache& Cache() const { return groundCache_; }

 private:
  struct VisibleTile {
    hexmap::Hex h;
    state::Ground ground;
    double elevation;
  };
  // Lists the visible tiles in tile order with their ground.
  void collectVisibleTiles(const WorldFrame& f);
  void collectVisibleTiles(const WorldFrame& f, std::vector<VisibleTile>& out);
  // Notes the footprint hexes of the buildings and their front y.
  void collectFootprints(const WorldFrame& f);
  void collectItems(const WorldFrame& f, std::vector<DrawItem>& items);
  // Draws what of the ground lies still: the land part into land.dst, the
  // flags, roads and bridges into marks.dst. With a cover it draws into the
  // kept pictures, leaves out what moves and reports where it drew; without
  // one it draws the whole flat ground of a frame, water and fish included.
  void paintGround(const WorldFrame& land, const WorldFrame& marks,
                   const std::vector<VisibleTile>& tiles, GroundCache::Cover* cover);

  std::vector<hexmap::Hex> sortedTiles_;
  std::optional<uint64_t> sortedRevision_;
  // What one frame works out, kept for the capacity of its containers.
  std::vector<VisibleTile> visibleTiles_;
  std::vector<DrawItem> items_;
  GroundMarks groundMarks_;
  // Footprint hexes of the frame's buildings, each with its building's front
  // y, and each building's own front y in the order of the building table.
  std::unordered_map<hexmap::Hex, double> footprintFrontY_;
  std::vector<double> buildingFrontY_;
  GroundCache groundCache_;
  // The hex size of the last frame: while it changes every frame, as in a
  // zoom, pictures kept at one size would be of no use at the next.
  double lastHexSize_ = 0;
  std::vector<VisibleTile> tileTiles_;
};

}  // namespace render
