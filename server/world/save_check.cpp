/*
 * Goes through a snapshot list by list and returns at the first record that breaks a rule, so a
 * failure names one fault even when there are several. The order matters: the radius is checked
 * before coordinates are measured against it, and the player IDs are gathered before buildings,
 * settlers, donkeys, territory and roads are matched to their owners. The snapshot is only read,
 * and an empty result means that it passed.
 */
#include "server/world/save_check.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <unordered_set>

namespace server {
namespace {

using hexmap::Hex;

bool knownTerrain(const types::Terrain& t) {
  static constexpr std::array kinds = {types::TerrainMeadow,        types::TerrainField,
                                       types::TerrainDesert,        types::TerrainHills,
                                       types::TerrainForest,        types::TerrainMountains,
                                       types::TerrainHighMountains, types::TerrainWater};
  return std::find(kinds.begin(), kinds.end(), t.Name) != kinds.end();
}

bool knownResource(const types::ResourceType& r) {
  // A negative index means the goods are unknown; 0 is a valid index.
  return types::ResourceIndex(r) >= 0;
}

}  // namespace

common::Result<void> CheckSavedWorld(const protocol::WorldSnapshot& s, size_t maxPlayers) {
  const int32_t radius = s.MapRadius;
  if (radius < 1 || radius > MaxSavedRadius)
    return common::Fail("map radius " + std::to_string(radius) + " out of range");
  // The bounds on Q and R come first, so Length() is only reached with coordinates already within
  // the radius, however large the saved numbers are.
  auto inMap = [radius](Hex h) {
    return h.Q >= -radius && h.Q <= radius && h.R >= -radius && h.R <= radius &&
           h.Length() <= radius;
  };
  auto where = [](Hex h) { return " at " + std::to_string(h.Q) + "," + std::to_string(h.R); };
  if (s.Players.empty() || s.Players.size() > maxPlayers)
    return common::Fail(std::to_string(s.Players.size()) + " players");
  // Serves twice: a failed insert reveals a repeated ID, and the finished set answers the owner
  // checks below.
  std::set<std::string> players;
  for (const auto& p : s.Players) {
    if (!players.insert(p.ID).second) return common::Fail("player " + p.ID + " twice");
    for (const auto& [res, amount] : p.Stock)
      if (!knownResource(res)) return common::Fail("unknown goods " + res.Name);
  }
  auto player = [&](const std::string& id) { return players.count(id) > 0; };

  std::unordered_set<Hex> tiles;
  for (const auto& t : s.Tiles) {
    if (!inMap(t.Hex)) return common::Fail("tile outside the map" + where(t.Hex));
    if (!tiles.insert(t.Hex).second) return common::Fail("tile twice" + where(t.Hex));
    if (!knownTerrain(t.Terrain)) return common::Fail("unknown terrain " + t.Terrain.Name);
  }
  for (const auto& b : s.Buildings) {
    // A type whose properties give a footprint of 0 counts as unknown.
    if (b.Type.Props().Footprint == 0) return common::Fail("unknown building " + b.Type.Name);
    if (!player(b.OwnerID)) return common::Fail("building of no player" + where(b.Hex));
    // Tests each tile the building covers, since one can stick out over the edge while its own hex
    // is inside. The message gives the building's hex, not the tile that failed.
    for (Hex h : b.Footprint())
      if (!inMap(h)) return common::Fail("building outside the map" + where(b.Hex));
  }
  for (const auto& st : s.Settlers) {
    if (!inMap(st.Hex)) return common::Fail("settler outside the map" + where(st.Hex));
    if (!player(st.OwnerID)) return common::Fail("settler of no player" + where(st.Hex));
    // Empty hands are legal, so the goods are looked up only when there are some.
    if (!st.Carrying.Empty() && !knownResource(st.Carrying))
      return common::Fail("unknown goods " + st.Carrying.Name);
  }
  for (const auto& a : s.Animals)
    if (!inMap(a.Hex)) return common::Fail("animal outside the map" + where(a.Hex));
  for (const auto& d : s.Donkeys) {
    if (!inMap(d.Hex)) return common::Fail("donkey outside the map" + where(d.Hex));
    if (!player(d.OwnerID)) return common::Fail("donkey of no player" + where(d.Hex));
    // An empty cargo passes: a donkey walking home after a delivery has none.
    for (const auto& c : d.Cargo)
      if (!knownResource(c)) return common::Fail("unknown goods " + c.Name);
  }
  for (const auto& [owner, hexes] : s.Territory) {
    if (!player(owner)) return common::Fail("territory of no player");
    for (Hex h : hexes)
      if (!inMap(h)) return common::Fail("territory outside the map" + where(h));
  }
  for (const auto& [owner, roads] : s.Roads) {
    if (!player(owner)) return common::Fail("road of no player");
    for (const auto& road : roads)
      for (Hex h : road)
        if (!inMap(h)) return common::Fail("road outside the map" + where(h));
  }
  for (Hex h : s.Bridges)
    if (!inMap(h)) return common::Fail("bridge outside the map" + where(h));
  for (const auto& d : s.Deposits) {
    if (!inMap(d.Hex)) return common::Fail("deposit outside the map" + where(d.Hex));
    if (!knownResource(d.Ore)) return common::Fail("unknown ore " + d.Ore.Name);
  }
  return {};
}

}  // namespace server
