#pragma once
// The minimap in the bottom-right corner of the game: the whole known map as
// terrain dots on a picture made once per map, the buildings as dots in their
// owners' colours and a white frame around what the main view shows. A click
// on it tells the scene which point of the map to show. Game thread only.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "client/render/camera.h"
#include "client/state/game.h"
#include "common/catalog/terrain.h"
#include "common/hex/hex.h"
#include "common/hex/layout.h"
#include "platform/image.h"

namespace scene {

// Where the map lands on the terrain picture. Raw coordinates are hex
// centres for a hex of size 1 with hex (0, 0) at the origin.
struct MinimapGeometry {
  double minX = 0, minY = 0;  // the smallest raw coordinates of the map
  double scale = 0;           // picture pixels per raw unit
  int w = 0, h = 0;           // the picture's size
  // A terrain dot's size: as wide as the hexes of a row lie apart and as
  // tall as the rows, so that each dot meets its neighbours and the picture
  // has no gaps; at least 2 pixels either way.
  double dotW = 0, dotH = 0;

  // The picture position of a raw point; the 3-pixel margin keeps the dots
  // at the edges inside the picture.
  double X(double rawX) const { return (rawX - minX) * scale + 3; }
  double Y(double rawY) const { return (rawY - minY) * scale + 3; }
};

// The map fitted into 190 × 150 pixels with its aspect kept; none for a map
// without tiles or only one row or column of them, which has no extent.
std::optional<MinimapGeometry> minimapGeometry(
    const std::unordered_map<hexmap::Hex, types::Terrain>& tiles);

struct MiniRect {
  double x = 0, y = 0, w = 0, h = 0;
};
// The main view's outline on the picture: where the screen's corners fall,
// through the camera's own layout. It is not clipped to the picture.
MiniRect minimapViewFrame(const MinimapGeometry& g, const render::Camera& cam, int screenW,
                          int screenH);
// The part of a view frame that lies on the picture, as drawn. On a map
// smaller than the view the whole frame would reach far across the screen;
// none when the view shows the whole map (the frame would only outline the
// picture) or none of it.
std::optional<MiniRect> clipViewFrame(const MinimapGeometry& g, const MiniRect& v);

// The raw coordinates of a hex's centre: the hex layout at size 1 around
// the origin.
inline double miniRawX(hexmap::Hex h) {
  return hexmap::Layout{1, 0, 0}.ToPixel(h).X;
}
inline double miniRawY(hexmap::Hex h) {
  return hexmap::Layout{1, 0, 0}.ToPixel(h).Y;
}

class Minimap {
 public:
  // Sync brings the geometry up to date with the map; a changed map has its
  // picture remade at the next Draw. Input needs no picture, only where it
  // would lie.
  void Sync(const state::Game& world);
  // Draw draws the minimap into the bottom-right corner, making its terrain
  // picture first when the map has changed.
  void Draw(platform::Image& screen, const state::Game& world, const render::Camera& cam,
            int screenW, int screenH);
  // The raw point of the map shown at screen point (x, y) when that lies on
  // the minimap or its dark border, as placed on a screen of that size; on
  // the border, the nearest point of the map. None elsewhere or without a
  // minimap.
  std::optional<hexmap::Point> RawAt(double x, double y, int screenW, int screenH) const;

  // The terrain picture's geometry as of the last Sync or Draw; none for a
  // map without extent.
  const std::optional<MinimapGeometry>& Geometry() const { return geo_; }
  // How often the terrain picture has been made.
  int Rebuilds() const { return rebuilds_; }

 private:
  platform::Image img_;
  bool pictureStale_ = true;
  std::optional<MinimapGeometry> geo_;
  // The picture was made from this many tiles of this snapshot. Only tiles
  // added or removed, or a new snapshot, remake it: a tile whose terrain
  // changes keeps its old colour here, because remaking the picture for every
  // such delta would cost more than the small dot is worth.
  size_t tiles_ = 0;
  uint64_t snapshots_ = 0;
  bool attempted_ = false;
  int rebuilds_ = 0;
};

}  // namespace scene
