// Where a bot puts a building. An easy bot takes the free tile nearest its
// headquarters where the building has something to work; the others weigh
// the ground: trees for a lumberjack, mountains for a stonemason, water for
// a fisher, open meadow for a farm, game for a hunter, new land for a
// Schloss, and a short way home for everything.

#include <cmath>
#include <functional>

#include "server/bots/view.h"
#include "server/world/economy.h"
#include "server/world/placement.h"

namespace server::bots {
namespace {

namespace t = types;

// Calls `f` for every tile of the map within `radius` of `centre`.
template <typename F>
void around(const World& w, Hex centre, int32_t radius, F&& f) {
  for (int64_t dq = -radius; dq <= radius; ++dq)
    for (int64_t dr = std::max<int64_t>(-radius, -dq - radius);
         dr <= std::min<int64_t>(radius, -dq + radius); ++dr)
      if (const protocol::Tile* tile = w.TileAt(centre.Add({dq, dr}))) f(*tile);
}

bool onReserved(const View& v, const types::BuildingType& kind, Hex at) {
  for (Hex h : protocol::Footprint(kind, at))
    if (v.reserved.count(h)) return true;
  return false;
}

bool freeMeadow(const World& w, const protocol::Tile& tile) {
  return tile.Terrain == t::TerrainMeadow && !w.Covered.count(tile.Hex) &&
         !w.RoadOwner.count(tile.Hex);
}

// How well `at` suits `wish`, or nothing when it does not suit at all.
std::optional<double> weigh(const World& w, const View& v, const Wish& wish, Hex at) {
  const std::string_view kind = wish.kind.Name;
  const double home = at.Distance(v.hq->Hex);
  if (kind == t::BuildingMine) {
    auto ore = w.Ore.find(at);
    if (!wish.ore.empty() && (ore == w.Ore.end() || ore->second.Name != wish.ore))
      return std::nullopt;
    return -home;
  }
  if (kind == t::BuildingSchloss) {
    // A Schloss claims land far around: where most of it is still free,
    // with the deposits the metal chain needs.
    double gain = 0;
    around(w, at, ClaimRadius(wish.kind), [&](const protocol::Tile& tile) {
      if (w.Owner.count(tile.Hex)) return;
      gain += 1;
      if (w.Ore.count(tile.Hex)) gain += 12;
    });
    return gain - 0.5 * home;
  }
  // Harvesters near the edge also win new land for the bot.
  int32_t newLand = 0;
  auto edge = [&] {
    around(w, at, ClaimRadius(wish.kind),
           [&](const protocol::Tile& tile) { newLand += !w.Owner.count(tile.Hex); });
    return 0.3 * newLand;
  };
  if (kind == t::BuildingLumberjackHut) {
    int32_t trees = 0;
    around(w, at, HarvestRadius, [&](const protocol::Tile& tile) {
      if (tile.Terrain == t::TerrainForest) trees += tile.Trees;
    });
    // Other lumberjacks close by fell the same trees.
    for (const protocol::Building* b : v.mine)
      if (b->Type == t::BuildingLumberjackHut && b->Hex.Distance(at) <= HarvestRadius) trees -= 8;
    // The first lumberjack makes do with a thin wood.
    if (trees < (v.has(t::BuildingLumberjackHut) == 0 ? 3 : 8)) return std::nullopt;
    return 0.5 * trees - home + edge();
  }
  if (kind == t::BuildingForester) {
    bool nearJack = false;
    for (const protocol::Building* b : v.mine)
      nearJack |= b->Type == t::BuildingLumberjackHut && b->Hex.Distance(at) <= HarvestRadius;
    // Without any lumberjack, a forester grows the first wood.
    if (!nearJack && v.has(t::BuildingLumberjackHut) > 0) return std::nullopt;
    int32_t room = 0;
    around(w, at, HarvestRadius, [&](const protocol::Tile& tile) {
      room +=
          freeMeadow(w, tile) || (tile.Terrain == t::TerrainForest && tile.Trees < GrownTrees / 2);
    });
    return room - home;
  }
  if (kind == t::BuildingStonemason) {
    int32_t rock = 0;
    around(w, at, 3,
           [&](const protocol::Tile& tile) { rock += tile.Terrain == t::TerrainMountains; });
    return 2.0 * rock - home + edge();
  }
  if (kind == t::BuildingFisher) {
    int32_t water = 0;
    around(w, at, 3, [&](const protocol::Tile& tile) { water += tile.Terrain == t::TerrainWater; });
    for (const protocol::Building* b : v.mine)
      if (b->Type == t::BuildingFisher && b->Hex.Distance(at) <= 3) water -= 6;
    if (water < 4) return std::nullopt;
    return 1.5 * water - home + edge();
  }
  if (kind == t::BuildingFarm) {
    int32_t open = 0;
    around(w, at, 2, [&](const protocol::Tile& tile) { open += freeMeadow(w, tile); });
    if (open < FieldsPerFarm) return std::nullopt;
    return 2.0 * open - home;
  }
  if (kind == t::BuildingHuntingLodge) {
    int32_t game = 0;
    for (const auto& [id, a] : w.Animals) game += a.Hex.Distance(at) <= HuntRadius;
    return 4.0 * game - home + edge();
  }
  // Workshops, houses and the trading post: close to home, where carriers
  // come and go.
  return -home;
}

}  // namespace

std::optional<Hex> ExpansionSpot(const World& w, const View& v,
                                 const std::function<bool(const protocol::Tile&)>& wanted,
                                 const types::BuildingType& kind) {
  if (!v.hq) return std::nullopt;
  // The nearest such ground beyond the bot's land...
  std::optional<Hex> goal;
  for (const protocol::Tile& tile : w.Tiles) {
    if (!wanted(tile) || w.Owner.count(tile.Hex) || !v.reachable(w, tile.Hex)) continue;
    if (!goal || tile.Hex.Distance(v.hq->Hex) < goal->Distance(v.hq->Hex)) goal = tile.Hex;
  }
  if (!goal) return std::nullopt;
  // ...and the free tile of its own nearest to it.
  std::optional<Hex> best;
  auto land = w.Territory.find(v.id);
  if (land == w.Territory.end()) return best;
  for (Hex h : land->second) {
    if (best && h.Distance(*goal) >= best->Distance(*goal)) continue;
    if (h.Distance(v.hq->Hex) < 2 || !v.reachable(w, h) || CheckSite(w, v.id, kind, h) ||
        onReserved(v, kind, h))
      continue;
    best = h;
  }
  return best;
}

std::optional<Hex> SpotFor(const World& w, const View& v, const Wish& wish, const BotStyle& style) {
  std::optional<Hex> best;
  double bestScore = 0;
  auto land = w.Territory.find(v.id);
  if (land == w.Territory.end() || !v.hq) return best;
  for (Hex h : land->second) {
    // The ring around the headquarters stays free for roads.
    if (h.Distance(v.hq->Hex) < 2) continue;
    if (!style.WeighSpots && best && h.Distance(v.hq->Hex) >= best->Distance(v.hq->Hex)) continue;
    if (!v.reachable(w, h) || CheckSite(w, v.id, wish.kind, h)) continue;
    if (!v.reserved.empty() && wish.kind != t::BuildingSchloss && onReserved(v, wish.kind, h))
      continue;
    // An easy bot does not weigh one spot against another, but it still
    // puts a fisher by water and a lumberjack by trees: a workplace with
    // nothing to work would only cost it the materials and a settler.
    std::optional<double> score = weigh(w, v, wish, h);
    if (!score) continue;
    if (!style.WeighSpots) score = -h.Distance(v.hq->Hex);
    if (!best || *score > bestScore) {
      best = h;
      bestScore = *score;
    }
  }
  return best;
}

}  // namespace server::bots
