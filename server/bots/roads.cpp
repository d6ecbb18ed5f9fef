// Roads for a bot: every building gets a road to the network around its
// headquarters, by the shortest way over its own land. Where water is in
// the way and a way round is much longer, the bot places a bridge first and
// lays the road over it on a later turn.

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_map>

#include "server/bots/view.h"
#include "server/world/placement.h"

namespace server::bots {
namespace {

namespace t = types;

// Steps over water that needs a bridge cost this much more than a step over
// land, so a bridge is only planned where the way round is long.
constexpr int32_t WaterStepCost = 6;
// Buildings tried per turn before the bot gives up on roads for now.
constexpr int32_t TriesPerTurn = 4;

bool touchesAny(const protocol::Building& b, const std::function<bool(Hex)>& pred) {
  for (Hex h : b.Footprint())
    for (int d = 0; d < 6; ++d)
      if (pred(h.Neighbor(d))) return true;
  return false;
}

struct Planner {
  const World& w;
  const View& v;

  bool myRoad(Hex h) const {
    auto it = w.RoadOwner.find(h);
    return it != w.RoadOwner.end() && it->second == v.id;
  }
  bool myBridgeSite(Hex h) const {
    const protocol::Building* b = w.BuildingAt(h);
    return b && b->OwnerID == v.id && b->Type == t::BuildingBridge;
  }
  bool nextToHome(Hex h) const {
    for (int d = 0; d < 6; ++d)
      if (v.hq->Covers(h.Neighbor(d))) return true;
    return false;
  }
  // Reaching the network: one of the bot's roads, or a free tile beside the
  // headquarters.
  bool goal(Hex h) const { return myRoad(h) || (nextToHome(h) && open(h)); }
  // Land a road may cross: the bot's own, walkable, with nothing built on it.
  bool open(Hex h) const {
    const protocol::Tile* tile = w.TileAt(h);
    if (!tile || w.OwnerOf(h) != v.id || !tile->Terrain.Walkable()) return false;
    return !w.Covered.count(h) && !v.reserved.count(h);
  }
  // Cost of a road step onto `h`, or 0 when a road may not go there.
  int32_t cost(Hex h) const {
    if (open(h)) return 1;
    const protocol::Tile* tile = w.TileAt(h);
    if (!tile || tile->Terrain != t::TerrainWater || w.OwnerOf(h) != v.id) return 0;
    if (w.IsBridge(h) || myBridgeSite(h)) return 1;
    return w.Covered.count(h) ? 0 : WaterStepCost;
  }
  bool connected(const protocol::Building& b) const {
    if (b.Type == t::BuildingHeadquarters || b.Type == t::BuildingBridge) return true;
    // Beside the headquarters, or one free step from it, is close enough.
    return touchesAny(
        b, [&](Hex h) { return myRoad(h) || v.hq->Covers(h) || (open(h) && nextToHome(h)); });
  }

  // The cheapest road from beside `b` to the network, start first.
  std::optional<std::vector<Hex>> route(const protocol::Building& b) const {
    using Entry = std::pair<int32_t, int64_t>;  // cost, order of discovery
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    std::vector<Hex> tiles;
    std::unordered_map<Hex, int32_t> best;
    std::unordered_map<Hex, Hex> from;
    auto push = [&](Hex h, int32_t c, std::optional<Hex> prev) {
      auto it = best.find(h);
      if (it != best.end() && it->second <= c) return;
      best[h] = c;
      if (prev) from[h] = *prev;
      tiles.push_back(h);
      queue.push({c, static_cast<int64_t>(tiles.size() - 1)});
    };
    for (Hex f : b.Footprint())
      for (int d = 0; d < 6; ++d)
        if (Hex h = f.Neighbor(d); open(h)) push(h, 1, std::nullopt);
    while (!queue.empty()) {
      auto [c, index] = queue.top();
      queue.pop();
      Hex h = tiles[static_cast<size_t>(index)];
      if (best[h] < c) continue;
      if (goal(h)) {
        std::vector<Hex> path{h};
        for (auto it = from.find(h); it != from.end(); it = from.find(it->second))
          path.push_back(it->second);
        std::reverse(path.begin(), path.end());
        if (path.size() > MaxRoadLength) return std::nullopt;
        return path;
      }
      if (c > static_cast<int32_t>(MaxRoadLength) * 2) continue;
      for (int d = 0; d < 6; ++d) {
        Hex n = h.Neighbor(d);
        // Roads run into the network only at their ends.
        int32_t step = myRoad(n) ? 1 : cost(n);
        if (step > 0) push(n, c + step, h);
      }
    }
    return std::nullopt;
  }
};

// Water tiles a bridge may span to reach land across.
constexpr int32_t LongestCrossing = 3;

}  // namespace

std::string BridgeOver(World& w, const View& v) {
  if (!v.hq) return {};
  auto land = w.Territory.find(v.id);
  if (land == w.Territory.end()) return {};
  auto buildableThere = [&](Hex h) {
    const protocol::Tile* tile = w.TileAt(h);
    return tile && tile->Terrain.Buildable() && !w.Covered.count(h) && !v.reachable(w, h);
  };
  auto ownWater = [&](Hex h) {
    const protocol::Tile* tile = w.TileAt(h);
    if (!tile || tile->Terrain != t::TerrainWater || w.OwnerOf(h) != v.id) return false;
    const protocol::Building* b = w.BuildingAt(h);
    return !b || (b->OwnerID == v.id && b->Type == t::BuildingBridge);
  };
  // From every shore the bot can walk to, over its own water, to its own
  // land that nobody can walk to yet: the shortest crossing.
  std::unordered_map<Hex, Hex> from;
  std::unordered_map<Hex, int32_t> depth;
  std::vector<Hex> frontier;
  for (Hex h : land->second) {
    const protocol::Tile* tile = w.TileAt(h);
    if (!tile || !tile->Terrain.Walkable() || !v.reachable(w, h)) continue;
    for (int d = 0; d < 6; ++d) {
      Hex n = h.Neighbor(d);
      if (!ownWater(n) || depth.count(n) || w.IsBridge(n)) continue;
      depth[n] = 1;
      frontier.push_back(n);
    }
  }
  for (size_t i = 0; i < frontier.size(); ++i) {
    Hex h = frontier[i];
    for (int d = 0; d < 6; ++d) {
      Hex n = h.Neighbor(d);
      if (buildableThere(n)) {
        // Found: bridge the first tile of the crossing still open water.
        std::vector<Hex> crossing{h};
        for (auto it = from.find(h); it != from.end(); it = from.find(it->second))
          crossing.push_back(it->second);
        for (auto c = crossing.rbegin(); c != crossing.rend(); ++c) {
          if (w.BuildingAt(*c)) continue;
          protocol::PlaceBuilding cmd{t::BuildingType(t::BuildingBridge), *c};
          return Send(w, v.id, cmd) ? "bridge" : "";
        }
        return {};  // every tile has its bridge under way
      }
      if (depth[h] >= LongestCrossing || !ownWater(n) || depth.count(n)) continue;
      depth[n] = depth[h] + 1;
      from[n] = h;
      frontier.push_back(n);
    }
  }
  return {};
}

std::string ConnectOne(World& w, const View& v) {
  if (!v.hq) return {};
  Planner plan{w, v};
  std::vector<const protocol::Building*> loose;
  for (const protocol::Building* b : v.mine)
    if (!plan.connected(*b)) loose.push_back(b);
  std::sort(loose.begin(), loose.end(), [&](const auto* a, const auto* b) {
    return a->Hex.Distance(v.hq->Hex) < b->Hex.Distance(v.hq->Hex);
  });
  int32_t tries = 0;
  for (const protocol::Building* b : loose) {
    if (++tries > TriesPerTurn) break;
    std::optional<std::vector<Hex>> path = plan.route(*b);
    if (!path || path->size() < 2) continue;  // no way, or it already stands at the door
    for (Hex h : *path) {
      const protocol::Tile* tile = w.TileAt(h);
      if (tile->Terrain != t::TerrainWater || w.IsBridge(h) || plan.myBridgeSite(h)) continue;
      // The bridge first; the road follows once its site is there.
      if (Send(w, v.id, protocol::PlaceBuilding{t::BuildingType(t::BuildingBridge), h}))
        return "bridge";
      path.reset();
      break;
    }
    if (path && Send(w, v.id, protocol::BuildRoad{*path})) return "road";
  }
  return {};
}

}  // namespace server::bots
