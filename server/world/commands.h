#pragma once
// The in-game commands of one player applied to the world. A player only
// ever acts on its own buildings and roads; every refusal names its reason
// with one of the error codes the client knows.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/protocol/messages.h"
#include "server/world/placement.h"
#include "server/world/world.h"

namespace server {

// One command of a player, read from its message once where the message
// arrives; bots give the same values without any JSON in between.
using Command = std::variant<protocol::PlaceBuilding, protocol::BuildRoad, protocol::Demolish,
                             protocol::SetPriority, protocol::ConfigureTrade>;

// True for the message types that carry a Command.
bool IsWorldCommand(std::string_view type);

// Reads the Command of a message of type `type` into `out`. Refuses a type
// that carries none, a missing payload and one that is not a JSON object;
// everything else in the payload is read leniently, as every message is.
std::optional<Refusal> DecodeCommand(std::string_view type, const std::string& payload,
                                     Command& out);

// Applies `cmd` for `playerId`; the changes go out with the next delta.
std::optional<Refusal> ApplyCommand(World& w, const std::string& playerId, Command cmd);

}  // namespace server
