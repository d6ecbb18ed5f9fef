#pragma once
// What one bot knows when it thinks: its own buildings counted by kind, how
// its workers fare, and the command it sends. Shared by the parts of a bot's
// thinking (what to build, where, roads, trade).

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "server/bots/bot.h"
#include "server/world/commands.h"

namespace server::bots {

struct View {
  std::string id;
  const protocol::Player* me = nullptr;
  const protocol::Building* hq = nullptr;
  std::map<std::string, int32_t> all;   // sites and finished buildings by kind
  std::map<std::string, int32_t> done;  // finished ones
  std::vector<const protocol::Building*> mine;
  int32_t openSites = 0;
  int32_t finished = 0;                     // finished buildings besides the headquarters
  int32_t hungry = 0;                       // workers whose meal is due with nothing to eat
  std::set<std::string> starved;            // kinds of workshops waiting for their input
  std::map<std::string, int32_t> oreMines;  // mines and mine sites by ore
  std::vector<const protocol::Building*> lostSites;  // sites nobody can walk to
  int32_t freeLand = 0;  // free building ground of its own that it can walk to
  // Ground kept free for the Schloss until it is placed, so that houses and
  // roads do not fill every spot wide enough for it.
  std::unordered_set<Hex> reserved;
  // Map slots a walker from the headquarters can reach.
  std::vector<uint8_t> walkable;

  // Whether a settler from home can get to `h` (or, for a tile nobody
  // walks on, such as a mountain or water, right beside it).
  bool reachable(const World& w, Hex h) const {
    auto at = [&](Hex x) { return w.InMap(x) && walkable[static_cast<size_t>(w.Slot(x))]; };
    if (at(h)) return true;
    for (int d = 0; d < 6; ++d)
      if (at(h.Neighbor(d))) return true;
    return false;
  }

  int32_t has(std::string_view kind) const {
    auto it = all.find(std::string(kind));
    return it == all.end() ? 0 : it->second;
  }
  int32_t built(std::string_view kind) const {
    auto it = done.find(std::string(kind));
    return it == done.end() ? 0 : it->second;
  }
};

View Look(const World& w, const std::string& playerId);

// A building the bot wants next; for a mine, the ore it should dig.
struct Wish {
  types::BuildingType kind;
  std::string ore;
};

// What the economy lacks, most pressing first.
std::vector<Wish> Wishes(const World& w, const View& v, const BotStyle& style);

// Where `wish` should stand on the bot's land, or nothing when no tile
// suits it.
std::optional<Hex> SpotFor(const World& w, const View& v, const Wish& wish, const BotStyle& style);

// A free tile of the bot's land, for `kind`, nearest the closest `wanted`
// tile that is not its land yet: building there claims land towards it.
std::optional<Hex> ExpansionSpot(const World& w, const View& v,
                                 const std::function<bool(const protocol::Tile&)>& wanted,
                                 const types::BuildingType& kind);

// Lays one road (or places the bridge it needs) towards a building that no
// road reaches yet. Returns "road", "bridge" or empty.
std::string ConnectOne(World& w, const View& v);

// Places a bridge towards land of the bot's own that it cannot walk to,
// across at most a few tiles of water. Returns "bridge" or empty.
std::string BridgeOver(World& w, const View& v);

// Sets up one trade at the bot's trading post: first what it owes a
// partner who sent it goods, then, when `offer`, a surplus to a player who
// lacks it. Returns "trade" or empty.
std::string TradeOnce(World& w, const View& v, bool offer);

// Gives one command as the bot's own, the same value a player's message
// becomes; true when the world took it.
inline bool Send(World& w, const std::string& playerId, Command cmd) {
  return !ApplyCommand(w, playerId, std::move(cmd));
}

}  // namespace server::bots
