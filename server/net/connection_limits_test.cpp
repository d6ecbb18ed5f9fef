/*
 * Fills the limits up to each cap and checks that a slot gives back exactly one place, whether it
 * is erased from a vector or moved from first.
 */
#include "server/net/connection_limits.h"

#include <gtest/gtest.h>

#include <vector>

namespace server {
namespace {

TEST(ConnectionLimits, EachCapRefusesOnItsOwnAndAClosedSlotMakesRoom) {
  struct Case {
    const char* name;
    size_t total, perAddress;
    std::vector<const char*> admitted;  // in order, all let in
    const char* refused;                // then this one is turned away
  };
  const Case cases[] = {
      {"per address", 10, 2, {"10.0.0.1", "10.0.0.1", "10.0.0.2"}, "10.0.0.1"},
      {"in total", 3, 10, {"10.0.0.1", "10.0.0.2", "10.0.0.3"}, "10.0.0.4"},
      {"both at once", 2, 2, {"10.0.0.1", "10.0.0.1"}, "10.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionLimits limits(c.total, c.perAddress);
    std::vector<ConnectionSlot> slots;
    for (const char* a : c.admitted) {
      auto slot = limits.Admit(a);
      ASSERT_TRUE(slot) << a;
      // The optional still holds the moved-from slot, whose destruction at the end of the pass
      // must give nothing back.
      slots.push_back(std::move(*slot));
    }
    EXPECT_FALSE(limits.Admit(c.refused));
    EXPECT_EQ(limits.Total(), c.admitted.size());
    // The first connection ends: its place, and only that, is free again.
    slots.erase(slots.begin());
    auto again = limits.Admit(c.refused);
    EXPECT_TRUE(again);
    EXPECT_EQ(limits.Total(), c.admitted.size());
    EXPECT_FALSE(limits.Admit(c.refused));
  }
}

TEST(ConnectionLimits, AMovedSlotGivesItsPlaceBackOnce) {
  ConnectionLimits limits(5, 5);
  {
    auto first = limits.Admit("10.0.0.1");
    ASSERT_TRUE(first);
    ConnectionSlot moved(std::move(*first));
    // Destroys the emptied slot while the moved one lives; a second give-back would show as 0
    // below.
    first.reset();
    EXPECT_EQ(limits.From("10.0.0.1"), 1u);
  }
  EXPECT_EQ(limits.From("10.0.0.1"), 0u);
  EXPECT_EQ(limits.Total(), 0u);
}

}  // namespace
}  // namespace server
