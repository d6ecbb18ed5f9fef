// The message rules: which change of the world tells the player what, and
// where; the repeat interval; the bound of the list; the line's time.

#include "client/state/messages.h"

#include <gtest/gtest.h>

#include <functional>

namespace state {
namespace {

using hexmap::Hex;
using K = MessageKind;

// In these tests a construction of 100 stands for a finished building and 60 for a site still
// being built.
protocol::Building building(const char* id, const char* owner, const char* kind, Hex h,
                            int32_t construction, bool occupied = false) {
  protocol::Building b;
  b.ID = id;
  b.OwnerID = owner;
  b.Type = types::BuildingType(kind);
  b.Hex = h;
  b.Construction = construction;
  b.Occupied = occupied;
  return b;
}

protocol::Settler worker(const char* id, const char* owner, const char* at, Hex h, bool fed) {
  protocol::Settler s;
  s.ID = id;
  s.OwnerID = owner;
  s.Role = protocol::RoleWorker;
  s.BuildingID = at;
  s.Hex = h;
  s.Fed = fed;
  return s;
}

protocol::Donkey donkey(const char* id, const char* owner, Hex h, bool loaded) {
  protocol::Donkey d;
  d.ID = id;
  d.OwnerID = owner;
  d.Hex = h;
  // The log looks at whether the cargo is empty, not at what is in it, so any non-empty load would
  // do here.
  if (loaded) d.Cargo = {types::ResourceType("Wood"), types::ResourceType("Wood")};
  return d;
}

// The own player "me" (Ada) with land around (0, 0), a sawmill site, a
// working lumberjack with a fed worker, a finished trading post sending to
// Bo, and Bo's loaded donkey on the way in; Bo has a site of his own.
protocol::WorldSnapshot base() {
  // The order of players and buildings matters: other tests reach into the lists by index,
  // Players[0] for Ada, Buildings[0] for the site and Buildings[2] for the trading post.
  protocol::WorldSnapshot s;
  s.Tick = 100;
  s.TickHz = 10;
  s.YouID = "me";
  protocol::Player me, bo;
  me.ID = "me";
  me.Name = "Ada";
  bo.ID = "bo";
  bo.Name = "Bo";
  s.Players = {me, bo};
  s.Buildings = {building("site", "me", "Sawmill", {1, 0}, 60),
                 building("lj", "me", "LumberjackHut", {-1, 0}, 100, true),
                 building("post", "me", "TradingPost", {0, 2}, 100),
                 building("bosite", "bo", "Sawmill", {9, 0}, 60)};
  s.Buildings[2].TradeTarget = "bo";
  s.Settlers = {worker("w1", "me", "lj", {-1, 0}, true)};
  s.Donkeys = {donkey("bd", "bo", {2, 0}, true)};
  // The loop visits 25 coordinate pairs and the distance check keeps the 19 that form a hexagon of
  // radius 2. Bo's donkey at (2, 0) and the post at (0, 2) lie on its rim, while (3, 0) and (8, 0)
  // lie outside.
  for (int q = -2; q <= 2; ++q)
    for (int r = -2; r <= 2; ++r)
      if (Hex{q, r}.Distance({0, 0}) <= 2) s.Territory["me"].push_back({q, r});
  return s;
}

struct Fixture {
  Game world;
  MessageLog log;
  Fixture() {
    world.ApplySnapshot(base());
    // The first look just remembers the world and logs nothing, which gives later looks something
    // to compare with.
    log.Observe(world, 10);
  }
  // Applies the delta and looks at the world again at time `now`.
  const std::deque<Message>& after(const protocol::StateDelta& d, double now = 11) {
    world.ApplyDelta(d);
    log.Observe(world, now);
    // This is a reference to the log's own list, so a later call changes what an earlier result
    // shows.
    return log.Entries();
  }
};

TEST(Messages, EachKindFollowsFromItsChangeOfTheWorld) {
  struct Case {
    const char* what;
    std::function<void(protocol::StateDelta&)> change;
    std::vector<Message> want;
  };
  const Case cases[] = {
      {"own site finished",
       [](auto& d) {
         d.Buildings = {building("site", "me", "Sawmill", {1, 0}, 100)};
       },
       {{K::SiteFinished, 11, Hex{1, 0}, "Sawmill"}}},
      {"another player's site finished",
       [](auto& d) {
         d.Buildings = {building("bosite", "bo", "Sawmill", {9, 0}, 100)};
       },
       {}},
      {"finished while nobody is free to work there",
       [](auto& d) {
         d.Buildings = {building("site", "me", "Sawmill", {1, 0}, 100)};
         // The player is taken whole from base(), so that the ID and name stay the same and the
         // shortage is the one difference. The finished, unoccupied trading post must stay silent
         // here too, which holds as long as its type needs no worker.
         d.Players = {base().Players[0]};
         d.Players[0].LaborShortage = true;
       },
       {{K::SiteFinished, 11, Hex{1, 0}, "Sawmill"}, {K::WorkerWanted, 11, Hex{1, 0}, "Sawmill"}}},
      {"a workplace lost its worker and nobody is free",
       [](auto& d) {
         d.Buildings = {building("lj", "me", "LumberjackHut", {-1, 0}, 100, false)};
         d.Players = {base().Players[0]};
         d.Players[0].LaborShortage = true;
       },
       {{K::WorkerWanted, 11, Hex{-1, 0}, "LumberjackHut"}}},
      {"a workplace waits for its worker, who is free and on the way",
       [](auto& d) {
         d.Buildings = {building("lj", "me", "LumberjackHut", {-1, 0}, 100, false)};
       },
       {}},
      {"the worker went without a meal",
       [](auto& d) {
         // The worker stands at (-2, 1), away from the hut, to show that the message points at the
         // workplace and not at the settler.
         d.Settlers = {worker("w1", "me", "lj", {-2, 1}, false)};
       },
       {{K::WorkersHungry, 11, Hex{-1, 0}, "LumberjackHut"}}},
      {"a new worker who has not eaten yet",
       [](auto& d) {
         d.Settlers = {worker("w2", "me", "lj", {-1, 0}, false)};
       },
       {}},
      {"an own donkey set out",
       [](auto& d) {
         // An ID not seen before counts as setting out. The donkey starts on the post's hex, so
         // the post's trade target "bo" leads to the name Bo.
         d.Donkeys = {donkey("md", "me", {0, 2}, true)};
       },
       {{K::TradeLeft, 11, Hex{0, 2}, "Bo"}}},
      {"Bo's donkey handed its load in on the own land",
       [](auto& d) {
         d.Donkeys = {donkey("bd", "bo", {0, 2}, false)};
       },
       {{K::TradeArrived, 11, Hex{0, 2}, "Bo"}}},
      {"Bo's donkey unloaded away from the own land",
       [](auto& d) {
         d.Donkeys = {donkey("bd", "bo", {8, 0}, false)};
       },
       {}},
      {"land gained on the east",
       [](auto& d) {
         // The old land is listed again, so the three hexes added next are the whole gain. Their
         // middle is q = 3, r = (-1 - 2 + 0) / 3 = -1, which is itself one of them.
         d.Territory["me"] = base().Territory["me"];
         for (Hex h : {Hex{3, -1}, Hex{3, -2}, Hex{3, 0}}) d.Territory["me"].push_back(h);
       },
       {{K::LandGained, 11, Hex{3, -1}, "", 3}}},
      {"land lost",
       [](auto& d) {
         d.Territory["me"] = {{0, 0}};
       },
       {}},
      {"another player's land grew",
       [](auto& d) {
         d.Territory["bo"] = {{9, 0}, {9, 1}};
       },
       {}},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case keeps the remembered world and the repeat rule of one case from
    // affecting the next.
    Fixture f;
    protocol::StateDelta d;
    d.Tick = 110;
    c.change(d);
    const auto& got = f.after(d);
    EXPECT_EQ(std::vector<Message>(got.begin(), got.end()), c.want) << c.what;
  }
}

TEST(Messages, JoiningAndANewSnapshotAreNoNews) {
  Game world;
  MessageLog log;
  protocol::WorldSnapshot s = base();
  world.ApplySnapshot(s);
  log.Observe(world, 10);
  // The world that comes back after a dropped connection has moved on.
  s.Buildings[0].Construction = 100;
  // This and the changes around it would be told if they came in a delta; the new snapshot makes
  // Observe remember them instead.
  s.Settlers[0].Fed = false;
  s.Territory["me"].push_back({3, 0});
  s.Donkeys.push_back(donkey("md", "me", {0, 2}, true));
  world.ApplySnapshot(s);
  log.Observe(world, 20);
  EXPECT_TRUE(log.Entries().empty());
  // What changes after it is news again.
  protocol::StateDelta d;
  // The snapshot left the worker unfed, and hunger is told on the change from fed to unfed, so a
  // look at the fed worker has to come first.
  d.Settlers = {worker("w1", "me", "lj", {-1, 0}, true)};
  world.ApplyDelta(d);
  log.Observe(world, 21);
  d.Settlers[0].Fed = false;
  world.ApplyDelta(d);
  log.Observe(world, 22);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].Kind, K::WorkersHungry);
}

TEST(Messages, TheSameKindAtTheSamePlaceWaitsOutTheRepeatInterval) {
  MessageLog log;
  const Message hungry{K::WorkersHungry, 100, Hex{1, 1}, "LumberjackHut"};
  auto at = [](Message m, double t, std::optional<Hex> place) {
    m.Time = t;
    m.Place = place;
    return m;
  };
  struct Case {
    Message m;
    bool told;
  };
  const Case cases[] = {
      {hungry, true},
      {at(hungry, 100 + MessageLog::RepeatSeconds - 0.1, Hex{1, 1}), false},
      {at(hungry, 110, Hex{2, 1}), true},                    // somewhere else
      {{K::SiteFinished, 110, Hex{1, 1}, "Sawmill"}, true},  // another kind there
      {at(hungry, 100 + MessageLog::RepeatSeconds, Hex{1, 1}), true},
      {{K::CommandRefused, 131, std::nullopt, "refused"}, true},
      {{K::CommandRefused, 140, std::nullopt, "refused"}, false},  // no place: anywhere
      {{K::CommandRefused, 141, std::nullopt, "another"}, true},   // what it says is news
      {{K::CommandRefused, 142, Hex{0, 0}, "there"}, true},
      // A clock set back by a new game holds nothing back.
      {at(hungry, 5, Hex{1, 1}), true},
  };
  // The cases share one log and run in order, so an answer depends on the messages before it.
  // Eight of the ten are told, hence the size checked below.
  for (const Case& c : cases) EXPECT_EQ(log.Add(c.m), c.told) << c.m.Time << " " << c.m.Subject;
  EXPECT_EQ(log.Entries().size(), 8u);

  // Derived messages keep to it too: a worker who goes hungry, eats and goes
  // hungry again within the interval is told once.
  Fixture f;
  protocol::StateDelta d;
  d.Settlers = {worker("w1", "me", "lj", {-1, 0}, false)};
  f.after(d, 11);
  d.Settlers[0].Fed = true;
  f.after(d, 12);
  d.Settlers[0].Fed = false;
  // The message held back at 20 does not restart the interval, which still counts from 11. At 46,
  // 35 seconds have passed and hunger is told again; counted from 20 it would be 26, too few.
  EXPECT_EQ(f.after(d, 20).size(), 1u);
  d.Settlers[0].Fed = true;
  f.after(d, 45);
  d.Settlers[0].Fed = false;
  EXPECT_EQ(f.after(d, 46).size(), 2u);
}

TEST(Messages, TheListKeepsTheNewestAndTheLineShowsForAFewSeconds) {
  MessageLog log;
  EXPECT_EQ(log.Line(0), nullptr);
  // A different hex per message keeps the repeat rule out of the way. Of the times 0 to 59 the
  // newest 50 remain, so the front is number 10.
  for (int i = 0; i < 60; ++i) log.Add({K::LandGained, double(i), Hex{i, 0}, "", 1});
  ASSERT_EQ(log.Entries().size(), MessageLog::MaxMessages);
  EXPECT_EQ(log.Entries().front().Place, (Hex{10, 0}));
  EXPECT_EQ(log.Entries().back().Place, (Hex{59, 0}));
  ASSERT_NE(log.Line(59), nullptr);
  EXPECT_EQ(log.Line(59)->Place, (Hex{59, 0}));
  EXPECT_NE(log.Line(59 + MessageLog::LineSeconds - 0.1), nullptr);
  // The end is exclusive: the line is gone once exactly LineSeconds have passed.
  EXPECT_EQ(log.Line(59 + MessageLog::LineSeconds), nullptr);
}

}  // namespace
}  // namespace state
