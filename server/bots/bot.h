#pragma once
// Bots play through the commands a person sends and see what a person's
// client sees: their own stock, land and buildings, the map and the other
// players' records. A bot does one thing every few seconds (place the
// building its economy lacks most, lay a road or a bridge to a building not
// yet connected, or set up a trade), and each bot of a game thinks on a tick
// of its own, so no tick carries all of them.

#include <string>
#include <string_view>

#include "server/world/world.h"

namespace server {

// What a strength changes: how often a bot thinks, how many sites it keeps
// open, how it chooses its spots, and which parts of the game it plays.
struct BotStyle {
  int64_t ThinkTicks = 50;
  int32_t OpenSites = 2;
  bool WeighSpots = true;  // ground and resources count, not only the distance home
  bool Roads = true;       // roads and bridges to every building
  bool Metals = true;      // the Schloss and the metal chain
  bool Trades = true;      // builds a trading post and trades first
  int32_t Scale = 1;       // how many of each workplace it aims for
};

const BotStyle& StyleOf(BotStrength s);
const char* StrengthName(BotStrength s);
// "easy", "middle" or "hard"; false for anything else.
bool ParseStrength(std::string_view text, BotStrength& out);
BotStrength StrengthOf(const World& w, const std::string& playerId);

// Lets the bots whose turn it is this tick decide.
void RunBots(World& w);

// One decision of the bot `playerId`. Returns what it did ("Sawmill" for a
// building placed, "road", "trade"), or empty when it waits.
std::string ThinkFor(World& w, const std::string& playerId);

}  // namespace server
