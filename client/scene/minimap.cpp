/*
 * Scales the known map into a small terrain picture, draws it with buildings and the view's
 * outline, and turns screen points back into map points. Sync measures the map when its tile count
 * or snapshot changes and marks the picture stale; Draw calls Sync itself and repaints the picture
 * only then. RawAt relies on the geometry of the last Sync and on the same corner placement as
 * Draw, so the two must change together.
 */
#include "client/scene/minimap.h"

#include <algorithm>
#include <cmath>

#include "client/render/palette.h"
#include "client/scene/hud.h"
#include "platform/vector.h"

namespace scene {

std::optional<MinimapGeometry> minimapGeometry(
    const std::unordered_map<hexmap::Hex, types::Terrain>& tiles) {
  if (tiles.empty()) return std::nullopt;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const auto& [h, t] : tiles) {
    const double x = miniRawX(h), y = miniRawY(h);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const double spanX = maxX - minX, spanY = maxY - minY;
  // A single row or column has a span of zero, which the scale below would divide by.
  if (spanX <= 0 || spanY <= 0) return std::nullopt;
  MinimapGeometry g;
  g.minX = minX;
  g.minY = minY;
  // The tighter side decides: spans of 38 by 15 allow 5 and 10, so the scale is 5 and the picture
  // 196 by 81 with its margins.
  g.scale = std::min(190 / spanX, 150 / spanY);
  g.w = int(std::floor(spanX * g.scale)) + 6;
  g.h = int(std::floor(spanY * g.scale)) + 6;
  // Dots narrower than the hexes lie apart leave a dark seam between each
  // pair: on a map big enough for dots of about two pixels the seams line up
  // into stripes across the whole picture.
  g.dotW = std::max(2.0, 1.7320508075688772 * g.scale);
  // Rows lie 1.5 raw units apart. At scale 1 the dot is raised from 1.5 to 2 pixels and overlaps
  // the next row.
  g.dotH = std::max(2.0, 1.5 * g.scale);
  return g;
}

MiniRect minimapViewFrame(const MinimapGeometry& g, const render::Camera& cam, int screenW,
                          int screenH) {
  const hexmap::Layout l = cam.Layout();
  // Undoes the camera's layout to get raw coordinates, then places them on the picture: with the
  // origin at 640 and size 32, the screen's left edge is raw -20.
  const double x0 = g.X((0 - l.OriginX) / l.Size), y0 = g.Y((0 - l.OriginY) / l.Size);
  const double x1 = g.X((screenW - l.OriginX) / l.Size), y1 = g.Y((screenH - l.OriginY) / l.Size);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<MiniRect> clipViewFrame(const MinimapGeometry& g, const MiniRect& v) {
  const double w = g.w, h = g.h;
  if (v.x <= 0 && v.y <= 0 && v.x + v.w >= w && v.y + v.h >= h) return std::nullopt;
  const double x0 = std::max(v.x, 0.0), y0 = std::max(v.y, 0.0);
  const double x1 = std::min(v.x + v.w, w), y1 = std::min(v.y + v.h, h);
  // A frame wholly beside the picture would come out with a negative or zero size.
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return MiniRect{x0, y0, x1 - x0, y1 - y0};
}

void Minimap::Sync(const state::Game& world) {
  // The flag, not geo_, tells that the map was measured, so one without extent is not measured
  // again on each call.
  if (attempted_ && world.Tiles.size() == tiles_ && world.Snapshots == snapshots_) return;
  attempted_ = true;
  tiles_ = world.Tiles.size();
  snapshots_ = world.Snapshots;
  geo_ = minimapGeometry(world.Tiles);
  pictureStale_ = true;
}

std::optional<hexmap::Point> Minimap::RawAt(double x, double y, int screenW, int screenH) const {
  if (!geo_) return std::nullopt;
  const MinimapGeometry& g = *geo_;
  const double ox = screenW - g.w - 10, oy = screenH - g.h - 10;
  if (x < ox - 4 || x > ox + g.w + 4 || y < oy - 4 || y > oy + g.h + 4) return std::nullopt;
  // The dots span the picture less its 3-pixel margins.
  const double px = std::clamp(x - ox, 3.0, g.w - 3.0), py = std::clamp(y - oy, 3.0, g.h - 3.0);
  // The reverse of MinimapGeometry's X and Y. A point on the border was clamped to the margin, so
  // a click left of the picture gives exactly minX.
  return hexmap::Point{(px - 3) / g.scale + g.minX, (py - 3) / g.scale + g.minY};
}

void Minimap::Draw(platform::Image& screen, const state::Game& world, const render::Camera& cam,
                   int screenW, int screenH) {
  Sync(world);
  if (!geo_) {
    // Lets go of the picture of an earlier map.
    img_ = {};
    return;
  }
  if (pictureStale_) {
    pictureStale_ = false;
    ++rebuilds_;
    img_ = platform::Image::New(geo_->w, geo_->h);
    img_.Fill({20, 26, 32, 255});
    const float dw = float(geo_->dotW), dh = float(geo_->dotH);
    for (const auto& [h, t] : world.Tiles) {
      const float x = float(geo_->X(miniRawX(h))), y = float(geo_->Y(miniRawY(h)));
      // The position is the hex's centre, so the dot starts half its size up and to the left.
      platform::FillRect(img_, x - dw / 2, y - dh / 2, dw, dh,
                         render::TerrainColor(world.GroundAt(h)), false);
    }
  }
  const MinimapGeometry& g = *geo_;
  const double ox = screenW - g.w - 10, oy = screenH - g.h - 10;
  platform::FillRect(screen, float(ox - 4), float(oy - 4), float(g.w + 8), float(g.h + 8),
                     {0, 0, 0, 150}, false);
  platform::DrawImageOptions o;
  o.geom.Translate(ox, oy);
  screen.DrawImage(img_, o);

  // Buildings go straight onto the screen at each Draw, so they can change without the terrain
  // picture being remade.
  for (const auto& [id, b] : world.Buildings) {
    const double r = b.Type.Name == "Headquarters" ? 3.5 : 2;
    platform::FillCircle(screen, float(ox + g.X(miniRawX(b.Hex))), float(oy + g.Y(miniRawY(b.Hex))),
                         float(r), ownerColorFor(world, b.OwnerID));
  }

  // The view frame is what the camera shows, in the window's pixels.
  const auto v = clipViewFrame(g, minimapViewFrame(g, cam, cam.ScreenW, cam.ScreenH));
  if (v)
    platform::StrokeRect(screen, float(ox + v->x), float(oy + v->y), float(v->w), float(v->h), 1.5f,
                         {255, 255, 255, 220}, false);
}

}  // namespace scene
