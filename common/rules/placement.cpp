/*
 * Maps each SiteFault to a fixed wording; the returned views refer to string literals and so stay
 * valid for the whole run.
 */
#include "common/rules/placement.h"

namespace rules {

std::string_view Describe(SiteFault f) {
  // There is no default branch, so compilers that check enum switches can warn when a new fault
  // has no wording.
  switch (f) {
    case SiteFault::UnknownKind:
      return "unknown building kind";
    case SiteFault::Headquarters:
      return "headquarters cannot be placed";
    case SiteFault::OutsideMap:
      return "outside the map";
    case SiteFault::NeedsWater:
      return "needs water";
    case SiteFault::NeedsDeposit:
      return "needs a deposit";
    case SiteFault::NotBuildable:
      return "terrain not buildable";
    case SiteFault::Taken:
      return "tile is taken";
    case SiteFault::RoadOnTile:
      return "road on tile";
    case SiteFault::OutsideTerritory:
      return "outside your territory";
    case SiteFault::NeedsForest:
      return "needs a forest beside it";
    case SiteFault::NeedsMountain:
      return "needs a mountain beside it";
    case SiteFault::NeedsWaterBeside:
      return "needs water beside it";
    case SiteFault::NeedsSchloss:
      return "needs a finished Schloss";
  }
  // Reached only by a value outside the listed faults.
  return "invalid placement";
}

}  // namespace rules
