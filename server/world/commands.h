#pragma once
// The in-game commands of one player applied to the world. A player only
// ever acts on its own buildings and roads; every refusal names its reason
// with one of the error codes the client knows.

#include <optional>
#include <string>

#include "common/protocol/envelope.h"
#include "server/world/placement.h"
#include "server/world/world.h"

namespace server {

// True for the message types ApplyCommand handles.
bool IsWorldCommand(std::string_view type);

// Applies "PlaceBuilding", "BuildRoad", "Demolish", "SetPriority" or
// "ConfigureTrade" for `playerId`; the changes go out with the next delta.
std::optional<Refusal> ApplyCommand(World& w, const std::string& playerId,
                                    const protocol::Envelope& env);

}  // namespace server
