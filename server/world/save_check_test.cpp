// Saved worlds that are out of range are refused before anything reads them.

#include "server/world/save_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "server/world/world_gen.h"

namespace server {
namespace {

// Starts from a generated world that passes, then damages a new copy of it for each case, so no
// case sees the damage of another.
TEST(SaveCheck, AGeneratedWorldPassesAndEachKindOfDamageIsNamed) {
  const std::vector<Seat> seats = {{"p0", "Ann", 0, false}, {"p1", "Bot", 1, true}};
  protocol::WorldSnapshot good = Snapshot(GenerateWorld(3, seats, "g"), "");
  // Settlers are all at home in a new world; one walks out.
  protocol::Settler walker;
  walker.ID = "s1";
  walker.OwnerID = "p0";
  // A building's hex lies inside the map and p0 has a seat, so the walker passes until a case
  // moves it.
  walker.Hex = good.Buildings[0].Hex;
  good.Settlers.push_back(walker);
  ASSERT_TRUE(CheckSavedWorld(good, 6)) << CheckSavedWorld(good, 6).error().message;
  // 500 is beyond MaxSavedRadius, so this hex is outside for every radius the check accepts.
  const Hex far{500, -500};
  struct Case {
    const char* damage;
    std::function<void(protocol::WorldSnapshot&)> apply;
  };
  // The limit passed is 6. Seven players exceed it, and the count is tested before the copied IDs
  // are noticed; one repeated player makes only three, so that case reaches the test for
  // duplicates.
  const Case cases[] = {
      {"radius 0", [](auto& s) { s.MapRadius = 0; }},
      {"radius beyond any map", [](auto& s) { s.MapRadius = 100000; }},
      {"more players than seats", [](auto& s) { s.Players.resize(7, s.Players[0]); }},
      {"a player twice", [](auto& s) { s.Players.push_back(s.Players[0]); }},
      {"a tile outside the map", [&](auto& s) { s.Tiles[0].Hex = far; }},
      {"a tile twice", [](auto& s) { s.Tiles.push_back(s.Tiles[0]); }},
      {"unknown terrain", [](auto& s) { s.Tiles[5].Terrain = types::Terrain("Lava"); }},
      {"unknown building", [](auto& s) { s.Buildings[0].Type = types::BuildingType("Tower"); }},
      {"a building outside the map", [&](auto& s) { s.Buildings[0].Hex = far; }},
      {"a building of no player", [](auto& s) { s.Buildings[0].OwnerID = "p9"; }},
      {"a settler outside the map", [&](auto& s) { s.Settlers[0].Hex = far; }},
      {"an animal outside the map", [&](auto& s) { s.Animals[0].Hex = far; }},
      {"territory outside the map", [&](auto& s) { s.Territory["p0"].push_back(far); }},
      {"a road outside the map", [&](auto& s) { s.Roads["p0"].push_back({far}); }},
      {"a road of no player",
       [](auto& s) {
         // The centre is inside every valid map, which leaves the owner p9 as the only thing to
         // refuse.
         s.Roads["p9"].push_back({{0, 0}});
       }},
      {"a bridge outside the map", [&](auto& s) { s.Bridges.push_back(far); }},
      {"unknown goods in a stock",
       [](auto& s) { s.Players[0].Stock[types::ResourceType("Gold")] = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    protocol::WorldSnapshot s = good;
    // Some cases write to the first settler or animal, so both lists must have one before the
    // damage is applied.
    ASSERT_FALSE(s.Settlers.empty());
    ASSERT_FALSE(s.Animals.empty());
    c.apply(s);
    auto r = CheckSavedWorld(s, 6);
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().message.empty());
  }
}

}  // namespace
}  // namespace server
