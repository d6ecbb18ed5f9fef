#include "server/world/placement.h"

#include <algorithm>
#include <unordered_set>

#include "server/world/settlers.h"

namespace server {
namespace {

Refusal refuse(const char* code, std::string message) {
  return Refusal{code, std::move(message)};
}

bool hasNeighbour(const World& w, const std::vector<Hex>& footprint, std::string_view terrain) {
  for (Hex h : footprint)
    for (int d = 0; d < 6; ++d) {
      const protocol::Tile* t = w.TileAt(h.Neighbor(d));
      if (t && t->Terrain == terrain) return true;
    }
  return false;
}

bool hasFinishedSchloss(const World& w, const std::string& playerId) {
  for (const auto& [id, b] : w.Buildings)
    if (b.OwnerID == playerId && b.Type == types::BuildingSchloss && b.Done()) return true;
  return false;
}

}  // namespace

types::ResourceTable Available(const World& w, const std::string& playerId) {
  const protocol::Player* p = w.FindPlayer(playerId);
  if (!p) return {};
  types::ResourceTable avail = p->Stock;
  // Every site claims what it still lacks; what a carrier has already taken
  // out of the stock is no longer claimed.
  for (const auto& [id, b] : w.Buildings) {
    if (b.OwnerID != playerId || b.Done()) continue;
    for (const auto& [res, amount] : b.Type.Props().Cost) {
      int i = types::ResourceIndex(res);
      if (i >= 0) avail[res] -= std::max(0, amount - b.Build[static_cast<size_t>(i)]);
    }
  }
  for (const auto& [id, s] : w.Settlers) {
    if (s.OwnerID != playerId || s.Carrying.Empty() || s.BuildingID.empty()) continue;
    auto site = w.Buildings.find(s.BuildingID);
    if (site == w.Buildings.end() || site->second.Done()) continue;
    avail[s.Carrying] += CarriedAmount(s);
  }
  return avail;
}

std::optional<Refusal> CheckSite(const World& w, const std::string& playerId,
                                 const types::BuildingType& kind, Hex at) {
  const types::BuildingProps& props = kind.Props();
  if (props.Footprint == 0) return refuse(CodeBadRequest, "unknown building kind");
  if (kind == types::BuildingHeadquarters)
    return refuse(CodeInvalidPlacement, "headquarters cannot be placed");
  std::vector<Hex> footprint = protocol::Footprint(kind, at);
  for (Hex h : footprint) {
    const protocol::Tile* t = w.TileAt(h);
    if (!t) return refuse(CodeInvalidPlacement, "outside the map");
    if (props.OnWater) {
      if (t->Terrain != types::TerrainWater) return refuse(CodeInvalidPlacement, "needs water");
    } else if (props.OnDeposit) {
      // Deposits lie in the mountains, where nothing else may be built.
      if (!w.Ore.count(h)) return refuse(CodeInvalidPlacement, "needs a deposit");
    } else if (!t->Terrain.Buildable()) {
      return refuse(CodeInvalidPlacement, "terrain not buildable");
    }
    if (w.Covered.count(h)) return refuse(CodeInvalidPlacement, "tile is taken");
    if (w.RoadOwner.count(h) || w.IsBridge(h)) return refuse(CodeInvalidPlacement, "road on tile");
    if (w.OwnerOf(h) != playerId) return refuse(CodeInvalidPlacement, "outside your territory");
  }
  if (props.RequiresAdjacentForest && !hasNeighbour(w, footprint, types::TerrainForest))
    return refuse(CodeInvalidPlacement, "needs a forest beside it");
  if (props.RequiresAdjacentMountain && !hasNeighbour(w, footprint, types::TerrainMountains))
    return refuse(CodeInvalidPlacement, "needs a mountain beside it");
  if (props.RequiresAdjacentWater && !hasNeighbour(w, footprint, types::TerrainWater))
    return refuse(CodeInvalidPlacement, "needs water beside it");
  if (props.OnDeposit && !w.Ore.count(at)) return refuse(CodeInvalidPlacement, "needs a deposit");
  if (props.RequiresSchloss && !hasFinishedSchloss(w, playerId))
    return refuse(CodeInvalidPlacement, "needs a finished Schloss");
  return std::nullopt;
}

std::optional<Refusal> CheckPlacement(const World& w, const std::string& playerId,
                                      const types::BuildingType& kind, Hex at) {
  if (auto r = CheckSite(w, playerId, kind, at)) return r;
  size_t sites = 0, posts = 0;
  for (const auto& [id, b] : w.Buildings) {
    if (b.OwnerID != playerId) continue;
    sites += !b.Done();
    posts += b.Type == types::BuildingTradingPost;
  }
  if (sites >= MaxSitesPerPlayer) return refuse(CodeLimitReached, "too many building sites");
  if (kind == types::BuildingTradingPost && posts >= MaxTradingPostsPerPlayer)
    return refuse(CodeLimitReached, "too many trading posts");
  types::ResourceTable avail = Available(w, playerId);
  const types::BuildingProps& props = kind.Props();
  for (const auto& [res, amount] : props.Cost) {
    auto it = avail.find(res);
    if (it == avail.end() || it->second < amount)
      return refuse(CodeInsufficientResources, "not enough " + res.Name);
  }
  return std::nullopt;
}

std::optional<Refusal> CheckRoad(const World& w, const std::string& playerId,
                                 const std::vector<Hex>& path) {
  if (path.size() < 2) return refuse(CodeInvalidRoad, "a road needs two tiles");
  if (path.size() > MaxRoadLength) return refuse(CodeInvalidRoad, "road too long");
  std::unordered_set<Hex> seen;
  for (size_t i = 0; i < path.size(); ++i) {
    Hex h = path[i];
    const protocol::Tile* t = w.TileAt(h);
    if (!t) return refuse(CodeInvalidRoad, "outside the map");
    if (!seen.insert(h).second) return refuse(CodeInvalidRoad, "road crosses itself");
    if (i > 0 && path[i - 1].Distance(h) != 1) return refuse(CodeInvalidRoad, "gap in the road");
    if (w.OwnerOf(h) != playerId) return refuse(CodeInvalidRoad, "outside your territory");
    const protocol::Building* b = w.BuildingAt(h);
    bool end = i == 0 || i + 1 == path.size();
    if (t->Terrain == types::TerrainWater) {
      // Water is crossed only over a bridge, built or being built.
      bool bridge =
          w.IsBridge(h) || (b && b->OwnerID == playerId && b->Type == types::BuildingBridge);
      if (!bridge) return refuse(CodeInvalidRoad, "water without a bridge");
      continue;
    }
    if (!t->Terrain.Walkable()) return refuse(CodeInvalidRoad, "impassable terrain");
    if (b) return refuse(CodeInvalidRoad, "building in the way");
    // Joining an existing road is fine at the ends; running along it is not.
    if (!end && w.RoadOwner.count(h)) return refuse(CodeInvalidRoad, "road already there");
  }
  // Both ends on roads with nothing new between them adds no tile; accepted,
  // the same road sent again and again would only grow the road lists.
  if (std::all_of(path.begin(), path.end(), [&](Hex h) { return w.RoadOwner.count(h) > 0; }))
    return refuse(CodeInvalidRoad, "road already there");
  auto roads = w.Roads.find(playerId);
  if (roads != w.Roads.end() && roads->second.size() >= MaxRoadsPerPlayer)
    return refuse(CodeLimitReached, "too many roads");
  return std::nullopt;
}

}  // namespace server
