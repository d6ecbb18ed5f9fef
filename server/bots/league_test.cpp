// The league's judgement of a stalled bot, and a short league in which no
// bot of any strength stalls and the end rule scores what the bots built.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "server/bots/bot.h"
#include "server/bots/league.h"
#include "server/world/economy.h"
#include "server/world/standings.h"

namespace server {
namespace {

TEST(League, AStallIsFiveQuietMinutesWithRoomToBuild) {
  struct Minute {
    int32_t buildings, finished, population;
    bool room;
  };
  struct Case {
    const char* name;
    std::vector<Minute> minutes;
    int32_t longestQuiet;
  };
  const Minute same{5, 4, 20, true};
  const Case cases[] = {
      {"growing", {{1, 1, 8, true}, {2, 1, 9, true}, {3, 2, 9, true}, {3, 3, 9, true}}, 0},
      {"standing still", {same, same, same, same, same, same, same}, 6},
      {"still but the land is full", {same, same, {5, 4, 20, false}, same, same, same, same}, 4},
      {"a site placed and lost again is progress",
       {same, same, same, {6, 4, 20, true}, same, same},
       2},
      {"people dying and born back to the old number are not",
       {same, {5, 4, 18, true}, {5, 4, 20, true}, same, same, same},
       5},
  };
  for (const auto& c : cases) {
    StallWatch watch;
    for (const Minute& m : c.minutes) watch.Minute(m.buildings, m.finished, m.population, m.room);
    EXPECT_EQ(watch.LongestQuiet(), c.longestQuiet) << c.name;
  }
}

TEST(League, NoBotOfAnyStrengthStallsInAShortLeague) {
  LeagueOptions options;
  options.Bots = 3;
  options.Minutes = 10;
  options.Seed = 7;
  options.Strengths = {BotStrength::Easy, BotStrength::Middle, BotStrength::Hard};
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  LeagueResult result = RunLeague(options, log);
  PrintLeagueTable(result, stdout);

  // One line per bot and minute.
  std::rewind(log);
  int lines = 0;
  for (int c; (c = std::fgetc(log)) != EOF;) lines += c == '\n';
  std::fclose(log);
  EXPECT_EQ(lines, options.Bots * options.Minutes);

  ASSERT_EQ(result.Bots.size(), 3u);
  for (const auto& bot : result.Bots) {
    EXPECT_FALSE(bot.Stalled()) << bot.Name << " was quiet for " << bot.LongestQuiet << " minutes";
    EXPECT_GT(bot.Population, StartingSettlers) << bot.Name;
    EXPECT_GT(AmountOf(bot.Produced, types::ResourceType(types::ResourcePlanks)), 0) << bot.Name;
  }
  EXPECT_EQ(result.Bots[0].Strength, BotStrength::Easy);
  EXPECT_EQ(result.Bots[2].Strength, BotStrength::Hard);

  // The rule that ends a game scores what the bots built: every bot stands
  // once, best first, the first is the winner, and each score is the sum of
  // the figures the league itself counted.
  const protocol::GameEnded& end = result.End;
  ASSERT_EQ(end.Standings.size(), result.Bots.size());
  EXPECT_EQ(end.WinnerID, end.Standings.front().PlayerID);
  for (size_t i = 0; i < end.Standings.size(); ++i) {
    const protocol::Standing& s = end.Standings[i];
    if (i > 0) {
      EXPECT_GE(end.Standings[i - 1].Score, s.Score) << s.Name;
    }
    const auto bot = std::find_if(result.Bots.begin(), result.Bots.end(),
                                  [&](const BotResult& b) { return b.Name == s.Name; });
    ASSERT_NE(bot, result.Bots.end()) << s.Name;
    int32_t finished = -1;  // the headquarters scores nothing
    for (const auto& [kind, n] : bot->Finished) finished += n;
    EXPECT_EQ(s.Population, bot->Population) << s.Name;
    EXPECT_EQ(s.Buildings, finished) << s.Name;
    EXPECT_GT(s.Land, 0) << s.Name;
    EXPECT_EQ(s.Score, s.Population * ScorePerSettler + s.Buildings * ScorePerBuilding +
                           s.Land / LandTilesPerPoint + (s.Schloss ? ScoreForSchloss : 0))
        << s.Name;
  }
}

}  // namespace
}  // namespace server
