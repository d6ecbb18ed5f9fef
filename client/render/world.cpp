#include "client/render/world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "client/render/animals.h"
#include "client/render/atmosphere.h"
#include "client/render/buildings.h"
#include "client/render/decorations.h"
#include "client/render/figures.h"
#include "client/render/ground_overlays.h"
#include "client/render/hash.h"
#include "client/render/terrain.h"
#include "client/render/water.h"
#include "client/render/world_frame.h"
#include "client/state/buildings.h"
#include "platform/vector.h"

namespace render {
namespace {

void drawItem(const WorldFrame& f, const GroundMarks& marks, const DrawItem& it) {
  switch (it.kind) {
    case DrawItem::Kind::Terrain: {
      drawTerrain(f, it.hex, it.ground);
      // Roads and flags on raised ground go on its top face, which would
      // otherwise cover them.
      drawRaisedOverlays(f, marks, it.hex);
      break;
    }
    case DrawItem::Kind::Decoration:
      drawDecoration(f, it.hex, it.ground);
      break;
    case DrawItem::Kind::Building:
      drawBuilding(f, *static_cast<const protocol::Building*>(it.entity));
      break;
    case DrawItem::Kind::Animal:
      if (f.far)
        drawAnimalMark(f, *static_cast<const protocol::Animal*>(it.entity));
      else
        drawAnimal(f, *static_cast<const protocol::Animal*>(it.entity));
      break;
    case DrawItem::Kind::Settler:
      if (f.far)
        drawSettlerMark(f, *static_cast<const protocol::Settler*>(it.entity));
      else
        drawSettler(f, *static_cast<const protocol::Settler*>(it.entity));
      break;
    case DrawItem::Kind::Donkey:
      if (f.far)
        drawDonkeyMark(f, *static_cast<const protocol::Donkey*>(it.entity));
      else
        drawDonkey(f, *static_cast<const protocol::Donkey*>(it.entity));
      break;
  }
}

void drawHoverOutline(const WorldFrame& f, hexmap::Hex hover) {
  const double p = 0.5 + 0.5 * std::sin(4 * f.g.AnimTime);
  strokeHex(f.dst, f.l, hover, {255, 255, 255, uint8_t(150 + 80 * p)}, 1.8 + 1.4 * p,
            liftOf(f.g, hover, f.hs));
}

}  // namespace

const std::vector<hexmap::Hex>& Renderer::SortedTiles(const state::Game& g) {
  if (sortedRevision_ != g.TileRevision()) {
    sortedRevision_ = g.TileRevision();
    sortedTiles_.clear();
    for (const auto& [h, t] : g.Tiles) sortedTiles_.push_back(h);
    std::sort(sortedTiles_.begin(), sortedTiles_.end(),
              [](hexmap::Hex a, hexmap::Hex b) { return a.R != b.R ? a.R < b.R : a.Q < b.Q; });
  }
  return sortedTiles_;
}

void Renderer::collectVisibleTiles(const WorldFrame& f) {
  collectVisibleTiles(f, visibleTiles_);
}

void Renderer::collectVisibleTiles(const WorldFrame& f, std::vector<VisibleTile>& out) {
  out.clear();
  for (hexmap::Hex h : SortedTiles(f.g)) {
    if (!f.visible(f.l.ToPixel(h))) continue;
    const state::Ground ground = f.g.GroundAt(h);
    out.push_back({h, ground, elevationOf(ground)});
  }
}

void Renderer::collectFootprints(const WorldFrame& f) {
  footprintFrontY_.clear();
  buildingFrontY_.clear();
  for (const auto& [id, b] : f.g.Buildings) {
    // The footprint's last row lies in front; walking the square rather than
    // listing its hexes keeps the frame free of allocations.
    const int side = state::FootprintSide(b.Type);
    const double front = f.l.ToPixel(b.Hex.Add({0, side - 1})).Y;
    for (int dq = 0; dq < side; ++dq)
      for (int dr = 0; dr < side; ++dr) footprintFrontY_[b.Hex.Add({dq, dr})] = front;
    buildingFrontY_.push_back(front);
  }
}

void Renderer::collectItems(const WorldFrame& f, std::vector<DrawItem>& items) {
  const state::Game& g = f.g;
  items.clear();
  // Far away the land lies flat and its plants are part of the ground.
  if (!f.far) {
    for (const VisibleTile& t : visibleTiles_)
      if (t.elevation > 0.2)
        items.push_back(
            {f.l.ToPixel(t.h).Y, 0, hashHex(t.h), DrawItem::Kind::Terrain, t.ground, t.h});
    for (const VisibleTile& t : visibleTiles_)
      if (!footprintFrontY_.count(t.h))
        items.push_back(
            {f.l.ToPixel(t.h).Y, 2, hashHex(t.h), DrawItem::Kind::Decoration, t.ground, t.h});
  }
  size_t nth = 0;
  for (const auto& [id, b] : g.Buildings) {
    const double front = buildingFrontY_[nth++];
    if (f.visible(f.l.ToPixel(b.Hex)))
      items.push_back(
          {front, 1, hashStr(id), DrawItem::Kind::Building, state::Ground::None, b.Hex, &b});
  }
  for (const auto& [id, a] : g.Animals) {
    const hexmap::Point p = f.l.ToPixel(a.Hex);
    if (f.visible(p))
      items.push_back(
          {p.Y, 3, hashStr(id), DrawItem::Kind::Animal, state::Ground::None, a.Hex, &a});
  }
  for (const auto& [id, s] : g.Settlers) {
    // Off the screen first: most settlers are, and whether one works
    // indoors takes a look-up of its workplace.
    const hexmap::Point p = interpPixel(f.l, g.SettlerPos(s));
    if (!f.visible(p) || state::WorkerIndoors(g, s)) continue;
    double y = p.Y;
    // On a building's footprint a settler sorts just in front of the
    // building, so the building it stands at never hides it.
    if (auto fy = footprintFrontY_.find(s.Hex);
        fy != footprintFrontY_.end() && y < fy->second + 0.5)
      y = fy->second + 0.5;
    items.push_back({y, 4, hashStr(id), DrawItem::Kind::Settler, state::Ground::None, s.Hex, &s});
  }
  for (const auto& [id, d] : g.Donkeys) {
    const hexmap::Point p = interpPixel(f.l, g.DonkeyPos(d));
    if (f.visible(p))
      items.push_back(
          {p.Y, 4, hashStr(id), DrawItem::Kind::Donkey, state::Ground::None, d.Hex, &d});
  }
  SortItems(items);
}

void SortItems(std::vector<DrawItem>& items) {
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.key < b.key;
  });
}

void Renderer::CollectItems(const state::Game& g, const Camera& cam, std::vector<DrawItem>& items) {
  platform::Image none;
  Sprites noSprites;
  const WorldFrame f(none, g, cam, noSprites, Fx);
  collectVisibleTiles(f);
  collectFootprints(f);
  collectItems(f, items);
}

void Renderer::paintGround(const WorldFrame& land, const WorldFrame& marks,
                           const std::vector<VisibleTile>& tiles, GroundCache::Cover* cover) {
  const bool kept = cover != nullptr;
  // Water lies lowest and nothing of the land reaches into a water hex, so
  // all water goes first: its wave shader then runs as one batch instead of
  // one per water hex. Shaded water moves and is never kept.
  for (const VisibleTile& t : tiles)
    if (t.elevation == 0 && (!kept || land.hs < 20)) {
      drawWaterSurface(land, t.h);
      if (kept) cover->Land(land, t.h);
    }
  for (const VisibleTile& t : tiles) {
    if (t.elevation != 0) continue;
    const hexmap::Point c = land.l.ToPixel(t.h);
    if (!kept) drawJumpingFish(land, t.h, c.X, c.Y);
    if (land.showGrid) {
      strokeHex(land.dst, land.l, t.h, {0, 0, 0, 40}, 1);
      if (kept) cover->Land(land, t.h);
    }
  }
  for (const VisibleTile& t : tiles)
    if (t.elevation > 0 && t.elevation <= 0.2) {
      drawTerrain(land, t.h, t.ground);
      if (kept) cover->Land(land, t.h);
    }
  if (land.far) {
    for (const VisibleTile& t : tiles)
      if (t.elevation > 0.2) {
        drawTerrain(land, t.h, t.ground);
        if (kept) cover->Land(land, t.h);
      }
    for (const VisibleTile& t : tiles)
      if (!footprintFrontY_.count(t.h)) {
        drawDecoration(land, t.h, t.ground);
        if (kept) cover->Land(land, t.h);
      }
  }

  drawTerritoryFlags(marks, groundMarks_);
  drawRoads(marks, groundMarks_);
  drawBridges(marks);
  if (land.far)
    for (const VisibleTile& t : tiles)
      if (t.elevation > 0.2) drawRaisedOverlays(marks, groundMarks_, t.h);
  if (kept)
    for (const VisibleTile& t : tiles)
      if (groundMarks_.RoadNeighbours(t.h) || groundMarks_.FlagAt(t.h) ||
          marks.g.Bridges.count(t.h))
        cover->Marks(marks, t.h);
}

void Renderer::DrawWorld(platform::Image& dst, const state::Game& g, const Camera& cam, Sprites& sp,
                         hexmap::Hex hover, bool hasHover, bool showGrid) {
  const WorldFrame f(dst, g, cam, sp, Fx, showGrid);
  collectVisibleTiles(f);
  collectFootprints(f);
  groundMarks_.Build(g);

  // The flat ground, under the shadows of the clouds; the flags, roads and
  // bridges on it are not shaded.
  platform::Image clouded = UnderClouds(dst, cam, g.GameTime(), Fx.Weather);
  const WorldFrame ground(clouded, g, cam, sp, Fx, showGrid);
  const bool steady = cam.HexSize == lastHexSize_;
  lastHexSize_ = cam.HexSize;
  if (CacheGround && steady && cam.HexSize < KeepGroundBelow) {
    if (f.hs >= 20)
      for (const VisibleTile& t : visibleTiles_)
        if (t.elevation == 0) drawWaterSurface(ground, t.h);
    if (!f.small)
      for (const VisibleTile& t : visibleTiles_)
        if (t.elevation == 0) {
          const hexmap::Point c = f.l.ToPixel(t.h);
          drawJumpingFish(ground, t.h, c.X, c.Y);
        }
    groundCache_.Draw(
        f, clouded, dst, groundMarks_,
        [this](hexmap::Hex h) { return footprintFrontY_.count(h) > 0; },
        [this](const WorldFrame& land, const WorldFrame& marks, GroundCache::Cover& cover) {
          collectVisibleTiles(land, tileTiles_);
          paintGround(land, marks, tileTiles_, &cover);
        });
    if (!f.small)
      for (const VisibleTile& t : visibleTiles_)
        if (t.elevation > 0 && t.elevation <= 0.2) drawShoreFoam(ground, t.h, t.ground, 0.2 * f.hs);
  } else {
    paintGround(ground, f, visibleTiles_, nullptr);
  }
  if (hasHover && g.GroundAt(hover) != state::Ground::None) drawHoverOutline(f, hover);

  // The ground is done: the rasteriser may fill it while the items are
  // worked out and recorded, and each third of them while the next is. A
  // fixed number of parts keeps the draw calls a frame the same on any map.
  platform::SubmitDrawing();

  collectItems(f, items_);
  constexpr size_t kItemParts = 3;
  const size_t part = items_.size() / kItemParts + 1;
  for (size_t i = 0; i < items_.size(); ++i) {
    drawItem(f, groundMarks_, items_[i]);
    if ((i + 1) % part == 0) platform::SubmitDrawing();
  }
  items_.clear();

  drawBirds(dst, g, cam, SortedTiles(g));
}

}  // namespace render
