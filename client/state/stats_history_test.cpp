// The statistics history: what a sample holds, when samples are taken, how
// the history stays bounded however long the game runs, and that a new
// snapshot starts it afresh.

#include "client/state/stats_history.h"

#include <gtest/gtest.h>

namespace state {
namespace {

protocol::Player player(const char* id, int32_t population,
                        std::initializer_list<std::pair<const char*, int32_t>> stock) {
  protocol::Player p;
  p.ID = id;
  p.Population = population;
  for (auto [res, n] : stock) p.Stock[types::ResourceType(res)] = n;
  return p;
}

protocol::Building building(const char* id, const char* owner, int32_t construction) {
  protocol::Building b;
  b.ID = id;
  b.OwnerID = owner;
  b.Type = types::BuildingType("Sawmill");
  b.Construction = construction;
  return b;
}

// Two players at tick `tick` of a game at 10 ticks per second.
protocol::WorldSnapshot twoPlayers(int64_t tick) {
  protocol::WorldSnapshot s;
  s.Tick = tick;
  s.TickHz = 10;
  s.YouID = "me";
  s.Players = {player("me", 7, {{"Wood", 5}, {"Stone", 3}}), player("bot", 2, {{"Bread", 4}})};
  s.Buildings = {building("a", "me", 100), building("b", "me", 40), building("c", "bot", 100),
                 building("d", "bot", 150)};
  return s;
}

TEST(StatsFigures, CountFinishedBuildingsAndEveryGoodHeldOfEveryPlayer) {
  Game g;
  protocol::WorldSnapshot s = twoPlayers(0);
  // Nothing negative is held, a name outside the catalogue counts only
  // toward the total, a player who left has no figures, and the
  // headquarters is no building of the player's, as in the standings.
  s.Players[0].Stock[types::ResourceType("Planks")] = -4;
  s.Players[0].Stock[types::ResourceType("Gold dust")] = 2;
  s.Buildings.push_back(building("e", "gone", 100));
  protocol::Building hq = building("hq", "me", 100);
  hq.Type = types::BuildingType("Headquarters");
  s.Buildings.push_back(hq);
  g.ApplySnapshot(s);
  const auto f = FiguresOf(g);
  ASSERT_EQ(f.size(), 2u);
  const PlayerFigures& me = f.at("me");
  EXPECT_EQ(me.Population, 7);
  EXPECT_EQ(me.Buildings, 1);
  EXPECT_EQ(me.Goods, 5 + 3 + 2);
  EXPECT_EQ(me.Stock[size_t(types::ResourceIndex("Wood"))], 5);
  EXPECT_EQ(me.Stock[size_t(types::ResourceIndex("Stone"))], 3);
  EXPECT_EQ(me.Stock[size_t(types::ResourceIndex("Planks"))], 0);
  const PlayerFigures& bot = f.at("bot");
  EXPECT_EQ(bot.Population, 2);
  EXPECT_EQ(bot.Buildings, 2);
  EXPECT_EQ(bot.Goods, 4);
  EXPECT_EQ(bot.Stock[size_t(types::ResourceIndex("Bread"))], 4);
}

TEST(StatsHistory, SamplesOncePerStepOfGameTimeAndNotWhilePaused) {
  Game g;
  StatsHistory h;
  h.Observe(g);
  EXPECT_TRUE(h.Samples().empty()) << "no world yet";
  g.ApplySnapshot(twoPlayers(600));  // a minute into the game
  h.Observe(g);
  ASSERT_EQ(h.Samples().size(), 1u);
  EXPECT_DOUBLE_EQ(h.Samples()[0].Time, 60);
  EXPECT_EQ(h.Samples()[0].Players.at("me").Goods, 8);

  // Thirty updates a second for 9.9 seconds: not yet.
  for (int i = 0; i < 297; ++i) {
    g.Advance(1.0 / 30);
    h.Observe(g);
  }
  EXPECT_EQ(h.Samples().size(), 1u);
  protocol::StateDelta d;
  d.Tick = 699;
  d.Players = {player("me", 9, {{"Wood", 1}})};
  g.ApplyDelta(d);
  for (int i = 0; i < 6; ++i) {
    g.Advance(1.0 / 30);
    h.Observe(g);
  }
  ASSERT_EQ(h.Samples().size(), 2u);
  EXPECT_NEAR(h.Samples()[1].Time, 70, 0.05);
  EXPECT_EQ(h.Samples()[1].Players.at("me").Population, 9);
  EXPECT_EQ(h.Samples()[1].Players.at("me").Goods, 1);
  EXPECT_EQ(h.Samples()[1].Players.at("bot").Goods, 4);

  g.Paused = true;
  for (int i = 0; i < 1000; ++i) {
    g.Advance(1.0 / 30);
    h.Observe(g);
  }
  EXPECT_EQ(h.Samples().size(), 2u) << "the game clock stood still";
}

TEST(StatsHistory, StaysBoundedByHalvingItsResolution) {
  Game g;
  StatsHistory h;
  g.ApplySnapshot(twoPlayers(0));
  size_t most = 0;
  // A little over five and a half hours of play, one update per second.
  for (int s = 0; s <= 20000; ++s) {
    h.Observe(g);
    most = std::max(most, h.Samples().size());
    g.Advance(1);
  }
  EXPECT_EQ(most, StatsHistory::MaxSamples);
  // After 20 000 s the step went from 10 s to 20 s and then to 40 s.
  EXPECT_DOUBLE_EQ(h.Step(), 40);
  const auto& samples = h.Samples();
  EXPECT_DOUBLE_EQ(samples.front().Time, 0) << "the start of the game stays";
  EXPECT_DOUBLE_EQ(samples.back().Time, 20000);
  for (size_t i = 1; i < samples.size(); ++i)
    ASSERT_DOUBLE_EQ(samples[i].Time - samples[i - 1].Time, 40) << i;
}

TEST(StatsHistory, ANewSnapshotStartsAfresh) {
  Game g;
  StatsHistory h;
  g.ApplySnapshot(twoPlayers(0));
  for (int s = 0; s < 100; ++s) {
    h.Observe(g);
    g.Advance(1);
  }
  ASSERT_EQ(h.Samples().size(), 10u);
  // The way back after a dropped connection brings the world anew.
  protocol::WorldSnapshot back = twoPlayers(1500);
  back.Players[0].Population = 11;
  g.ApplySnapshot(back);
  h.Observe(g);
  ASSERT_EQ(h.Samples().size(), 1u);
  EXPECT_DOUBLE_EQ(h.Samples()[0].Time, 150);
  EXPECT_EQ(h.Samples()[0].Players.at("me").Population, 11);
  EXPECT_DOUBLE_EQ(h.Step(), StatsHistory::FirstStep);
}

}  // namespace
}  // namespace state
