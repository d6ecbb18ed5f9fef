#pragma once
// Building sites and the settlers that raise them. A site claims its
// materials when it is placed; a builder walks from the headquarters to the
// site and works there; a carrier brings the materials from the
// headquarters a load at a time; the work can never run ahead of the
// delivered share of the materials. At 100 per cent the builder walks home
// and, for a kind that needs one, a worker walks in and occupies it.
//
// Every job is read off the settler's record (role, building, load), so a
// world loaded from a save carries on without any further state.

#include <string>

#include "server/world/settlers.h"
#include "server/world/world.h"

namespace server {

// Ticks of builder work per percent of construction, per footprint tile.
inline constexpr int32_t WorkTicksPerPercent = 2;

// A new site of `kind` owned by `playerId` at `at` (already checked).
// Returns its id.
std::string PlaceSite(World& w, const std::string& playerId, const types::BuildingType& kind,
                      Hex at);

// Removes a building, sends its people home and returns to the stock what
// was delivered to an unfinished site or is kept in a finished one.
void RemoveBuilding(World& w, const std::string& buildingId);

// One tick of every site and every builder, carrier and worker.
void AdvanceConstruction(World& w);

// The percentage the delivered materials allow.
int32_t DeliveredPercent(const protocol::Building& b);

}  // namespace server
