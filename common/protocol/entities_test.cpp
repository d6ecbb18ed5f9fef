/*
 * Pins the small rules the protocol records carry in their own methods: which tiles a building
 * covers, when construction counts as done, what clearing a settler's load resets, and when a
 * delta holds nothing to apply. Footprints are compared with literal tile lists through both the
 * free function and the member. The delta checks start from JSON where a missing, null or empty
 * key makes a difference, and from a filled sample where one member is tried at a time.
 */
#include "common/protocol/entities.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/protocol/codec.h"
#include "common/protocol/samples.h"

namespace protocol {
namespace {

using hexmap::Hex;
using V = std::vector<Hex>;

TEST(Footprint, ShapesByKind) {
  struct Case {
    const char* kind;
    Hex anchor;
    V want;
  };
  // Whole vectors are compared, so tile order counts as well: Headquarters steps q first, (3,-2)
  // then (4,-2), while Schloss steps r first, (0,0) then (0,1).
  const Case cases[] = {
      {"Headquarters", {3, -2}, {{3, -2}, {4, -2}, {3, -1}, {4, -1}}},
      {"Schloss", {0, 0}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
      {"Sawmill", {5, 5}, {{5, 5}}},
      {"Castle", {-1, 4}, {{-1, 4}}},  // unknown kinds still cover their anchor
      {"", {0, 0}, {{0, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Footprint(types::BuildingType(c.kind), c.anchor), c.want) << c.kind;
    Building b;
    b.Type = types::BuildingType(c.kind);
    b.Hex = c.anchor;
    EXPECT_EQ(b.Footprint(), c.want) << c.kind;
    // Covers answers for exactly the footprint's tiles, all around the anchor.
    for (int64_t dq = -3; dq <= 3; ++dq)
      for (int64_t dr = -3; dr <= 3; ++dr) {
        // Offsets of -3 to 3 reach past the widest footprint, whose offsets end at 2, and onto the
        // negative side. For Headquarters, offset (1,-1) gives (4,-3), which must not be covered.
        const Hex h = c.anchor.Add({dq, dr});
        const bool in = std::find(c.want.begin(), c.want.end(), h) != c.want.end();
        EXPECT_EQ(b.Covers(h), in) << c.kind << " at " << dq << "," << dr;
      }
  }
}

TEST(Building, DoneAtOneHundredPercent) {
  Building b;
  // 130 shows that done is a threshold, not equality with 100.
  for (auto [pct, done] : {std::pair{0, false}, {99, false}, {100, true}, {130, true}}) {
    b.Construction = pct;
    EXPECT_EQ(b.Done(), done) << pct;
  }
}

TEST(Settler, SetAndClearCarry) {
  Settler s = samples::SampleSettler();
  s.SetCarry(types::ResourceType("Stone"), types::BuildingType("Stonemason"), "haul");
  EXPECT_EQ(s.Carrying, "Stone");
  EXPECT_EQ(s.CarryFrom, "Stonemason");
  EXPECT_EQ(s.CarryKind, "haul");
  s.ClearCarry();
  EXPECT_TRUE(s.Carrying.Empty());
  EXPECT_TRUE(s.CarryFrom.Empty());
  EXPECT_TRUE(s.CarryKind.empty());
  EXPECT_EQ(s.ID, "s1");
  EXPECT_TRUE(s.Fed);
}

TEST(StateDelta, Empty) {
  StateDelta tickOnly;
  ASSERT_TRUE(FromJson(R"({"tick":42})", tickOnly));
  EXPECT_TRUE(tickOnly.Empty());

  // Null reads like a missing key, because only a list value makes an optional list present.
  StateDelta nullBridges;
  ASSERT_TRUE(FromJson(R"({"tick":42,"bridges":null,"tiles":[]})", nullBridges));
  EXPECT_TRUE(nullBridges.Empty());

  // An empty bridge list removes every bridge, so it is something to apply.
  StateDelta clearBridges;
  ASSERT_TRUE(FromJson(R"({"tick":42,"bridges":[]})", clearBridges));
  EXPECT_FALSE(clearBridges.Empty());

  // Each list and table on its own makes the delta non-empty.
  const StateDelta full = samples::SampleDelta();
  // Copies one member of the sample into a fresh delta, so nothing else can make the result
  // non-empty. The sample must therefore fill each member tried below.
  auto clearAllBut = [&](auto member) {
    StateDelta d;
    d.*member = full.*member;
    return d;
  };
  EXPECT_FALSE(clearAllBut(&StateDelta::Tiles).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::Players).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::Buildings).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::RemovedBuildings).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::Settlers).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::RemovedSettlers).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::Animals).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::RemovedAnimals).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::Donkeys).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::RemovedDonkeys).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::Kings).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::RemovedKings).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::Territory).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::Roads).Empty());
  EXPECT_FALSE(clearAllBut(&StateDelta::Deposits).Empty());
}

}  // namespace
}  // namespace protocol
