/*
 * Checks that a world for a single human seat has tiles.
 */
#include <gtest/gtest.h>

#include "server/world_gen.h"

namespace server {
namespace {

TEST(WorldGen, Builds) {
  World w = GenerateWorld(1, {{"p1", "A", 0, false}}, "g");
  EXPECT_GT(w.Tiles.size(), 0u);
}

}  // namespace
}  // namespace server
