// The end of a game on small worlds made by hand: what counts towards a
// score, what does not, and who comes first when scores are level.

#include "server/world/standings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace server {
namespace {

protocol::Player player(const char* id, int32_t population) {
  protocol::Player p;
  p.ID = id;
  p.Name = std::string("name of ") + id;
  p.Population = population;
  return p;
}

// IDs come from the number of buildings so far (b0, b1, ...), so they stay unique as long as a
// test removes none.
void build(World& w, const char* owner, std::string_view kind, int32_t construction) {
  protocol::Building b;
  b.ID = "b" + std::to_string(w.Buildings.size());
  b.OwnerID = owner;
  b.Type = types::BuildingType(kind);
  b.Construction = construction;
  w.Buildings[b.ID] = b;
}

// The second coordinate is the number of owners with land so far, which keeps the tiles of
// different owners apart: 1 for the first owner, 2 for the second. Call it once per owner, as a
// second call would start again at the same first coordinates.
void land(World& w, const char* owner, int tiles) {
  auto& list = w.Territory[owner];
  for (int i = 0; i < tiles; ++i) list.push_back({i, static_cast<int64_t>(w.Territory.size())});
}

std::vector<std::string> order(const protocol::GameEnded& e) {
  std::vector<std::string> ids;
  for (const auto& s : e.Standings) ids.push_back(s.PlayerID);
  return ids;
}

// Both players have 20 people, so buildings, land and the Schloss decide: bot reaches 55 points
// and ann 25.
TEST(Standings, CountFinishedBuildingsLandAndTheSchlossButNeitherHeadquartersNorSites) {
  World w;
  // The 7 extra ticks are no full second and must vanish in the division, leaving 600.
  w.Tick = 600 * TickHz + 7;
  w.Players = {player("ann", 20), player("bot", 20)};
  w.Players[1].IsBot = true;
  w.Players[1].Color = 4;
  // These are finished, yet the expected counts below leave them out: bot owns three finished
  // buildings and is credited with two.
  for (const char* who : {"ann", "bot"}) build(w, who, types::BuildingHeadquarters, 100);
  build(w, "ann", types::BuildingLumberjackHut, 100);
  build(w, "ann", types::BuildingSawmill, 99);  // a site is no building yet
  build(w, "ann", types::BuildingSchloss, 60);  // nor is half a Schloss
  build(w, "bot", types::BuildingSchloss, 100);
  build(w, "bot", types::BuildingFisher, 100);
  land(w, "ann", 39);
  land(w, "bot", 61);

  const protocol::GameEnded e = Standings(w);
  EXPECT_EQ(e.Seconds, 600);
  ASSERT_EQ(order(e), (std::vector<std::string>{"bot", "ann"}));
  EXPECT_EQ(e.WinnerID, "bot");
  // 20 people, 2 buildings, 61 tiles of land and a Schloss.
  EXPECT_EQ(e.Standings[0], (protocol::Standing{"bot", "name of bot", 4, true, 20 + 2 * 2 + 6 + 25,
                                                20, 2, 61, true}));
  EXPECT_EQ(e.Standings[1],
            (protocol::Standing{"ann", "name of ann", 0, false, 20 + 2 + 3, 20, 1, 39, false}));
}

TEST(Standings, LevelScoresGoToTheLargerPopulationThenToTheEarlierSeat) {
  struct Case {
    const char* what;
    int32_t popA, buildingsA, popB, buildingsB;
    std::vector<std::string> want;
  };
  // Each forester is worth 2 points and each person 1. The first case gives 16 against 12, the
  // second 14 against 14 with more people for b, and the third 12 against 12 with equal people,
  // where only the seat order is left.
  const Case cases[] = {
      {"the higher score", 10, 3, 12, 0, {"a", "b"}},
      {"level, more people", 10, 2, 14, 0, {"b", "a"}},
      {"level in everything", 10, 1, 10, 1, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.Players = {player("a", c.popA), player("b", c.popB)};
    for (int i = 0; i < c.buildingsA; ++i) build(w, "a", types::BuildingForester, 100);
    for (int i = 0; i < c.buildingsB; ++i) build(w, "b", types::BuildingForester, 100);
    const protocol::GameEnded e = Standings(w);
    EXPECT_EQ(order(e), c.want);
    EXPECT_EQ(e.WinnerID, c.want.front());
  }
}

}  // namespace
}  // namespace server
