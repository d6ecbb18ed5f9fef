/*
 * Maps each RoadFault to a fixed wording, returned as a view of a string literal that outlives any
 * caller.
 */
#include "common/rules/roads.h"

namespace rules {

std::string_view Describe(RoadFault f) {
  // Without a default branch, a compiler can point out a newly added fault that has no case; such
  // a value gets the general wording below.
  switch (f) {
    case RoadFault::TooShort:
      return "a road needs two tiles";
    case RoadFault::TooLong:
      return "road too long";
    case RoadFault::OutsideMap:
      return "outside the map";
    case RoadFault::CrossesItself:
      return "road crosses itself";
    case RoadFault::Gap:
      return "gap in the road";
    case RoadFault::OutsideTerritory:
      return "outside your territory";
    case RoadFault::WaterWithoutBridge:
      return "water without a bridge";
    case RoadFault::Impassable:
      return "impassable terrain";
    case RoadFault::BuildingInTheWay:
      return "building in the way";
    case RoadFault::AlreadyThere:
      return "road already there";
  }
  return "invalid road";
}

}  // namespace rules
