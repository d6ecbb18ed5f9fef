// Bots on generated maps, through the same commands and rules as a person.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "server/bots/bot.h"
#include "server/world/economy.h"
#include "server/world/simulation.h"
#include "server/world/world_gen.h"

namespace server {
namespace {

TEST(Bots, TwoBotsBuildAnEconomyInTwentyMinutes) {
  World w = GenerateWorld(31, {{"p0", "Ann", 0, true}, {"p1", "Bob", 1, true}}, "Bots");
  for (int tick = 0; tick < 12000; ++tick) {
    RunBots(w);
    Step(w);
    TakeChanges(w);
  }
  for (const auto& p : w.Players) {
    std::map<std::string, int> done;
    for (const auto& [id, b] : w.Buildings)
      if (b.OwnerID == p.ID && b.Done()) ++done[b.Type.Name];
    int total = 0;
    std::string list;
    for (const auto& [kind, n] : done) {
      total += n;
      list += " " + kind + "=" + std::to_string(n);
    }
    std::printf("%s: population %d of %d;%s\n", p.Name.c_str(), p.Population, p.PopulationCap,
                list.c_str());
    EXPECT_GE(total, 9) << p.Name;
    EXPECT_GE(done["LumberjackHut"], 1) << p.Name;
    EXPECT_GE(done["Sawmill"], 1) << p.Name;
    EXPECT_GE(done["Fisher"] + done["Farm"] + done["HuntingLodge"], 1) << p.Name;
    EXPECT_GT(p.Population, StartingSettlers) << p.Name;
  }
}

TEST(Bots, APersonsSeatIsNeverPlayed) {
  World w = GenerateWorld(32, {{"p0", "Ann", 0, false}}, "Person");
  EXPECT_EQ(ThinkFor(w, "p0"), "");
  for (int tick = 0; tick < 600; ++tick) RunBots(w);
  EXPECT_EQ(w.Buildings.size(), 1u);
}

}  // namespace
}  // namespace server
