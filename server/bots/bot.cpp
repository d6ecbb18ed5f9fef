#include "server/bots/bot.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "common/protocol/codec.h"
#include "server/world/commands.h"
#include "server/world/economy.h"
#include "server/world/placement.h"

namespace server {
namespace {

struct View {
  std::map<std::string, int32_t> kinds;  // buildings and sites of each kind
  int32_t openSites = 0;
  bool schlossDone = false;
};

View look(const World& w, const std::string& playerId) {
  View v;
  for (const auto& [id, b] : w.Buildings) {
    if (b.OwnerID != playerId) continue;
    ++v.kinds[b.Type.Name];
    if (!b.Done()) ++v.openSites;
    if (b.Done() && b.Type == types::BuildingSchloss) v.schlossDone = true;
  }
  return v;
}

// What the economy lacks, most pressing first: wood and planks, stone,
// food, room for people, then more of everything and at last the metals.
std::vector<std::string_view> wishes(const protocol::Player& p, const View& v) {
  auto has = [&](std::string_view kind) {
    auto it = v.kinds.find(std::string(kind));
    return it == v.kinds.end() ? 0 : it->second;
  };
  std::vector<std::string_view> out;
  auto want = [&](std::string_view kind, int32_t n) {
    if (has(kind) < n) out.push_back(kind);
  };
  bool crowded = p.PopulationCap - p.Population <= 2;
  want(types::BuildingLumberjackHut, 1);
  want(types::BuildingSawmill, 1);
  want(types::BuildingStonemason, 1);
  want(types::BuildingForester, 1);
  want(types::BuildingFisher, 1);
  // A few small houses early; later room comes from big ones.
  if (crowded) want(types::BuildingSmallHouse, std::min(has(types::BuildingSmallHouse) + 1, 4));
  want(types::BuildingLumberjackHut, 2);
  want(types::BuildingFarm, 1);
  want(types::BuildingMill, 1);
  want(types::BuildingBakery, 1);
  want(types::BuildingHuntingLodge, 1);
  if (crowded) want(types::BuildingBigHouse, has(types::BuildingBigHouse) + 1);
  want(types::BuildingStonemason, 2);
  want(types::BuildingFarm, 2);
  want(types::BuildingAnimalFarm, 1);
  want(types::BuildingButcher, 1);
  want(types::BuildingFisher, 2);
  want(types::BuildingSchloss, 1);
  if (v.schlossDone) {
    want(types::BuildingMine, 4);
    want(types::BuildingSmelter, 1);
    want(types::BuildingBlacksmith, 1);
    want(types::BuildingGoldsmith, 1);
  }
  want(types::BuildingLumberjackHut, 3);
  want(types::BuildingSawmill, 2);
  return out;
}

// The own tile nearest the headquarters where `kind` may stand.
std::optional<Hex> spotFor(const World& w, const std::string& playerId,
                           const types::BuildingType& kind, Hex home) {
  std::optional<Hex> best;
  auto land = w.Territory.find(playerId);
  if (land == w.Territory.end()) return best;
  for (Hex h : land->second) {
    if (h.Distance(home) < 2 || (best && h.Distance(home) >= best->Distance(home))) continue;
    if (!CheckPlacement(w, playerId, kind, h)) best = h;
  }
  return best;
}

}  // namespace

std::string ThinkFor(World& w, const std::string& playerId) {
  const protocol::Player* p = w.FindPlayer(playerId);
  const protocol::Building* hq = w.HeadquartersOf(playerId);
  if (!p || !p->IsBot || !hq) return {};
  View v = look(w, playerId);
  if (v.openSites >= BotOpenSites) return {};
  const Hex home = hq->Hex;
  for (std::string_view name : wishes(*p, v)) {
    types::BuildingType kind(name);
    // What it cannot afford yet it waits for, rather than spend the
    // materials on something less pressing.
    bool affordable = true;
    for (const auto& [res, n] : kind.Props().Cost) affordable &= AmountOf(p->Stock, res) >= n;
    if (!affordable) return {};
    std::optional<Hex> at = spotFor(w, playerId, kind, home);
    if (!at) continue;  // no room for it: the next wish
    protocol::PlaceBuilding cmd{kind, *at};
    auto payload = protocol::ToJson(cmd);
    if (!payload) return {};
    if (ApplyCommand(w, playerId, protocol::Envelope{"PlaceBuilding", 0, *payload})) return {};
    return std::string(name);
  }
  return {};
}

void RunBots(World& w) {
  for (size_t i = 0; i < w.Players.size(); ++i) {
    if (!w.Players[i].IsBot) continue;
    // Each seat thinks on its own tick of the cycle.
    if ((w.Tick + static_cast<int64_t>(i) * 7) % BotThinkTicks != 0) continue;
    ThinkFor(w, w.Players[i].ID);
  }
}

}  // namespace server
