#include "common/protocol/fields.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "common/protocol/json_records.h"
#include "common/protocol/testing/field_checks.h"

namespace protocol {
namespace {

// The round trips of codec_test.cpp would pass with a member left out of a
// table; this finds it, for every record of the wire.
TEST(Fields, EveryRecordDeclaresEachOfItsMembersOnce) {
#define KOLTA_CHECK_TABLE(T) EXPECT_EQ(testing::TableFaults<T>(), "") << #T;
  KOLTA_PROTOCOL_RECORDS(KOLTA_CHECK_TABLE)
  KOLTA_CHECK_TABLE(hexmap::Hex)
#undef KOLTA_CHECK_TABLE
}

// The check itself, on tables with the faults it is there to find.
struct Pair {
  int32_t A = 0;
  int32_t B = 0;
  types::ResourceArray Slots{};
};

TEST(Fields, TheCheckFindsMissingAndDoubledMembersAndKeys) {
  struct Case {
    const char* name;
    std::string faults;
    bool want;
  };
  constexpr auto missing = std::tuple{Field("a", &Pair::A), Field("slots", &Pair::Slots)};
  constexpr auto twice =
      std::tuple{Field("a", &Pair::A), Field("b", &Pair::A), Field("slots", &Pair::Slots)};
  constexpr auto sameKey =
      std::tuple{Field("a", &Pair::A), Field("a", &Pair::B), Field("slots", &Pair::Slots)};
  constexpr auto whole =
      std::tuple{Field("a", &Pair::A), Field("b", &Pair::B), Field("slots", &Pair::Slots)};
  EXPECT_EQ(testing::MemberCount<Pair>(), 3u);
  const Case cases[] = {
      {"a member left out", testing::FaultsOf<Pair>(missing), true},
      {"a member twice", testing::FaultsOf<Pair>(twice), true},
      {"a key twice", testing::FaultsOf<Pair>(sameKey), true},
      {"every member once", testing::FaultsOf<Pair>(whole), false},
  };
  for (const Case& c : cases) EXPECT_EQ(!c.faults.empty(), c.want) << c.name << ": " << c.faults;
}

}  // namespace
}  // namespace protocol
