// The client's previews against the server's checks on generated worlds:
// the world the server builds through real commands goes to the client as
// its snapshot, over JSON as on the wire, and on every hex the placement
// ghost (with and without the build help's index) and the road ghost for
// each step to a neighbour must say what the server would answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "client/scene/in_game_rules.h"
#include "client/state/game.h"
#include "common/protocol/codec.h"
#include "server/world/commands.h"
#include "server/world/economy.h"
#include "server/world/placement.h"
#include "server/world/simulation.h"
#include "server/world/world_gen.h"

namespace {

using hexmap::Hex;
using server::World;

// Every kind a player may ask for: the build menu's and the bridge.
std::vector<types::BuildingType> placeableKinds() {
  const auto& menu = types::PlaceableBuildings();
  std::vector<types::BuildingType> kinds(menu.begin(), menu.end());
  kinds.push_back(types::BuildingType(types::BuildingBridge));
  return kinds;
}

// One command through the server's own entry point, as a connection hands it
// on.
template <typename T>
bool command(World& w, const std::string& player, const char* type, const T& payload) {
  auto json = protocol::ToJson(payload);
  if (!json) return false;
  server::Command cmd;
  if (server::DecodeCommand(type, *json, cmd)) return false;
  return !server::ApplyCommand(w, player, std::move(cmd));
}

bool place(World& w, const std::string& player, std::string_view kind, Hex at) {
  return command(w, player, "PlaceBuilding",
                 protocol::PlaceBuilding{types::BuildingType(kind), at});
}

bool road(World& w, const std::string& player, std::vector<Hex> path) {
  return command(w, player, "BuildRoad", protocol::BuildRoad{std::move(path)});
}

// The own tiles in order of their distance from the headquarters, nearest
// first, so that every choice below is the same on every run.
std::vector<Hex> byDistance(const World& w, const std::string& player) {
  std::vector<Hex> tiles = w.Territory.at(player);
  const Hex hq = w.HeadquartersOf(player)->Hex;
  std::stable_sort(tiles.begin(), tiles.end(),
                   [&](Hex a, Hex b) { return a.Distance(hq) < b.Distance(hq); });
  return tiles;
}

// Places `kind` on the first own tile at least `minDistance` from the
// headquarters where the server takes it; the building's id, or "".
std::string placeSomewhere(World& w, const std::string& player, std::string_view kind,
                           int64_t minDistance) {
  const Hex hq = w.HeadquartersOf(player)->Hex;
  for (Hex h : byDistance(w, player)) {
    if (h.Distance(hq) < minDistance) continue;
    if (place(w, player, kind, h)) return w.Covered.at(h);
  }
  return "";
}

// Lays up to `count` short roads of three tiles near the headquarters, and
// one that runs on from the end of the first, so that road ends, joins and
// tiles in the middle of a road all appear.
void layRoads(World& w, const std::string& player, int count) {
  int laid = 0;
  std::vector<Hex> first;
  for (Hex a : byDistance(w, player)) {
    if (laid >= count) break;
    for (int d = 0; d < 6; ++d) {
      std::vector<Hex> path{a, a.Neighbor(d), a.Neighbor(d).Neighbor(d)};
      if (!road(w, player, path)) continue;
      if (first.empty()) first = path;
      ++laid;
      break;
    }
  }
  if (first.empty()) return;
  for (int d = 0; d < 6; ++d)
    if (road(w, player, {first.back(), first.back().Neighbor(d)})) return;
}

bool land(const World& w, Hex h) {
  const protocol::Tile* t = w.TileAt(h);
  return t && t->Terrain != types::TerrainWater;
}

// A road over the bridge at `b` between two of its neighbours, or else one
// from a neighbour onto it, that leaves the tile `spare` alone.
void roadOverBridge(World& w, const std::string& player, Hex b, Hex spare) {
  for (int d = 0; d < 6; ++d)
    for (int e = 0; e < 6; ++e)
      if (e != d && b.Neighbor(d) != spare && b.Neighbor(e) != spare &&
          road(w, player, {b.Neighbor(d), b, b.Neighbor(e)}))
        return;
  for (int d = 0; d < 6; ++d)
    if (b.Neighbor(d) != spare && road(w, player, {b.Neighbor(d), b})) return;
}

// A road on land that ends on the shore beside the bridge at `b`, leaving
// the bridge itself without road; true when one was laid.
bool roadToShore(World& w, const std::string& player, Hex b) {
  for (int d = 0; d < 6; ++d) {
    const Hex shore = b.Neighbor(d);
    for (int e = 0; e < 6; ++e)
      if (land(w, shore) && land(w, shore.Neighbor(e)) &&
          road(w, player, {shore.Neighbor(e), shore}))
        return true;
  }
  return false;
}

// Far off every map: where no tile was found.
constexpr Hex Nowhere{1 << 20, 0};

// The own free water tile beside own walkable land, nearest to the
// headquarters after `skip` others, or Nowhere.
Hex ownWaterByLand(const World& w, const std::string& player, int skip) {
  for (Hex h : byDistance(w, player)) {
    if (w.TileAt(h)->Terrain != types::TerrainWater || w.Covered.count(h)) continue;
    bool shore = false;
    for (int d = 0; d < 6; ++d) {
      const protocol::Tile* n = w.TileAt(h.Neighbor(d));
      shore |= n && n->Terrain.Walkable() && w.OwnerOf(h.Neighbor(d)) == player;
    }
    if (shore && skip-- == 0) return h;
  }
  return Nowhere;
}

struct Scenario {
  uint64_t seed;
  size_t players;
  int32_t radius;  // 0: the radius the server picks for the players
};

// A generated world in play: every player with buildings, roads and a
// bridge; the first also with a finished Schloss, a mine site on a deposit,
// a smelter, roads over bridges and over a bridge site, and a road that
// stops at the shore beside a bridge.
World playedWorld(const Scenario& s) {
  std::vector<server::Seat> seats;
  for (size_t i = 0; i < s.players; ++i)
    seats.push_back({"p" + std::to_string(i), "P" + std::to_string(i), int32_t(i), false});
  World w = server::GenerateWorld(s.seed, seats, "agreement", s.radius);
  for (protocol::Player& p : w.Players)
    for (const char* good : {"Wood", "Planks", "Stone"}) p.Stock[types::ResourceType(good)] += 400;

  for (const server::Seat& seat : seats) {
    const std::string& p = seat.PlayerID;
    placeSomewhere(w, p, types::BuildingLumberjackHut, 2);
    placeSomewhere(w, p, types::BuildingFisher, 2);
    placeSomewhere(w, p, types::BuildingFarm, 3);
    place(w, p, types::BuildingBridge, ownWaterByLand(w, p, 0));
    layRoads(w, p, 3);
  }
  const std::string first = seats[0].PlayerID;
  const std::string schloss = placeSomewhere(w, first, types::BuildingSchloss, 3);
  // Two more bridges along the shore, apart from the first.
  place(w, first, types::BuildingBridge, ownWaterByLand(w, first, 4));
  place(w, first, types::BuildingBridge, ownWaterByLand(w, first, 8));
  // Long enough for the builders to finish the small sites and the bridges.
  for (int i = 0; i < 1500; ++i) server::Step(w);
  server::TakeChanges(w);
  // The castle would take an hour of play; it is finished as its builder
  // would finish it, land and all.
  if (!schloss.empty()) {
    protocol::Building& b = w.Buildings.at(schloss);
    b.Construction = 100;
    server::ClaimTerritory(w, b);
  }
  for (const auto& d : w.Deposits) {
    if (w.OwnerOf(d.Hex) != first || w.Covered.count(d.Hex)) continue;
    if (place(w, first, types::BuildingMine, d.Hex)) break;
  }
  // One finished bridge of the first player gets a road up to its shore,
  // the others and a new bridge site a road over them.
  std::optional<Hex> spare;
  for (const Hex b : w.Bridges)
    if (!spare && w.OwnerOf(b) == first && roadToShore(w, first, b)) spare = b;
  for (const Hex b : w.Bridges)
    if (w.OwnerOf(b) == first && b != spare) roadOverBridge(w, first, b, spare.value_or(Nowhere));
  const Hex site = ownWaterByLand(w, first, 0);
  if (place(w, first, types::BuildingBridge, site))
    roadOverBridge(w, first, site, spare.value_or(Nowhere));
  placeSomewhere(w, first, types::BuildingSmelter, 2);
  // The players' summaries, as the next tick sends them.
  for (const protocol::Player& p : w.Players) w.Pending.Players.insert(p.ID);
  server::RefreshPlayers(w);
  return w;
}

// The client's world, from the server's snapshot for `you` after a trip
// through the wire's JSON.
state::Game clientWorld(const World& w, const std::string& you) {
  auto json = protocol::ToJson(server::Snapshot(w, you));
  EXPECT_TRUE(json);
  protocol::WorldSnapshot s;
  EXPECT_TRUE(protocol::FromJson(*json, s));
  state::Game g;
  g.ApplySnapshot(s);
  return g;
}

// Disagreements, counted by what was asked, with a few examples each.
struct Disagreements {
  std::map<std::string, int> counts;
  std::map<std::string, std::vector<std::string>> examples;

  void add(const std::string& what, const std::string& where, bool client,
           const std::string& server) {
    ++counts[what];
    auto& list = examples[what];
    if (list.size() < 4)
      list.push_back(where + " client " + (client ? "yes" : "no") + ", server " + server);
  }
  std::string report() const {
    std::ostringstream out;
    for (const auto& [what, n] : counts) {
      out << what << ": " << n << " hexes;";
      for (const std::string& e : examples.at(what)) out << " " << e << ";";
      out << "\n";
    }
    return out.str();
  }
};

std::string verdict(const std::optional<server::Refusal>& r) {
  return r ? r->Code + " (" + r->Message + ")" : "yes";
}

std::string hexName(Hex h) {
  return "(" + std::to_string(h.Q) + "," + std::to_string(h.R) + ")";
}

std::string pathName(const std::vector<Hex>& path) {
  std::string out;
  for (Hex h : path) out += hexName(h);
  return out;
}

// What the server accepts, and how often, so that a world in which nothing
// could be built anywhere would not agree by saying no everywhere.
struct Accepted {
  std::map<std::string, int> kinds;
  int roads = 0;
};

void compare(const World& w, const state::Game& g, const std::string& you, Disagreements& out,
             Accepted& accepted) {
  const std::vector<types::BuildingType> kinds = placeableKinds();
  const scene::PlacementIndex index = scene::placementIndex(g);
  // A ring beyond the map, where neither side knows a tile.
  const int64_t reach = w.Radius + 1;
  for (int64_t q = -reach; q <= reach; ++q) {
    for (int64_t r = -reach; r <= reach; ++r) {
      const Hex h{q, r};
      if (h.Length() > reach) continue;
      for (const types::BuildingType& kind : kinds) {
        const auto server = server::CheckPlacement(w, you, kind, h);
        if (!server) ++accepted.kinds[kind.Name];
        if (const bool ghost = scene::canPlaceLocally(g, kind, h); ghost != !server)
          out.add("ghost " + kind.Name, hexName(h), ghost, verdict(server));
        if (const bool help = scene::canPlaceLocally(g, kind, h, &index); help != !server)
          out.add("build help " + kind.Name, hexName(h), help, verdict(server));
      }
      for (int d = 0; d < 6; ++d) {
        const std::vector<Hex> path{h, h.Neighbor(d)};
        const auto server = server::CheckRoad(w, you, path);
        accepted.roads += !server;
        if (const bool ghost = scene::roadPathValid(g, path); ghost != !server)
          out.add("road ghost", pathName(path), ghost, verdict(server));
      }
    }
  }
}

// The played world holds what the rules look at beyond the generated
// ground: a finished Schloss, a mine site, a finished bridge and a bridge
// site each with a road over it, a finished bridge with a road only up to
// its shore, and roads of every player.
void expectEveryFeature(const World& w) {
  bool schloss = false, mine = false, roadOverBridge = false, roadOverSite = false;
  bool roadToBridge = false;
  for (const auto& [id, b] : w.Buildings) {
    schloss |= b.Type == types::BuildingSchloss && b.Done();
    mine |= b.Type == types::BuildingMine;
    if (b.Type != types::BuildingBridge) continue;
    if (w.RoadOwner.count(b.Hex)) {
      (b.Done() ? roadOverBridge : roadOverSite) = true;
      continue;
    }
    for (int d = 0; d < 6; ++d) roadToBridge |= b.Done() && w.RoadOwner.count(b.Hex.Neighbor(d));
  }
  EXPECT_TRUE(schloss);
  EXPECT_TRUE(mine);
  EXPECT_TRUE(roadOverBridge);
  EXPECT_TRUE(roadOverSite);
  EXPECT_TRUE(roadToBridge);
  EXPECT_EQ(w.Roads.size(), w.Players.size());
}

TEST(PlacementAgreement, ClientPreviewsSayWhatTheServerAnswersOnEveryHex) {
  const Scenario scenarios[] = {
      {3, 1, 14},
      {8, 2, 0},
      {21, 2, 18},
      {40, 3, 0},
  };
  Accepted accepted;
  for (const Scenario& s : scenarios) {
    const World w = playedWorld(s);
    SCOPED_TRACE("seed " + std::to_string(s.seed));
    expectEveryFeature(w);
    for (const protocol::Player& p : w.Players) {
      SCOPED_TRACE("seed " + std::to_string(s.seed) + ", radius " + std::to_string(w.Radius) +
                   ", as " + p.ID);
      const state::Game g = clientWorld(w, p.ID);
      Disagreements found;
      compare(w, g, p.ID, found, accepted);
      EXPECT_TRUE(found.counts.empty()) << found.report();
    }
  }
  // The worlds show every rule at work: each kind fits somewhere, and roads
  // go some ways and not others.
  for (const types::BuildingType& kind : placeableKinds())
    EXPECT_GT(accepted.kinds[kind.Name], 0) << kind.Name;
  EXPECT_GT(accepted.roads, 0);
}

}  // namespace
