#pragma once
// Bots play through the commands a person sends and see what a person's
// client sees: their own stock, land and buildings. A bot decides one thing
// every few seconds (what to build next and where), and each bot of a game
// thinks on a tick of its own, so no tick carries all of them.

#include <string>

#include "server/world/world.h"

namespace server {

// Ticks between two decisions of one bot.
inline constexpr int64_t BotThinkTicks = 50;
// Building sites a bot keeps open at once.
inline constexpr int32_t BotOpenSites = 2;

// Lets the bots whose turn it is this tick decide.
void RunBots(World& w);

// One decision of the bot `playerId`: places the building its economy lacks
// most, where it can stand nearest the headquarters. Returns the kind placed,
// or empty when it waits.
std::string ThinkFor(World& w, const std::string& playerId);

}  // namespace server
