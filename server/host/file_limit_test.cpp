#include "server/host/file_limit.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(FileLimit, TheSoftLimitRisesToTheHardOneAndTheCapFallsToWhatFits) {
  struct Case {
    FileLimits limits;
    size_t connections;
    FileLimitPlan want;
  };
  const Case cases[] = {
      // Enough already: nothing changes.
      {{4096, 4096}, 1024, {4096, 1024}},
      // The usual 1024 soft limit under a generous hard one: raised to fit.
      {{1024, 524288}, 1024, {1024 + ReservedFiles, 1024}},
      // A hard limit below the need: raised to it, and the cap comes down.
      {{256, 512}, 1024, {512, 512 - ReservedFiles}},
      // Hardly any files at all: one connection still, not none.
      {{16, 16}, 1024, {16, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.limits.Soft << "/" << c.limits.Hard);
    const FileLimitPlan got = PlanFileLimit(c.limits, c.connections);
    EXPECT_EQ(got.Soft, c.want.Soft);
    EXPECT_EQ(got.MaxConnections, c.want.MaxConnections);
  }
}

}  // namespace
}  // namespace server
