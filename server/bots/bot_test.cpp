// Bots on generated maps, through the same commands and rules as a person.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "server/bots/bot.h"
#include "server/bots/view.h"
#include "server/world/construction.h"
#include "server/world/economy.h"
#include "server/world/placement.h"
#include "server/world/simulation.h"
#include "server/world/world_gen.h"

namespace server {
namespace {

void play(World& w, int ticks) {
  for (int tick = 0; tick < ticks; ++tick) {
    RunBots(w);
    Step(w);
    TakeChanges(w);
  }
}

// Finished buildings besides the headquarters and bridges that a road of
// their owner touches, and those that none does.
std::pair<int, int> roadsReach(const World& w, const std::string& owner) {
  int reached = 0, not_reached = 0;
  for (const auto& [id, b] : w.Buildings) {
    if (b.OwnerID != owner || !b.Done() || b.Type == types::BuildingHeadquarters ||
        b.Type == types::BuildingBridge)
      continue;
    bool road = false;
    for (Hex h : b.Footprint())
      for (int d = 0; d < 6; ++d) {
        auto it = w.RoadOwner.find(h.Neighbor(d));
        road |= it != w.RoadOwner.end() && it->second == owner;
      }
    (road ? reached : not_reached)++;
  }
  return {reached, not_reached};
}

TEST(Bots, AnEasyAndAMiddleBotBuildAnEconomyInTwentyMinutes) {
  World w = GenerateWorld(31, {{"p0", "Ann", 0, true}, {"p1", "Bob", 1, true}}, "Bots");
  w.BotStrengths["p0"] = BotStrength::Easy;
  play(w, 12000);
  std::map<std::string, int> total;
  for (const auto& p : w.Players) {
    std::map<std::string, int> done;
    for (const auto& [id, b] : w.Buildings)
      if (b.OwnerID == p.ID && b.Done()) ++done[b.Type.Name];
    std::string list;
    for (const auto& [kind, n] : done) {
      total[p.ID] += n;
      list += " " + kind + "=" + std::to_string(n);
    }
    std::printf("%s: population %d of %d;%s\n", p.Name.c_str(), p.Population, p.PopulationCap,
                list.c_str());
    EXPECT_GE(total[p.ID], 9) << p.Name;
    EXPECT_GE(done["LumberjackHut"], 1) << p.Name;
    EXPECT_GE(done["Sawmill"], 1) << p.Name;
    EXPECT_GE(done["Fisher"] + done["Farm"] + done["HuntingLodge"], 1) << p.Name;
    EXPECT_GT(p.Population, StartingSettlers) << p.Name;
    // Either strength puts its fishers by water.
    for (const auto& [id, b] : w.Buildings) {
      if (b.OwnerID != p.ID || b.Type != types::BuildingFisher) continue;
      int water = 0;
      for (const auto& t : w.Tiles)
        water += t.Hex.Distance(b.Hex) <= 3 && t.Terrain == types::TerrainWater;
      EXPECT_GE(water, 4) << p.Name << "'s fisher at " << b.Hex.Q << "," << b.Hex.R;
    }
  }
  EXPECT_GT(total["p1"], total["p0"]) << "the middle bot builds more than the easy one";
  // The middle bot connects its buildings; the easy one lays no roads.
  auto [reached, missed] = roadsReach(w, "p1");
  EXPECT_GE(reached, 3 * missed) << reached << " reached, " << missed << " not";
  EXPECT_TRUE(w.Roads["p0"].empty());
}

// Houses answer a lack of room. A workplace waiting for its worker asks for
// one a little sooner, but where the room is there and the people wait for
// food, houses only burn the materials: a hard bot once stood at 45 people
// with room for 566.
TEST(Bots, HousesGoUpWhenRoomRunsShortNotWhileBirthsWaitForFood) {
  struct Case {
    const char* what;
    int32_t population, cap;
    bool shortage, house;
  };
  const Case cases[] = {
      {"room to spare, a workplace waiting", 20, 50, true, false},
      {"room nearly gone, a workplace waiting", 45, 50, true, true},
      {"room nearly gone", 48, 50, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w = GenerateWorld(3, {{"p0", "Ann", 0, true}}, "Bots");
    protocol::Player& p = w.Players[0];
    p.Population = c.population;
    p.PopulationCap = c.cap;
    p.LaborShortage = c.shortage;
    bool house = false;
    for (const bots::Wish& wish : bots::Wishes(w, bots::Look(w, "p0"), StyleOf(BotStrength::Hard)))
      house |= wish.kind == types::BuildingSmallHouse || wish.kind == types::BuildingBigHouse;
    EXPECT_EQ(house, c.house);
  }
}

TEST(Bots, ABotPaysBackWhatAPersonSentIt) {
  World w = GenerateWorld(33, {{"p0", "Ann", 0, false}, {"p1", "Bot", 1, true}}, "Trade");
  const types::BuildingType post(types::BuildingTradingPost);
  auto finishedPost = [&](const std::string& owner) {
    const protocol::Building* hq = w.HeadquartersOf(owner);
    for (Hex h : w.Territory[owner])
      if (h.Distance(hq->Hex) >= 3 && !CheckPlacement(w, owner, post, h)) {
        std::string id = PlaceSite(w, owner, post, h);
        w.Buildings.at(id).Construction = 100;
        return id;
      }
    return std::string();
  };
  std::string mine = finishedPost("p0");
  ASSERT_FALSE(finishedPost("p1").empty());
  ASSERT_FALSE(mine.empty());
  protocol::Building& sender = w.Buildings.at(mine);
  sender.TradeTarget = "p1";
  sender.TradeSend[static_cast<size_t>(
      types::ResourceIndex(types::ResourceType(types::ResourceStone)))] = 8;

  // The bot gets 8 stone and answers with as many units of what the person
  // has least of and it can spare.
  int32_t back = 0;
  for (int tick = 0; tick < 6000 && back < 8; ++tick) {
    play(w, 1);
    back = w.Tallies["p0"].ReceivedFrom["p1"];
  }
  EXPECT_EQ(w.Tallies["p1"].ReceivedFrom["p0"], 8);
  EXPECT_EQ(back, 8);
}

TEST(Bots, APersonsSeatIsNeverPlayed) {
  World w = GenerateWorld(32, {{"p0", "Ann", 0, false}}, "Person");
  EXPECT_EQ(ThinkFor(w, "p0"), "");
  for (int tick = 0; tick < 600; ++tick) RunBots(w);
  EXPECT_EQ(w.Buildings.size(), 1u);
}

TEST(Bots, StrengthsByName) {
  for (BotStrength s : {BotStrength::Easy, BotStrength::Middle, BotStrength::Hard}) {
    BotStrength parsed = BotStrength::Middle;
    EXPECT_TRUE(ParseStrength(StrengthName(s), parsed));
    EXPECT_EQ(parsed, s);
  }
  BotStrength unchanged = BotStrength::Hard;
  EXPECT_FALSE(ParseStrength("medium", unchanged));
  EXPECT_EQ(unchanged, BotStrength::Hard);
  // Easy thinks least often and hard most.
  EXPECT_GT(StyleOf(BotStrength::Easy).ThinkTicks, StyleOf(BotStrength::Middle).ThinkTicks);
  EXPECT_GT(StyleOf(BotStrength::Middle).ThinkTicks, StyleOf(BotStrength::Hard).ThinkTicks);
}

}  // namespace
}  // namespace server
