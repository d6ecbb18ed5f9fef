#pragma once
// What every errand of a settler shares: leaving the headquarters, walking,
// and coming home again. People at home are a count per player, not
// records; a settler exists on the map only while it is out.

#include <string>

#include "server/world/world.h"

namespace server {

inline constexpr const char* RoleCarrier = "Carrier";
// Most units of one good a carrier takes per trip.
inline constexpr int32_t CarrierLoad = 5;

// Adds goods to a player's stock.
void AddStock(World& w, const std::string& playerId, const types::ResourceType& res, int32_t n);

// Sends one of the people at home out of `home` (a headquarters) with
// `role` for `buildingId`; empty when nobody is at home.
std::string SendOut(World& w, const protocol::Building& home, const char* role,
                    const std::string& buildingId);

// Starts a walk to `target`; false when there is no way there.
bool WalkTo(World& w, protocol::Settler& s, Hex target);

// Units a settler carries (a carrier's load is in its carry kind).
int32_t CarriedAmount(const protocol::Settler& s);
std::string LoadKind(int32_t amount);

// A settler whose errand is over walks back into the headquarters; once
// there (or when there is no way) it hands in what it carries and is one of
// the people at home again. Call while it is not walking.
void GoHome(World& w, protocol::Settler& s);

// Where a player's goods are kept that is nearest `near`: the headquarters
// or a finished Schloss.
const protocol::Building* NearestStore(const World& w, const std::string& playerId, Hex near);
bool IsStore(const protocol::Building& b);

// People of a player: those out on the map and those at home.
int32_t PopulationOf(const World& w, const std::string& playerId);

}  // namespace server
