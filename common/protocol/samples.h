/*
 * Builds sample records from the bottom up: Slots and Stock supply resource amounts, small
 * functions make one record of each kind, and SampleSnapshot and SampleDelta assemble those into
 * whole messages. Each function returns a fresh value, so a test may alter its copy without
 * affecting another.
 */
#pragma once
// Fully populated records for the tests: every field holds a value other than
// its zero, so a field that is dropped or misread anywhere shows up.

#include "common/protocol/entities.h"
#include "common/protocol/messages.h"

namespace protocol::samples {

// Neighbouring slots differ by one, so swapped or shifted slots are noticed: Slots(1) counts up
// from 1, Slots(-8) from -8.
inline types::ResourceArray Slots(int32_t base) {
  types::ResourceArray a{};
  for (size_t i = 0; i < a.size(); ++i) a[i] = base + static_cast<int32_t>(i);
  return a;
}

// The negative amount makes a lost sign visible.
inline types::ResourceTable Stock() {
  return {{types::ResourceType("Wood"), 12}, {types::ResourceType("Jewelry"), -1}};
}

// The braces fill the members by position, so a change to their order in Tile must be followed
// here.
inline Tile SampleTile() {
  return {{4, -7}, types::Terrain("Forest"), 3};
}

// The name holds characters that take several bytes in UTF-8, so text handled as plain ASCII would
// not come back intact.
inline Player SamplePlayer() {
  return {"p1", "Änne ✓", 3, true, Stock(), {{types::ResourceType("Bread"), 2}}, 14, 20, true};
}

inline Building SampleBuilding() {
  Building b;
  b.ID = "b7";
  b.OwnerID = "p1";
  b.Hex = {-3, 9};
  b.Type = types::BuildingType("TradingPost");
  b.Occupied = true;
  b.Construction = 100;
  b.Priority = true;
  b.Output = 2;
  b.Input = 1;
  b.Food = 4;
  b.Build = Slots(1);
  b.TradeTarget = "p2";
  b.TradeSend = Slots(-8);
  return b;
}

inline Settler SampleSettler() {
  return {"s1",
          "p1",
          "Worker",
          {2, 2},
          "b7",
          types::ResourceType("Planks"),
          types::BuildingType("Sawmill"),
          "deliver",
          true};
}

inline Animal SampleAnimal() {
  return {"a1", {0, -3}, "boar"};
}

inline Donkey SampleDonkey() {
  return {"d1", "p2", {1, 1}, {types::ResourceType("Fish"), types::ResourceType("Tools")}};
}

// 1.25 and -0.5 are exact in binary, but the third number needs all its 16 digits, so rounding on
// output shows.
inline King SampleKing() {
  return {"p1", 1.25, -0.5, 3.141592653589793, types::ResourceType("Coal")};
}

inline Deposit SampleDeposit() {
  return {{6, -1}, types::ResourceType("GoldOre")};
}

inline WorldSnapshot SampleSnapshot() {
  WorldSnapshot s;
  // 2 to the power of 40 does not fit in 32 bits, so a narrowed tick is caught.
  s.Tick = 1LL << 40;
  s.TickHz = 10;
  s.MapRadius = 45;
  s.YouID = "p1";
  s.GameName = "Abend";
  s.Paused = true;
  s.Tiles = {SampleTile(), {{0, 0}, types::Terrain("Meadow"), 0}};
  s.Players = {SamplePlayer()};
  s.Buildings = {SampleBuilding()};
  s.Settlers = {SampleSettler()};
  s.Animals = {SampleAnimal()};
  s.Donkeys = {SampleDonkey()};
  s.Kings = {SampleKing()};
  // The second entry has a player but no tiles: an empty list must survive too.
  s.Territory = {{"p1", {{0, 0}, {1, 0}}}, {"p2", {}}};
  s.Roads = {{"p1", {{{0, 0}, {1, 0}, {2, -1}}, {{5, 5}}}}};
  s.Bridges = {{7, 7}};
  s.Deposits = {SampleDeposit()};
  return s;
}

inline StateDelta SampleDelta() {
  StateDelta d;
  d.Tick = 99;
  d.Tiles = {SampleTile()};
  d.Players = {SamplePlayer()};
  d.Buildings = {SampleBuilding()};
  // The removed ids differ from those of the records sent beside them, here b1 and b2 against b7.
  d.RemovedBuildings = {"b1", "b2"};
  d.Settlers = {SampleSettler()};
  d.RemovedSettlers = {"s9"};
  d.Animals = {SampleAnimal()};
  d.RemovedAnimals = {"a2"};
  d.Donkeys = {SampleDonkey()};
  d.RemovedDonkeys = {"d4"};
  d.Kings = {SampleKing()};
  d.RemovedKings = {"p3"};
  d.Territory = {{"p2", {{3, 3}}}};
  d.Roads = {{"p2", {}}};
  d.Bridges = std::vector<hexmap::Hex>{{1, -1}};
  d.Deposits = {SampleDeposit()};
  return d;
}

}  // namespace protocol::samples
