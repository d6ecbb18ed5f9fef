#pragma once
// A league: bots play one another on a generated map without clients, as
// fast as the machine allows, to show what they achieve and that none of
// them stalls. The server runs it from the command line, and a test runs a
// short one.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/protocol/messages.h"
#include "server/world/world.h"

namespace server {

struct LeagueOptions {
  int32_t Bots = 6;
  int32_t Minutes = 30;  // game minutes
  uint64_t Seed = 1;
  int32_t Radius = 0;  // 0: the size a game of this many players gets
  // Strengths by seat, repeated when shorter than the seats.
  std::vector<BotStrength> Strengths = {BotStrength::Middle};
};

// Game minutes a bot may go without a new building and without growing,
// while it has room to build, before it counts as stalled.
inline constexpr int32_t StallMinutes = 5;

// Tells a bot that stands still from one that grows. Fed once per game
// minute with what the bot has; progress is a new site, a finished
// building, or more people than ever before. Minutes without room to build
// count as progress: a full map is no fault of the bot's.
class StallWatch {
 public:
  void Minute(int32_t buildings, int32_t finished, int32_t population, bool room);
  int32_t LongestQuiet() const { return longest_; }

 private:
  int32_t buildings_ = -1, finished_ = -1, population_ = -1;
  int32_t quiet_ = 0, longest_ = 0;
};

struct BotResult {
  std::string Name;
  BotStrength Strength = BotStrength::Middle;
  int32_t Population = 0;
  int32_t PopulationCap = 0;
  std::map<std::string, int32_t> Finished;  // finished buildings by kind
  int32_t Sites = 0;
  types::ResourceTable Produced;
  int32_t Sent = 0;
  int32_t Received = 0;
  // Game minute at which each good was first made, for the goods of the
  // balance goal; absent when never.
  std::map<std::string, int32_t> FirstMade;
  int32_t SchlossMinute = -1;
  int32_t LongestQuiet = 0;  // minutes without progress while it had room
  bool Stalled() const { return LongestQuiet >= StallMinutes; }
};

struct LeagueResult {
  int32_t Radius = 0;
  int64_t Ticks = 0;
  double Seconds = 0;         // wall time the simulation took
  double BotSeconds = 0;      // of which the bots' thinking
  double LongestBotTick = 0;  // seconds: the tick whose bots thought longest
  double LongestTick = 0;     // seconds: the longest tick, bots and simulation
  std::vector<BotResult> Bots;
  // How the game would have ended at the league's last tick, by the rule
  // that ends every game the server holds.
  protocol::GameEnded End;
};

// Plays the league; with `log`, one line per bot and game minute.
LeagueResult RunLeague(const LeagueOptions& options, std::FILE* log);

// The closing table.
void PrintLeagueTable(const LeagueResult& result, std::FILE* out);

}  // namespace server
