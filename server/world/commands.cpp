/*
 * Turns a player's in-game message into a typed command and applies it to the world. Decoding
 * matches the message type against a table that runs parallel to the Command variant, then parses
 * the payload into that alternative. Applying first confirms the player is in the game, then
 * dispatches to the overload for the command held. Each overload finishes its checks before it
 * changes anything, so a refused command leaves buildings and roads as they were; an empty
 * optional means success.
 */
#include "server/world/commands.h"

#include <algorithm>
#include <iterator>

#include "common/protocol/codec.h"
#include "server/world/construction.h"
#include "server/world/settlers.h"

namespace server {
namespace {

// Amounts a trading post may be told to send per good.
constexpr int32_t MaxTradeAmount = 999;

Refusal badRequest(std::string message) {
  return Refusal{CodeBadRequest, std::move(message)};
}

// The building covering `h` if it belongs to `playerId`.
protocol::Building* ownBuildingAt(World& w, const std::string& playerId, Hex h) {
  // Covered holds an entry for every tile of a footprint, so any tile of a large building finds
  // it, not just its own Hex.
  auto it = w.Covered.find(h);
  if (it == w.Covered.end()) return nullptr;
  auto b = w.Buildings.find(it->second);
  if (b == w.Buildings.end() || b->second.OwnerID != playerId) return nullptr;
  return &b->second;
}

std::optional<Refusal> apply(World& w, const std::string& playerId,
                             const protocol::PlaceBuilding& cmd) {
  if (!w.InMap(cmd.Hex)) return badRequest("outside the map");
  if (auto r = CheckPlacement(w, playerId, cmd.BuildingType, cmd.Hex)) return r;
  // A site needs a builder: somebody at home, or room for one to be born.
  const protocol::Player* p = w.FindPlayer(playerId);
  // Passes with a settler at home or with population below the cap. With nobody idle, 10 of 10 is
  // refused and 9 of 10 is accepted. The player pointer is used unchecked because ApplyCommand has
  // already looked the player up.
  auto idle = w.Idle.find(playerId);
  if ((idle == w.Idle.end() || idle->second <= 0) && PopulationOf(w, playerId) >= p->PopulationCap)
    return Refusal{CodeNoFreeSettler, "no free settler"};
  PlaceSite(w, playerId, cmd.BuildingType, cmd.Hex);
  return std::nullopt;
}

std::optional<Refusal> apply(World& w, const std::string& playerId, protocol::BuildRoad&& cmd) {
  for (Hex h : cmd.Path)
    if (!w.InMap(h)) return badRequest("outside the map");
  if (auto r = CheckRoad(w, playerId, cmd.Path)) return r;
  // Must come before the next line, which moves the path out of the command.
  for (Hex h : cmd.Path) w.RoadOwner[h] = playerId;
  w.Roads[playerId].push_back(std::move(cmd.Path));
  w.Pending.Roads.insert(playerId);
  w.GroundChanged();
  return std::nullopt;
}

std::optional<Refusal> apply(World& w, const std::string& playerId, const protocol::Demolish& cmd) {
  if (!w.InMap(cmd.Hex)) return badRequest("outside the map");
  if (w.Covered.count(cmd.Hex)) {
    protocol::Building* b = ownBuildingAt(w, playerId, cmd.Hex);
    if (!b) return badRequest("not your building");
    if (b->Type == types::BuildingHeadquarters)
      return badRequest("the headquarters cannot be demolished");
    // The id is passed by reference from the record being erased, so neither it nor b may be used
    // after this call.
    RemoveBuilding(w, b->ID);
    return std::nullopt;
  }
  auto& roads = w.Roads[playerId];
  size_t before = roads.size();
  // Removes whole roads, not single tiles: a tile shared by two of the player's roads takes both
  // away.
  std::erase_if(roads,
                [&](const auto& r) { return std::find(r.begin(), r.end(), cmd.Hex) != r.end(); });
  if (roads.size() == before) return badRequest("nothing of yours to demolish here");
  // Tiles of the removed roads may still belong to another road.
  std::erase_if(w.RoadOwner, [&](const auto& e) { return e.second == playerId; });
  // Ownership is rebuilt from the roads that remain. If roads A-B-C and C-D exist and A is
  // demolished, C stays owned through the second road.
  for (const auto& r : roads)
    for (Hex h : r) w.RoadOwner[h] = playerId;
  w.Pending.Roads.insert(playerId);
  w.GroundChanged();
  return std::nullopt;
}

std::optional<Refusal> apply(World& w, const std::string& playerId,
                             const protocol::SetPriority& cmd) {
  if (!w.InMap(cmd.Hex)) return badRequest("outside the map");
  protocol::Building* b = ownBuildingAt(w, playerId, cmd.Hex);
  if (!b || b->Done()) return badRequest("no building site of yours here");
  // A toggle, so sending the command twice restores the earlier priority.
  b->Priority = !b->Priority;
  w.Pending.Buildings.insert(b->ID);
  return std::nullopt;
}

std::optional<Refusal> apply(World& w, const std::string& playerId,
                             const protocol::ConfigureTrade& cmd) {
  if (!w.InMap(cmd.Hex)) return badRequest("outside the map");
  protocol::Building* b = ownBuildingAt(w, playerId, cmd.Hex);
  if (!b || b->Type != types::BuildingTradingPost || !b->Done())
    return badRequest("no finished trading post of yours here");
  // An empty target skips the partner check and is stored as no partner.
  if (!cmd.Target.empty() && (cmd.Target == playerId || !w.FindPlayer(cmd.Target)))
    return badRequest("unknown trading partner");
  for (int32_t amount : cmd.Send)
    if (amount < 0 || amount > MaxTradeAmount) return badRequest("amount out of range");
  b->TradeTarget = cmd.Target;
  b->TradeSend = cmd.Send;
  w.Pending.Buildings.insert(b->ID);
  return std::nullopt;
}

// The message type of each alternative of Command, in the variant's order.
constexpr std::string_view CommandTypes[] = {"PlaceBuilding", "BuildRoad", "Demolish",
                                             "SetPriority", "ConfigureTrade"};
// Checks only the number of entries. Two swapped names would still compile and decode into the
// wrong alternative.
static_assert(std::size(CommandTypes) == std::variant_size_v<Command>);

template <size_t I = 0>
std::optional<Refusal> decodeAs(std::string_view type, const std::string& payload, Command& out) {
  if constexpr (I == std::variant_size_v<Command>) {
    return badRequest("unknown command");
  } else {
    // Tries the alternatives in turn: "Demolish" fails at 0 and 1, then matches at 2 and fills
    // that alternative.
    if (type != CommandTypes[I]) return decodeAs<I + 1>(type, payload, out);
    if (payload.empty()) return badRequest("missing payload");
    // The alternative is replaced before parsing, so out has lost its former value even when this
    // refuses.
    if (!protocol::FromJson(payload, out.emplace<I>()))
      return badRequest("payload is not an object");
    return std::nullopt;
  }
}

}  // namespace

bool IsWorldCommand(std::string_view type) {
  return std::find(std::begin(CommandTypes), std::end(CommandTypes), type) !=
         std::end(CommandTypes);
}

std::optional<Refusal> DecodeCommand(std::string_view type, const std::string& payload,
                                     Command& out) {
  return decodeAs(type, payload, out);
}

std::optional<Refusal> ApplyCommand(World& w, const std::string& playerId, Command cmd) {
  if (!w.FindPlayer(playerId)) return badRequest("not a player of this game");
  // Moving the command lets BuildRoad take over its path without a copy; the other overloads bind
  // it as const. A new alternative needs its own apply overload to compile.
  return std::visit([&](auto&& c) { return apply(w, playerId, std::move(c)); }, std::move(cmd));
}

}  // namespace server
