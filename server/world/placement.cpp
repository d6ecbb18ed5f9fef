/*
 * Judges whether a player may place a building or lay a road, reading the world without changing
 * it. RulesView answers the shared rules' questions about the ground, and the server's own limits
 * follow. CheckPlacement runs the site check first, then the limits, then compares the cost with
 * Available; the first failure is returned, and an empty optional means accepted.
 */
#include "server/world/placement.h"

#include <algorithm>

#include "common/rules/placement.h"
#include "server/world/settlers.h"

namespace server {
namespace {

// The world as the shared rules ask about it, seen by one player.
class RulesView {
 public:
  RulesView(const World& w, const std::string& playerId) : w_(w), player_(playerId) {}

  const types::Terrain* TerrainAt(Hex h) const {
    const protocol::Tile* t = w_.TileAt(h);
    return t ? &t->Terrain : nullptr;
  }
  bool HasDeposit(Hex h) const { return w_.Ore.count(h) > 0; }
  bool Owns(Hex h) const {
    auto it = w_.Owner.find(h);
    return it != w_.Owner.end() && it->second == player_;
  }
  bool IsCovered(Hex h) const { return w_.Covered.count(h) > 0; }
  const protocol::Building* BuildingAt(Hex h) const { return w_.BuildingAt(h); }
  bool HasRoad(Hex h) const { return w_.RoadOwner.count(h) > 0; }
  bool HasBridge(Hex h) const { return w_.IsBridge(h); }
  // A Schloss still under construction does not count. Each call scans the buildings of every
  // player until it finds one.
  bool HasFinishedSchloss() const {
    for (const auto& [id, b] : w_.Buildings)
      if (b.OwnerID == player_ && b.Type == types::BuildingSchloss && b.Done()) return true;
    return false;
  }
  const std::string& PlayerID() const { return player_; }

 private:
  // References, not copies: a view must not outlive the world or the id string. The checks below
  // build one as a temporary for a single call.
  const World& w_;
  const std::string& player_;
};
static_assert(rules::WorldView<RulesView>);

Refusal refuse(const char* code, std::string message) {
  return Refusal{code, std::move(message)};
}

}  // namespace

// Works on a copy of the stock. Amounts can go negative when open sites lack more than the stock
// holds, and an unknown player gets an empty table.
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
      // The floor at zero keeps a site holding more than its cost from adding goods to the result.
      if (i >= 0) avail[res] -= std::max(0, amount - b.Build[static_cast<size_t>(i)]);
    }
  }
  // With 10 planks in stock, a site costing 5 that holds 1 claims 4, leaving 6. If a carrier bound
  // for it has 2 in hand, those already left the stock, so they are added back: 8.
  for (const auto& [id, s] : w.Settlers) {
    if (s.OwnerID != playerId || s.Carrying.Empty() || s.BuildingID.empty()) continue;
    auto site = w.Buildings.find(s.BuildingID);
    // A finished site claimed nothing above, so adding its carrier's load would count goods that
    // are not in the stock.
    if (site == w.Buildings.end() || site->second.Done()) continue;
    avail[s.Carrying] += CarriedAmount(s);
  }
  return avail;
}

std::optional<Refusal> CheckSite(const World& w, const std::string& playerId,
                                 const types::BuildingType& kind, Hex at) {
  const auto fault = rules::CheckSite(RulesView(w, playerId), kind, at);
  if (!fault) return std::nullopt;
  const char* code =
      *fault == rules::SiteFault::UnknownKind ? CodeBadRequest : CodeInvalidPlacement;
  return refuse(code, std::string(rules::Describe(*fault)));
}

std::optional<Refusal> CheckPlacement(const World& w, const std::string& playerId,
                                      const types::BuildingType& kind, Hex at) {
  // Ground comes first, so a kind the rules do not know is refused before its Props are read.
  if (auto r = CheckSite(w, playerId, kind, at)) return r;
  size_t sites = 0, posts = 0;
  for (const auto& [id, b] : w.Buildings) {
    if (b.OwnerID != playerId) continue;
    sites += !b.Done();
    // Trading posts count whether finished or not, so unfinished ones use up both limits.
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
  if (auto fault = rules::CheckRoad(RulesView(w, playerId), path))
    return refuse(CodeInvalidRoad, std::string(rules::Describe(*fault)));
  // A player with no entry has no roads yet. The limit counts roads, not tiles: with 1499 one more
  // passes, with 1500 none does.
  auto roads = w.Roads.find(playerId);
  if (roads != w.Roads.end() && roads->second.size() >= MaxRoadsPerPlayer)
    return refuse(CodeLimitReached, "too many roads");
  return std::nullopt;
}

}  // namespace server
