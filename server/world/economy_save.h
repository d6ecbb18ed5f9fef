#pragma once
// The simulation state a snapshot does not carry (workplaces' cycles and
// stores, carriers' errands, walks under way, fields, saplings, rested
// water, people at home), as a JSON text of its own. With the snapshot it
// makes a save from which the game carries on exactly as it would have.

#include <string>
#include <string_view>

#include "common/result.h"
#include "server/world/world.h"

namespace server {

common::Result<std::string> EconomyJson(const World& w);

// Restores the state into a world loaded from its snapshot. An empty text
// (a save from before the economy) gives every player the start of a new
// game: people at home and wildlife to refill.
common::Result<void> LoadEconomy(World& w, std::string_view json);

}  // namespace server
