#pragma once
// The checks behind placing a building and laying a road: the rules the
// client's previews share (common/rules), asked of the server's world, plus
// what only the server can know (materials set aside for other sites) and
// the limits on what one player may add.

#include <string>
#include <vector>

#include "common/rules/roads.h"
#include "server/world/world.h"

namespace server {

// Error codes of refused commands, as the client translates them.
inline constexpr const char* CodeInsufficientResources = "insufficient_resources";
inline constexpr const char* CodeInvalidPlacement = "invalid_placement";
inline constexpr const char* CodeInvalidRoad = "invalid_road";
inline constexpr const char* CodeBadRequest = "bad_request";
inline constexpr const char* CodeNoFreeSettler = "no_free_settler";
inline constexpr const char* CodeLimitReached = "limit_reached";

struct Refusal {
  std::string Code;
  std::string Message;
};

// Longest road one command may lay.
using rules::MaxRoadLength;

// What one player's commands may add to the world, so that no stream of
// commands can grow a game's snapshot (and every delta that repeats a list)
// without bound. Far above what any player reaches: bots in a long league
// game stay far below each (see the README). Buildings beyond the sites are bounded by
// the player's territory, since no two share a tile.
inline constexpr size_t MaxRoadsPerPlayer = 1500;
inline constexpr size_t MaxSitesPerPlayer = 100;
inline constexpr size_t MaxTradingPostsPerPlayer = 16;

// Goods of `playerId` that no building site has claimed yet.
types::ResourceTable Available(const World& w, const std::string& playerId);

// Every check of CheckPlacement but the materials: whether the ground at
// `at` takes `kind` for `playerId`. For searching many tiles, with the
// materials checked once.
std::optional<Refusal> CheckSite(const World& w, const std::string& playerId,
                                 const types::BuildingType& kind, Hex at);

// Empty when `playerId` may place `kind` with its anchor at `at`.
std::optional<Refusal> CheckPlacement(const World& w, const std::string& playerId,
                                      const types::BuildingType& kind, Hex at);

std::optional<Refusal> CheckRoad(const World& w, const std::string& playerId,
                                 const std::vector<Hex>& path);

}  // namespace server
