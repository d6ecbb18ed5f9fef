/*
 * Checks Result through a small function that can fail, then with move-only contents and without a
 * value.
 */
#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace common {
namespace {

Result<int> Half(int n) {
  if (n % 2 != 0) return Fail("odd");
  return n / 2;
}

TEST(Result, CarriesValueOrError) {
  auto ok = Half(8);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 4);
  auto bad = Half(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "odd");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, MovesOnlyValuesAndVoid) {
  // A unique_ptr cannot be copied, so this compiles only while Result moves its value both in and
  // out.
  Result<std::unique_ptr<int>> r = std::make_unique<int>(7);
  std::unique_ptr<int> p = std::move(r).value();
  EXPECT_EQ(*p, 7);
  Result<void> done;
  EXPECT_TRUE(done);
  Result<void> failed = Fail("no");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "no");
}

}  // namespace
}  // namespace common
