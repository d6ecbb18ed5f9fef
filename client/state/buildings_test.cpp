/*
 * Checks the building rules on small hand-made records, without any message from a server. One
 * helper makes a finished workshop; the worker tests put it into a world under the id "w" and
 * point a settler at it. From there each case varies the place, the stock, the role or the walk,
 * and asks whether the worker is hidden, waiting or neither.
 */
#include "client/state/buildings.h"

#include <gtest/gtest.h>

#include <string>

namespace state {
namespace {

TEST(Footprints, SidesOfTheSquares) {
  struct Case {
    const char* kind;
    int side;
  };
  // An unknown kind must still give a usable side, so "Nonsense" falls through to 1.
  for (const Case& c :
       {Case{"SmallHouse", 1}, {"Headquarters", 2}, {"Schloss", 3}, {"Nonsense", 1}})
    EXPECT_EQ(FootprintSide(types::BuildingType(c.kind)), c.side) << c.kind;
}

// The id and the hex {2, 3} must match the key and the anchor that the worker tests use.
protocol::Building Workshop(const char* kind, bool occupied, int input) {
  protocol::Building b;
  b.ID = "w";
  b.OwnerID = "p1";
  b.Type = types::BuildingType(kind);
  b.Hex = {2, 3};
  b.Construction = 100;
  b.Occupied = occupied;
  b.Input = input;
  return b;
}

TEST(Workshops, StarveWithoutABatchOfInputOnlyWhenWorked) {
  struct Case {
    const char* kind;
    bool occupied;
    int input;
    bool starved;
  };
  // Bakery with 0 starves and with 1 does not, which pins the comparison: holding exactly one
  // batch is enough.
  const Case cases[] = {
      {"Bakery", true, 0, true},    {"Bakery", true, 1, false},
      {"Bakery", false, 0, false},                                   // nobody there to wait
      {"Sawmill", true, 0, true},   {"SmallHouse", true, 0, false},  // consumes nothing
      {"Nonsense", true, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildingStarved(Workshop(c.kind, c.occupied, c.input)), c.starved)
        << c.kind << " occupied " << c.occupied << " input " << c.input;
}

TEST(Workers, IndoorsOnlyAtAStockedIndoorWorkplaceAndWaitingOnlyAtAStarvedOne) {
  struct Case {
    const char* kind;
    int input;
    hexmap::Hex at;
    bool walking;
    const char* role;
    bool indoors, waiting;
  };
  const hexmap::Hex anchor{2, 3}, beside{3, 3};
  const Case cases[] = {
      {"Bakery", 1, anchor, false, protocol::RoleWorker, true, false},
      {"Mill", 1, anchor, false, protocol::RoleWorker, true, false},
      {"Butcher", 1, anchor, false, protocol::RoleWorker, true, false},
      {"Bakery", 0, anchor, false, protocol::RoleWorker, false, true},   // waits outside
      {"Bakery", 1, beside, false, protocol::RoleWorker, false, false},  // out on an errand
      {"Bakery", 0, beside, false, protocol::RoleWorker, false, false},
      {"Bakery", 0, anchor, true, protocol::RoleWorker, false, false},  // still walking in
      {"Bakery", 1, anchor, false, protocol::RoleBuilder, false, false},
      {"Sawmill", 1, anchor, false, protocol::RoleWorker, false, false},  // saws in the open
      {"Sawmill", 0, anchor, false, protocol::RoleWorker, false, true},
  };
  for (const Case& c : cases) {
    Game g;
    g.Buildings["w"] = Workshop(c.kind, true, c.input);
    protocol::Settler s;
    s.ID = "s";
    s.OwnerID = "p1";
    s.Role = c.role;
    s.Hex = c.at;
    s.BuildingID = "w";
    // The entry's presence alone makes the settler count as moving; its ticks 0 to 10 play no
    // part, as the clock is not advanced here.
    if (c.walking) g.Movements["s"] = {beside, anchor, 0, 10};
    const std::string what = std::string(c.kind) + " input " + std::to_string(c.input) + " at " +
                             std::to_string(c.at.Q) + (c.walking ? " walking " : " ") + c.role;
    EXPECT_EQ(WorkerIndoors(g, s), c.indoors) << what;
    EXPECT_EQ(WorkerStarved(g, s), c.waiting) << what;
    // Compares addresses: the result must be the world's own record, not a copy.
    EXPECT_EQ(Workplace(g, s), &g.Buildings["w"]) << what;
  }
}

TEST(Workers, WithoutAKnownWorkplaceNobodyHidesOrWaits) {
  Game g;
  protocol::Settler s;
  s.ID = "s";
  s.Role = protocol::RoleWorker;
  s.Hex = {2, 3};
  // The empty id returns before the lookup, while "gone" is looked up and not found.
  for (const char* id : {"", "gone"}) {
    s.BuildingID = id;
    EXPECT_EQ(Workplace(g, s), nullptr) << id;
    EXPECT_FALSE(WorkerIndoors(g, s)) << id;
    EXPECT_FALSE(WorkerStarved(g, s)) << id;
  }
}

}  // namespace
}  // namespace state
