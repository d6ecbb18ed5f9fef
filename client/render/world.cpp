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
#include "platform/vector.h"

namespace render {
namespace {

// Kept between frames; everything here belongs to the frame-loop thread.
std::vector<hexmap::Hex> sortedTilesCache;
std::vector<DrawItem> itemScratch;
GroundMarks groundMarks;

struct VisibleTile {
  hexmap::Hex h;
  const std::string* terrain;
  double elevation;
};
std::vector<VisibleTile> visibleTiles;

// Footprint hexes of the frame's buildings, each with its building's front y,
// and each building's own front y in the order of the building table.
std::unordered_map<hexmap::Hex, double> footprintFrontY;
std::vector<double> buildingFrontY;

bool indoorType(const types::BuildingType& t) {
  return t == "Mill" || t == "Bakery" || t == "Butcher";
}

// A worker at work inside a mill, bakery or butcher is not seen; one whose
// workplace lacks its input waits outside.
bool hiddenIndoors(const state::Game& g, const protocol::Settler& s) {
  if (s.Role != protocol::RoleWorker || s.BuildingID.empty()) return false;
  auto it = g.Buildings.find(s.BuildingID);
  if (it == g.Buildings.end()) return false;
  const protocol::Building& b = it->second;
  return indoorType(b.Type) && s.Hex == b.Hex && !buildingStarved(b);
}

// collectVisibleTiles lists the visible tiles in tile order with their terrain.
// A cached order that no longer matches the tiles is rebuilt.
void collectVisibleTiles(const WorldFrame& f) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    visibleTiles.clear();
    bool stale = false;
    for (hexmap::Hex h : sortedTiles(f.g)) {
      auto it = f.g.Tiles.find(h);
      if (it == f.g.Tiles.end()) {
        stale = true;
        break;
      }
      if (f.visible(f.l.ToPixel(h)))
        visibleTiles.push_back({h, &it->second.Name, elevationOf(it->second.Name)});
    }
    if (!stale) return;
    sortedTilesCache.clear();
  }
}

void collectItems(const WorldFrame& f, std::vector<DrawItem>& items) {
  const state::Game& g = f.g;
  items.clear();
  footprintFrontY.clear();
  buildingFrontY.clear();
  for (const auto& [id, b] : g.Buildings) {
    // The footprint's last row lies in front; walking the square rather than
    // listing its hexes keeps the frame free of allocations.
    const int side = footprintSide(b);
    const double front = f.l.ToPixel(b.Hex.Add({0, side - 1})).Y;
    for (int dq = 0; dq < side; ++dq)
      for (int dr = 0; dr < side; ++dr) footprintFrontY[b.Hex.Add({dq, dr})] = front;
    buildingFrontY.push_back(front);
  }
  for (const VisibleTile& t : visibleTiles)
    if (t.elevation > 0.2)
      items.push_back(
          {f.l.ToPixel(t.h).Y, 0, hashHex(t.h), DrawItem::Kind::Terrain, t.h, t.terrain});
  for (const VisibleTile& t : visibleTiles)
    if (!footprintFrontY.count(t.h))
      items.push_back(
          {f.l.ToPixel(t.h).Y, 2, hashHex(t.h), DrawItem::Kind::Decoration, t.h, t.terrain});
  size_t nth = 0;
  for (const auto& [id, b] : g.Buildings) {
    const double front = buildingFrontY[nth++];
    if (f.visible(f.l.ToPixel(b.Hex)))
      items.push_back({front, 1, hashStr(id), DrawItem::Kind::Building, b.Hex, &b});
  }
  for (const auto& [id, a] : g.Animals) {
    const hexmap::Point p = f.l.ToPixel(a.Hex);
    if (f.visible(p)) items.push_back({p.Y, 3, hashStr(id), DrawItem::Kind::Animal, a.Hex, &a});
  }
  for (const auto& [id, s] : g.Settlers) {
    if (hiddenIndoors(g, s)) continue;
    const hexmap::Point p = interpPixel(f.l, g.SettlerPos(s));
    if (!f.visible(p)) continue;
    double y = p.Y;
    // On a building's footprint a settler sorts just in front of the
    // building, so the building it stands at never hides it.
    if (auto fy = footprintFrontY.find(s.Hex); fy != footprintFrontY.end() && y < fy->second + 0.5)
      y = fy->second + 0.5;
    items.push_back({y, 4, hashStr(id), DrawItem::Kind::Settler, s.Hex, &s});
  }
  for (const auto& [id, d] : g.Donkeys) {
    const hexmap::Point p = interpPixel(f.l, g.DonkeyPos(d));
    if (f.visible(p)) items.push_back({p.Y, 4, hashStr(id), DrawItem::Kind::Donkey, d.Hex, &d});
  }
  SortItems(items);
}

void drawItem(const WorldFrame& f, const DrawItem& it) {
  switch (it.kind) {
    case DrawItem::Kind::Terrain: {
      drawTerrain(f, it.hex, *static_cast<const std::string*>(it.entity));
      // Roads and flags on raised ground go on its top face, which would
      // otherwise cover them.
      drawRaisedOverlays(f, groundMarks, it.hex);
      break;
    }
    case DrawItem::Kind::Decoration:
      drawDecoration(f, it.hex, *static_cast<const std::string*>(it.entity));
      break;
    case DrawItem::Kind::Building:
      drawBuilding(f, *static_cast<const protocol::Building*>(it.entity));
      break;
    case DrawItem::Kind::Animal:
      drawAnimal(f, *static_cast<const protocol::Animal*>(it.entity));
      break;
    case DrawItem::Kind::Settler:
      drawSettler(f, *static_cast<const protocol::Settler*>(it.entity));
      break;
    case DrawItem::Kind::Donkey:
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

const std::vector<hexmap::Hex>& sortedTiles(const state::Game& g) {
  if (sortedTilesCache.empty() || sortedTilesCache.size() != g.Tiles.size()) {
    sortedTilesCache.clear();
    for (const auto& [h, t] : g.Tiles) sortedTilesCache.push_back(h);
    std::sort(sortedTilesCache.begin(), sortedTilesCache.end(),
              [](hexmap::Hex a, hexmap::Hex b) { return a.R != b.R ? a.R < b.R : a.Q < b.Q; });
  }
  return sortedTilesCache;
}

void SortItems(std::vector<DrawItem>& items) {
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.key < b.key;
  });
}

void CollectItems(const state::Game& g, const Camera& cam, std::vector<DrawItem>& items) {
  platform::Image none;
  Sprites noSprites;
  const WorldFrame f(none, g, cam, noSprites);
  collectVisibleTiles(f);
  collectItems(f, items);
}

void DrawWorld(platform::Image& dst, const state::Game& g, const Camera& cam, Sprites& sp,
               hexmap::Hex hover, bool hasHover, bool showGrid) {
  const WorldFrame f(dst, g, cam, sp, showGrid);
  collectVisibleTiles(f);
  groundMarks.Build(g);

  // The flat ground, under the shadows of the clouds. Water lies lowest and
  // nothing of the land reaches into a water hex, so all water goes first:
  // its wave shader then runs as one batch instead of one per water hex.
  platform::Image clouded = UnderClouds(dst, cam, g.GameTime());
  const WorldFrame ground(clouded, g, cam, sp, showGrid);
  for (const VisibleTile& t : visibleTiles)
    if (t.elevation == 0) drawWaterSurface(ground, t.h);
  for (const VisibleTile& t : visibleTiles) {
    if (t.elevation != 0) continue;
    const hexmap::Point c = f.l.ToPixel(t.h);
    drawJumpingFish(ground, t.h, c.X, c.Y);
    if (showGrid) strokeHex(clouded, f.l, t.h, {0, 0, 0, 40}, 1);
  }
  for (const VisibleTile& t : visibleTiles)
    if (t.elevation > 0 && t.elevation <= 0.2) drawTerrain(ground, t.h, *t.terrain);

  drawTerritoryFlags(f, groundMarks);
  drawRoads(f, groundMarks);
  drawBridges(f);
  if (hasHover && g.Tiles.count(hover)) drawHoverOutline(f, hover);

  // The ground is done: the rasteriser may fill it while the items are
  // worked out and recorded, and each third of them while the next is. A
  // fixed number of parts keeps the draw calls a frame the same on any map.
  platform::SubmitDrawing();

  collectItems(f, itemScratch);
  constexpr size_t kItemParts = 3;
  const size_t part = itemScratch.size() / kItemParts + 1;
  for (size_t i = 0; i < itemScratch.size(); ++i) {
    drawItem(f, itemScratch[i]);
    if ((i + 1) % part == 0) platform::SubmitDrawing();
  }
  itemScratch.clear();

  drawBirds(dst, g, cam);
}

}  // namespace render
