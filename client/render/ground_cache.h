#pragma once
// The kept ground: what lies still on the ground (flat land with its rims and
// seams, and at far zoom the water, the raised land and what grows on it; the
// territory flags, the roads and the bridge decks) drawn once into pictures
// of 256 × 256 pixels of the world at the frame's hex size, and from then on
// drawn from them as a few textured quads. A tile is drawn again only when a
// hex it shows, or a neighbour of one, changes: every hex has a signature of
// what its ground shows, compared whenever the world's records change.
//
// There are two layers, because the land lies under the cloud shadows and the
// marks on it do not: each layer of every tile lives on one atlas texture of
// its own, so each layer is one draw call however many tiles the screen shows.
// The pictures hold the ground unlit; the light of the hour, the darkened
// edges and the cloud shadows come with the quads, which are cut into cells of
// 32 pixels so that this light, worked out per vertex, changes across the
// screen about as finely as it does over hexes drawn one by one.
//
// Only the frame-loop thread touches it; its pictures belong to the graphics
// context they were made in and are dropped when that context is gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/render/camera.h"
#include "client/render/ground_overlays.h"
#include "client/render/primitives.h"
#include "client/render/sprites.h"
#include "client/render/world_frame.h"
#include "client/state/game.h"
#include "platform/image.h"

namespace render {

class GroundCache {
 public:
  // A tile's side in pixels, and the pixels drawn round it for its filtered
  // edge: together a power of two, which the software rasteriser samples
  // from faster than a texture of any other size.
  static constexpr int kTile = 252;
  static constexpr int kApron = 2;
  static constexpr int kCell = 63;  // the side of one quad a tile is drawn with

  // Which cells of a tile's two layers something was drawn into; only those
  // are drawn, so that a tile of open water costs no pixels.
  struct Cover {
    uint64_t land = 0, marks = 0;
    // Marks the cells that what is drawn for hex h in the land or the marks
    // layer of frame f may touch.
    void Land(const WorldFrame& f, hexmap::Hex h) { land |= cellsOf(f, h, 1.3, 2.4); }
    void Marks(const WorldFrame& f, hexmap::Hex h) { marks |= cellsOf(f, h, 1.0, 1.0); }
    // The cells within `side` hex sizes of h's centre to the sides and
    // below, and `up` above it.
    static uint64_t cellsOf(const WorldFrame& f, hexmap::Hex h, double side, double up);
  };
  // Draws one tile: its land layer into land.dst and its marks into
  // marks.dst, both frames of the tile's own camera, reporting the cells.
  using Paint = std::function<void(const WorldFrame& land, const WorldFrame& marks, Cover& cover)>;

  // What every tile's picture depends on besides the world's hexes.
  struct Look {
    double hexSize = 0;
    bool small = false, far = false, showGrid = false;
    bool operator==(const Look&) const = default;
  };

  // The signature of what the ground of hex h shows, given the frame's marks;
  // `covered` tells whether a building stands on h (which hides its plants at
  // far zoom, where they are kept).
  using Covered = std::function<bool(hexmap::Hex)>;

  // Draw brings the tiles the screen shows up to date, painting those that
  // are missing or stale with `paint`, and draws their land layer into
  // `land` and their marks into `marks`. `f` is the screen's frame.
  void Draw(const WorldFrame& f, platform::Image& land, platform::Image& marks,
            const GroundMarks& gm, const Covered& covered, const Paint& paint);

  // Drops every picture: the next Draw paints every tile it needs.
  void Clear();

  // Tiles painted since the cache was made, for tests and the bench.
  int TilesPainted() const { return painted_; }
  // Tiles that hold a picture now.
  int TilesKept() const;
  // The atlas of the land layer, for tests.
  const platform::Image& LandAtlas() const { return landAtlas_; }

 private:
  struct TileKey {
    int i = 0, j = 0;
    bool operator==(const TileKey&) const = default;
  };
  struct TileKeyHash {
    size_t operator()(TileKey k) const { return size_t(uint32_t(k.i) * 73856093u ^ uint32_t(k.j)); }
  };
  struct Tile {
    int slot = -1;  // -1: nothing drawn into it, so it needs no picture
    Cover cover;
    uint64_t lastUsed = 0;
    bool stale = false;
  };
  struct WorldKey {
    const state::Game* g = nullptr;
    uint64_t revision = 0, tileRevision = 0, snapshots = 0;
    size_t roads = 0, territory = 0, bridges = 0, trees = 0, buildings = 0, players = 0;
    bool operator==(const WorldKey&) const = default;
  };

  bool ensureAtlas(int screenW, int screenH);
  void checkWorld(const WorldFrame& f, const GroundMarks& gm, const Covered& covered);
  void markStale(hexmap::Hex h);
  void paintTile(const WorldFrame& f, TileKey k, Tile& t, const Paint& paint);
  int takeSlot(uint64_t frame);
  platform::Image slotImage(const platform::Image& atlas, int slot) const;

  // The context the atlases were made in; expired when it is gone.
  std::weak_ptr<void> context_;
  platform::Image landAtlas_, marksAtlas_;
  int cols_ = 0, slots_ = 0;
  std::vector<int> freeSlots_;
  std::unordered_map<TileKey, Tile, TileKeyHash> tiles_;
  Look look_;
  // The fraction of a pixel the layout's origin stood at when the tiles were
  // begun: tiles are painted on that grid, so a camera moved by whole pixels
  // draws them texel for texel, and another fraction resamples them.
  double fracX_ = 0, fracY_ = 0;
  WorldKey worldKey_;
  std::unordered_map<hexmap::Hex, uint64_t> signatures_;
  uint64_t frame_ = 0;
  int painted_ = 0;
  std::vector<platform::TriVertex> landQuads_, marksQuads_;
  std::vector<uint32_t> indices_;
};

}  // namespace render
