#include "server/bots/bot.h"

#include <algorithm>
#include <functional>

#include "server/bots/view.h"
#include "server/world/economy.h"
#include "server/world/placement.h"

namespace server {
namespace {

using bots::View;

// Whether the stock holds what `kind` costs; and, when it does not, whether
// the missing goods are on their way (something of the bot's makes them),
// so that waiting for them makes sense.
struct Means {
  bool enough = true;
  bool coming = true;
};

Means meansFor(const View& v, const types::BuildingType& kind) {
  Means m;
  for (const auto& [res, n] : kind.Props().Cost) {
    if (AmountOf(v.me->Avail, res) >= n) continue;
    m.enough = false;
    std::string_view maker = res == types::ResourcePlanks  ? types::BuildingSawmill
                             : res == types::ResourceStone ? types::BuildingStonemason
                             : res == types::ResourceWood  ? types::BuildingLumberjackHut
                                                           : std::string_view{};
    // Sawmills take every log they can get: with none in the stock, wood
    // only comes while no sawmill stands.
    bool sawn = res == types::ResourceWood && v.has(types::BuildingSawmill) > 0 &&
                AmountOf(v.me->Stock, res) == 0;
    m.coming &= !maker.empty() && v.has(maker) > 0 && !sawn;
  }
  return m;
}

// Planks enough in the stock that a sawmill may go when wood runs out.
constexpr int32_t PlentyOfPlanks = 120;

// Small houses a bot builds in all, most of them to claim land.
constexpr int32_t MostExpansions = 10;

std::string expandFor(World& w, const View& v, const bots::Wish& wish) {
  std::function<bool(const protocol::Tile&)> wanted;
  if (wish.kind == types::BuildingLumberjackHut && v.has(wish.kind.Name) == 0) {
    wanted = [](const protocol::Tile& t) {
      return t.Terrain == types::TerrainForest && t.Trees >= 2;
    };
  } else if (wish.kind == types::BuildingStonemason && v.has(wish.kind.Name) == 0) {
    wanted = [](const protocol::Tile& t) { return t.Terrain == types::TerrainMountains; };
  } else if (wish.kind == types::BuildingSchloss) {
    // Its land is too crowded for the Schloss: towards open meadow wide
    // enough for one.
    wanted = [&w](const protocol::Tile& t) {
      if (t.Terrain != types::TerrainMeadow) return false;
      for (int d = 0; d < 6; ++d) {
        const protocol::Tile* n = w.TileAt(t.Hex.Neighbor(d));
        if (!n || !n->Terrain.Buildable() || w.Owner.count(n->Hex)) return false;
      }
      return true;
    };
  } else if (wish.kind == types::BuildingMine && !wish.ore.empty()) {
    wanted = [&w, &wish](const protocol::Tile& t) {
      auto ore = w.Ore.find(t.Hex);
      return ore != w.Ore.end() && ore->second.Name == wish.ore;
    };
  } else {
    return {};
  }
  // One step at a time: the land the last one claimed may already do.
  types::BuildingType house(types::BuildingSmallHouse);
  if (v.openSites > 0 || v.has(house.Name) >= MostExpansions || !meansFor(v, house).enough)
    return {};
  std::optional<Hex> toward = bots::ExpansionSpot(w, v, wanted, house);
  if (toward && bots::Send(w, v.id, protocol::PlaceBuilding{house, *toward})) return "expand";
  return {};
}

// Places the first wish it can. What it cannot afford yet but is being made
// it waits for, rather than spend the materials on something less pressing;
// what nothing makes it passes over.
std::string build(World& w, const View& v, const BotStyle& style) {
  if (v.openSites >= style.OpenSites) return {};
  for (const bots::Wish& wish : bots::Wishes(w, v, style)) {
    Means m = meansFor(v, wish.kind);
    if (!m.enough) {
      if (m.coming) return {};
      continue;
    }
    std::optional<Hex> at = bots::SpotFor(w, v, wish, style);
    if (!at) {
      // Nothing on its land for the first lumberjack or stonemason, or for
      // a mine on an ore it lacks: a small house towards the nearest such
      // ground claims land there.
      if (std::string did = expandFor(w, v, wish); !did.empty()) return did;
    }
    if (!at) continue;  // no room for it: the next wish
    if (!bots::Send(w, v.id, protocol::PlaceBuilding{wish.kind, *at})) return {};
    return wish.kind.Name;
  }
  return {};
}

// A bridge across more than one tile is built from the shore outwards: its
// later sites wait for the earlier ones.
bool nextToBridge(const World& w, const protocol::Building& b) {
  if (b.Type != types::BuildingBridge) return false;
  for (int d = 0; d < 6; ++d) {
    const protocol::Building* n = w.BuildingAt(b.Hex.Neighbor(d));
    if (w.IsBridge(b.Hex.Neighbor(d)) || (n && n->OwnerID == b.OwnerID && n->Type == b.Type))
      return true;
  }
  return false;
}

}  // namespace

namespace bots {

View Look(const World& w, const std::string& playerId) {
  View v;
  v.id = playerId;
  v.me = w.FindPlayer(playerId);
  v.hq = w.HeadquartersOf(playerId);
  if (v.hq) v.walkable = WalkableFrom(w, v.hq->Hex);
  for (const auto& [id, b] : w.Buildings) {
    if (b.OwnerID != playerId) continue;
    v.mine.push_back(&b);
    ++v.all[b.Type.Name];
    if (b.Type == types::BuildingMine)
      if (auto ore = w.Ore.find(b.Hex); ore != w.Ore.end()) ++v.oreMines[ore->second.Name];
    if (!b.Done()) {
      // A site cut off from home (water rose between, a bridge went) waits
      // for nobody: it does not hold a place among the open sites.
      if (v.hq && !v.reachable(w, b.Hex) && !nextToBridge(w, b))
        v.lostSites.push_back(&b);
      else
        ++v.openSites;
      continue;
    }
    ++v.done[b.Type.Name];
    if (b.Type != types::BuildingHeadquarters) ++v.finished;
    const types::BuildingProps& props = b.Type.Props();
    bool takesInput = !props.Consume.Empty() || !props.Recipes.empty();
    if (b.Occupied && takesInput && b.Input == 0 && b.Output == 0) v.starved.insert(b.Type.Name);
  }
  for (const auto& [id, s] : w.Settlers)
    if (s.OwnerID == playerId && s.Role == protocol::RoleWorker && !s.Fed) ++v.hungry;
  if (auto land = w.Territory.find(playerId); land != w.Territory.end() && v.hq)
    for (Hex h : land->second) {
      const protocol::Tile* t = w.TileAt(h);
      v.freeLand += t && t->Terrain.Buildable() && !w.Covered.count(h) && !w.RoadOwner.count(h) &&
                    h.Distance(v.hq->Hex) >= 2 && v.reachable(w, h);
    }
  return v;
}

}  // namespace bots

const BotStyle& StyleOf(BotStrength s) {
  // Easy thinks slowly, builds near home one site at a time and leaves out
  // roads, metals and trade (it still answers trade); hard thinks twice as
  // often as middle, keeps more sites open and aims for more of everything.
  static const BotStyle easy{150, 1, false, false, false, false, 1};
  static const BotStyle middle{50, 2, true, true, true, true, 1};
  static const BotStyle hard{25, 3, true, true, true, true, 2};
  return s == BotStrength::Easy ? easy : s == BotStrength::Hard ? hard : middle;
}

const char* StrengthName(BotStrength s) {
  return s == BotStrength::Easy ? "easy" : s == BotStrength::Hard ? "hard" : "middle";
}

bool ParseStrength(std::string_view text, BotStrength& out) {
  for (BotStrength s : {BotStrength::Easy, BotStrength::Middle, BotStrength::Hard})
    if (text == StrengthName(s)) {
      out = s;
      return true;
    }
  return false;
}

BotStrength StrengthOf(const World& w, const std::string& playerId) {
  auto it = w.BotStrengths.find(playerId);
  return it == w.BotStrengths.end() ? w.DefaultBotStrength : it->second;
}

std::string ThinkFor(World& w, const std::string& playerId) {
  const protocol::Player* p = w.FindPlayer(playerId);
  if (!p || !p->IsBot || !w.HeadquartersOf(playerId)) return {};
  const BotStyle& style = StyleOf(StrengthOf(w, playerId));
  View v = bots::Look(w, playerId);
  if (style.Metals && v.has(types::BuildingSchloss) == 0) {
    bots::Wish schloss{types::BuildingType(types::BuildingSchloss), {}};
    if (std::optional<Hex> at = bots::SpotFor(w, v, schloss, style))
      for (Hex h : protocol::Footprint(schloss.kind, *at)) v.reserved.insert(h);
  }
  // A site nobody can reach gives its materials back.
  for (const protocol::Building* site : v.lostSites)
    if (bots::Send(w, playerId, protocol::Demolish{site->Hex})) return "demolish";
  // Sawmills take every log, and a pile of planks is no use when the mines
  // and fishers it wants cost wood: one sawmill goes, and its logs with it
  // back into the stock.
  if (AmountOf(p->Stock, types::ResourceType(types::ResourceWood)) == 0 &&
      AmountOf(p->Stock, types::ResourceType(types::ResourcePlanks)) >= PlentyOfPlanks &&
      v.built(types::BuildingSawmill) >= 2) {
    const protocol::Building* last = nullptr;
    for (const protocol::Building* b : v.mine)
      if (b->Type == types::BuildingSawmill && b->Done() &&
          (!last || b->Hex.Distance(v.hq->Hex) > last->Hex.Distance(v.hq->Hex)))
        last = b;
    if (last && bots::Send(w, playerId, protocol::Demolish{last->Hex})) return "demolish";
  }
  // Roads and building take turns, so that neither starves the other; a
  // turn with nothing to do passes to the other, then to trade.
  bool roadTurn = style.Roads && (w.Tick / style.ThinkTicks) % 2 == 1;
  std::string did;
  if (roadTurn) did = bots::ConnectOne(w, v);
  if (did.empty()) did = build(w, v, style);
  if (did.empty() && style.Roads && !roadTurn) did = bots::ConnectOne(w, v);
  // With no room left on the land it can walk to, it bridges to the rest.
  if (did.empty() && style.Roads && v.freeLand == 0) did = bots::BridgeOver(w, v);
  if (did.empty()) did = bots::TradeOnce(w, v, style.Trades);
  return did;
}

void RunBots(World& w) {
  for (size_t i = 0; i < w.Players.size(); ++i) {
    const protocol::Player& p = w.Players[i];
    if (!p.IsBot) continue;
    // Each seat thinks on its own tick of its cycle.
    const int64_t every = StyleOf(StrengthOf(w, p.ID)).ThinkTicks;
    if ((w.Tick + static_cast<int64_t>(i) * 7) % every != 0) continue;
    ThinkFor(w, p.ID);
  }
}

}  // namespace server
