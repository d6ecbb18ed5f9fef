#pragma once
// One game's clock: a tick moves walkers a step, lets wildlife roam, runs the
// building sites and keeps the player summaries current. The changes of a
// tick come out as one delta and the steps as movement orders.

#include <vector>

#include "server/world/world.h"

namespace server {

struct TickOutput {
  protocol::StateDelta Delta;
  std::vector<protocol::MovementOrder> Movements;
};

// Advances an unpaused world by one tick.
void Step(World& w);

// Sends `id` (a settler or animal) along `path` from its current tile,
// starting now.
void StartWalk(World& w, const std::string& id, std::vector<Hex> path);
bool Walking(const World& w, const std::string& id);

// Recomputes stock left, population and its cap for every player and marks
// those that changed.
void RefreshPlayers(World& w);

// The delta and movements collected since the last call.
TickOutput TakeChanges(World& w);

}  // namespace server
