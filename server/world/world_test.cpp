// World generation, placement rules and construction, on the world itself.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include "common/protocol/codec.h"
#include "server/world/commands.h"
#include "server/world/construction.h"
#include "server/world/placement.h"
#include "server/world/simulation.h"
#include "server/world/world_gen.h"

namespace server {
namespace {

// Seat i gets the id "p" plus i and colour i, and each seat after the first is a bot. seats(2)
// therefore gives the person p0 and the bot p1, the ids that the tests below look up.
std::vector<Seat> seats(size_t n) {
  std::vector<Seat> out;
  for (size_t i = 0; i < n; ++i)
    out.push_back(
        {"p" + std::to_string(i), "P" + std::to_string(i), static_cast<int32_t>(i), i > 0});
  return out;
}

// The pointer is dereferenced without a test, so the player must have a headquarters in `w`.
const protocol::Building& hqOf(const World& w, const std::string& player) {
  return *w.HeadquartersOf(player);
}

// An own free tile near the headquarters where `kind` can stand.
Hex spotFor(const World& w, const std::string& player, std::string_view kind,
            int64_t minDistance = 1) {
  Hex hq = hqOf(w, player).Hex;
  // Goes outwards ring by ring, so the spot found lies on the nearest ring that has one, at least
  // minDistance steps from the headquarters. CheckPlacement gives nothing when the spot is
  // allowed, hence the negation.
  for (int64_t radius = minDistance; radius <= HomeRadius; ++radius)
    for (Hex h : w.Territory.at(player))
      if (h.Distance(hq) == radius && !CheckPlacement(w, player, types::BuildingType(kind), h))
        return h;
  // ADD_FAILURE marks the test as failed but does not leave it, so the caller carries on with a
  // default Hex.
  ADD_FAILURE() << "no spot for " << kind;
  return {};
}

TEST(WorldGen, SameSeedSameWorldAndRadiusGrowsWithPlayers) {
  World a = GenerateWorld(42, seats(3), "g");
  World b = GenerateWorld(42, seats(3), "g");
  World c = GenerateWorld(43, seats(3), "g");
  EXPECT_EQ(a.Tiles, b.Tiles);
  EXPECT_EQ(a.Deposits, b.Deposits);
  EXPECT_NE(a.Tiles, c.Tiles);
  EXPECT_LT(MapRadiusFor(1), MapRadiusFor(2));
  EXPECT_LT(MapRadiusFor(2), MapRadiusFor(6));
  EXPECT_EQ(MapRadiusFor(6), 40);
  const int64_t r = a.Radius;
  // A hexagon of radius r holds 3r(r + 1) + 1 tiles: for r = 1 that is 7, the centre and its six
  // neighbours.
  EXPECT_EQ(a.Tiles.size(), static_cast<size_t>(3 * r * (r + 1) + 1));
  // The set needs an order for Hex: by Q, then by R. The right number of tiles, all within the
  // radius and no two in the same place, means that the map has neither gaps nor repeats.
  std::set<Hex, bool (*)(Hex, Hex)> unique(
      [](Hex x, Hex y) { return x.Q != y.Q ? x.Q < y.Q : x.R < y.R; });
  for (const auto& t : a.Tiles) {
    EXPECT_LE(t.Hex.Length(), r);
    unique.insert(t.Hex);
  }
  EXPECT_EQ(unique.size(), a.Tiles.size());
}

TEST(WorldGen, TerrainTreesAndDeposits) {
  // The counts run over all three seeds, so a terrain may be absent from one map as long as
  // another has it. Looking up a name that never occurred adds it with 0, which fails the last
  // check.
  std::map<std::string, int> kinds;
  for (uint64_t seed : {1u, 2u, 3u}) {
    World w = GenerateWorld(seed, seats(6), "g");
    for (const auto& t : w.Tiles) {
      ++kinds[t.Terrain.Name];
      if (t.Terrain == types::TerrainForest) {
        EXPECT_GE(t.Trees, 1);
        EXPECT_LE(t.Trees, 14);
      } else {
        EXPECT_EQ(t.Trees, 0) << t.Terrain.Name;
      }
    }
    for (const auto& d : w.Deposits) {
      EXPECT_EQ(w.TileAt(d.Hex)->Terrain, types::TerrainMountains);
      EXPECT_GE(types::ResourceIndex(d.Ore), 0);
    }
  }
  for (const char* t :
       {"Meadow", "Forest", "Field", "Desert", "Hills", "Mountains", "HighMountains", "Water"})
    EXPECT_GT(kinds[t], 0) << t;
}

TEST(WorldGen, StartsAreFair) {
  // Five seats do not divide the ring into sixths of a turn, so their homes
  // are turned by rounded steps.
  for (size_t n : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(n);
    // Each number of seats gets its own seed, from 8 for one seat to 13 for six.
    World w = GenerateWorld(7 + n, seats(n), "g");
    ASSERT_EQ(w.Players.size(), n);
    std::vector<size_t> territory;
    // Each home as its ground, ring by ring around the start: the same on
    // every seat, whatever the noise made of the map around it.
    std::optional<std::multiset<std::tuple<int64_t, std::string, int32_t>>> firstHome;
    std::optional<std::multiset<std::string>> firstOres;
    for (const auto& p : w.Players) {
      SCOPED_TRACE(p.ID);
      const protocol::Building& hq = hqOf(w, p.ID);
      EXPECT_TRUE(hq.Done());
      for (Hex h : hq.Footprint()) {
        EXPECT_TRUE(w.TileAt(h)->Terrain.Buildable());
        EXPECT_EQ(w.OwnerOf(h), p.ID);
      }
      std::set<std::string> terrain, ores;
      for (Hex h : w.Territory.at(p.ID)) terrain.insert(w.TileAt(h)->Terrain.Name);
      for (const auto& d : w.Deposits)
        if (w.OwnerOf(d.Hex) == p.ID) ores.insert(d.Ore.Name);
      EXPECT_TRUE(terrain.count("Forest") && terrain.count("Mountains") && terrain.count("Water"));
      EXPECT_EQ(ores.size(), 4u);
      std::multiset<std::tuple<int64_t, std::string, int32_t>> home;
      for (Hex h : w.Territory.at(p.ID))
        home.insert({h.Distance(hq.Hex), w.TileAt(h)->Terrain.Name, w.TileAt(h)->Trees});
      // These ores are chosen by distance and not by owner as above, and a multiset keeps repeats.
      // Two deposits of one ore near one headquarters must therefore be matched by two near every
      // other.
      std::multiset<std::string> homeOres;
      for (const auto& d : w.Deposits)
        if (d.Hex.Distance(hq.Hex) <= HomeRadius) homeOres.insert(d.Ore.Name);
      // The first player's home becomes the yardstick for the later ones. Its own comparison is
      // true by construction, so with a single seat only the other checks say something.
      if (!firstHome) {
        firstHome = home;
        firstOres = homeOres;
      }
      EXPECT_TRUE(home == *firstHome) << "a home differs from the first one's";
      EXPECT_EQ(homeOres, *firstOres);
      EXPECT_EQ(p.Stock, InitialStock());
      territory.push_back(w.Territory.at(p.ID).size());
    }
    auto [lo, hi] = std::minmax_element(territory.begin(), territory.end());
    // Whole-number form of "the smallest is at least 90 % of the largest": for a largest of 200,
    // 180 passes with 1800 >= 1800 and 179 fails.
    EXPECT_GE(*lo * 10, *hi * 9) << "territories differ by more than a tenth";
  }
}

// One question to CheckPlacement on behalf of p0 and the refusal code expected from it. Each row
// has to set `where`, because the loop calls it unconditionally and an empty std::function throws.
struct PlacementCase {
  const char* kind;
  // Finds the anchor to try, or nothing to use `spotFor` for Meadow.
  std::function<Hex(const World&)> where;
  const char* code;  // "" for allowed
};

// With `onIt` the result is a tile of that terrain itself; without it, a free buildable tile that
// has such a tile as a neighbour. If nothing fits, a default Hex comes back without a failure, and
// only the expected code of the case can reveal it.
Hex nextTo(const World& w, std::string_view terrain, bool onIt) {
  Hex hq = hqOf(w, "p0").Hex;
  for (Hex h : w.Territory.at("p0")) {
    // Leaves out the headquarters' own tile and the ring around it.
    if (h.Distance(hq) < 2) continue;
    const auto* t = w.TileAt(h);
    if (onIt) {
      if (t->Terrain == terrain) return h;
      continue;
    }
    if (!t->Terrain.Buildable() || w.Covered.count(h)) continue;
    bool near = false;
    // A neighbour of a tile at the rim can lie off the map, where there is no tile to look at, so
    // the pointer is tested first.
    for (Hex n : h.Neighbors())
      if (w.TileAt(n) && w.TileAt(n)->Terrain == terrain) near = true;
    if (near) return h;
  }
  return {};
}

// The counterpart of nextTo for the refused cases. The tile is buildable and uncovered, so that
// the missing neighbour is what remains for the placement rule to object to.
Hex awayFrom(const World& w, std::string_view terrain) {
  for (Hex h : w.Territory.at("p0")) {
    if (!w.TileAt(h)->Terrain.Buildable() || w.Covered.count(h)) continue;
    bool near = false;
    for (Hex n : h.Neighbors())
      if (w.TileAt(n) && w.TileAt(n)->Terrain == terrain) near = true;
    if (!near) return h;
  }
  return {};
}

TEST(Placement, RulesOfEachKind) {
  World w = GenerateWorld(5, seats(2), "g");
  Hex deposit;
  // There is no break, so the last deposit owned by p0 is the one kept.
  for (const auto& d : w.Deposits)
    if (w.OwnerOf(d.Hex) == "p0") deposit = d.Hex;
  const PlacementCase cases[] = {
      {"LumberjackHut", [](const World& w) { return nextTo(w, "Forest", false); }, ""},
      {"LumberjackHut", [](const World& w) { return awayFrom(w, "Forest"); }, "invalid_placement"},
      {"Stonemason", [](const World& w) { return nextTo(w, "Mountains", false); }, ""},
      {"Stonemason", [](const World& w) { return awayFrom(w, "Mountains"); }, "invalid_placement"},
      {"Fisher", [](const World& w) { return nextTo(w, "Water", false); }, ""},
      {"Fisher", [](const World& w) { return awayFrom(w, "Water"); }, "invalid_placement"},
      {"Bridge", [](const World& w) { return nextTo(w, "Water", true); }, ""},
      {"Bridge", [](const World& w) { return nextTo(w, "Water", false); }, "invalid_placement"},
      {"Farm", [](const World& w) { return nextTo(w, "Mountains", true); }, "invalid_placement"},
      {"Farm", [](const World& w) { return nextTo(w, "Forest", true); }, "invalid_placement"},
      {"Mine", [&](const World&) { return deposit; }, "invalid_placement"},  // no Schloss yet
      {"Farm",
       [](const World& w) {
         // {2, 2} is four steps from the headquarters of p1, well inside HomeRadius, so this is
         // foreign ground for p0.
         return hqOf(w, "p1").Hex.Add({2, 2});
       },
       "invalid_placement"},
      {"Farm",
       [](const World& w) {
         // Two steps from p0's own headquarters, so here the refusal does not come from foreign
         // ground.
         return hqOf(w, "p0").Hex.Add({1, 1});
       },
       "invalid_placement"},
      {"Nonsense",
       [](const World&) {
         return Hex{0, 0};
       },
       "bad_request"},
  };
  for (const auto& c : cases) {
    Hex at = c.where(w);
    SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(at.Q) + "," + std::to_string(at.R));
    auto r = CheckPlacement(w, "p0", types::BuildingType(c.kind), at);
    // No refusal is turned into the empty code, which is how the table writes an allowed
    // placement.
    EXPECT_EQ(r ? r->Code : "", c.code) << (r ? r->Message : "");
  }
  // With a finished Schloss the mine may go on the deposit, not beside it.
  protocol::Building schloss;
  // The record goes straight into w.Buildings instead of through PlaceSite, so no materials are
  // claimed for it and no tile is covered. Construction 100 is what makes it count as finished.
  schloss.ID = "b900";
  schloss.OwnerID = "p0";
  schloss.Hex = {1000, 1000};  // off the map: it only has to exist
  schloss.Type = types::BuildingType(types::BuildingSchloss);
  schloss.Construction = 100;
  w.Buildings[schloss.ID] = schloss;
  // The same tile and type were refused in the table above, so the Schloss is the only thing that
  // has changed.
  EXPECT_FALSE(CheckPlacement(w, "p0", types::BuildingType("Mine"), deposit));
}

TEST(Placement, MaterialsClaimedBySitesAreNotAvailable) {
  World w = GenerateWorld(9, seats(1), "g");
  // 40 planks: each small house claims 3 until fewer than 3 are left.
  std::vector<Hex> spots;
  // The list is made before the first house is placed. If a house blocked a later spot, the
  // refusal below would carry another code than the expected one.
  for (Hex h : w.Territory.at("p0"))
    if (w.TileAt(h)->Terrain.Buildable() && !w.Covered.count(h)) spots.push_back(h);
  // The loop below indexes up to 19, so a shorter list has to end the test here.
  ASSERT_GT(spots.size(), 20u);
  int placed = 0;
  // No tick runs in between, so nothing is delivered and only the claims of open sites reduce what
  // is available. Thirteen houses claim 39 of the 40 planks, and the fourteenth is refused with 1
  // left.
  for (; placed < 20; ++placed) {
    Hex h = spots[static_cast<size_t>(placed)];
    auto r = CheckPlacement(w, "p0", types::BuildingType("SmallHouse"), h);
    if (r) {
      EXPECT_EQ(r->Code, "insufficient_resources");
      break;
    }
    PlaceSite(w, "p0", types::BuildingType("SmallHouse"), h);
  }
  EXPECT_EQ(placed, 40 / 3);  // SmallHouse costs 3 planks
  EXPECT_EQ(Available(w, "p0").at(types::ResourceType("Planks")), 40 % 3);
}

Command roadCommand(std::vector<Hex> path) {
  return protocol::BuildRoad{std::move(path)};
}

TEST(Commands, EachCommandMessageBecomesItsOwnCommand) {
  struct Case {
    const char* type;
    std::string payload;
    std::optional<Command> want;  // nothing: refused as a bad request
  };
  // A key that the message does not have, such as "x", is ignored, and a "hex" of the wrong type
  // leaves the default one. An empty payload, a payload that is no object, a type that is no world
  // command and a name in the wrong case are refused.
  const Case cases[] = {
      {"PlaceBuilding", R"({"buildingType":"Farm","hex":{"q":1,"r":2}})",
       protocol::PlaceBuilding{types::BuildingType("Farm"), {1, 2}}},
      {"BuildRoad", R"({"path":[{"q":0,"r":0},{"q":1,"r":0}]})",
       protocol::BuildRoad{{{0, 0}, {1, 0}}}},
      // The same payload, two commands.
      {"Demolish", R"({"hex":{"q":3,"r":-1}})", protocol::Demolish{{3, -1}}},
      {"SetPriority", R"({"hex":{"q":3,"r":-1}})", protocol::SetPriority{{3, -1}}},
      {"ConfigureTrade", R"({"hex":{"q":1,"r":1},"target":"p1","send":[2],"x":0})",
       protocol::ConfigureTrade{{1, 1}, "p1", {2}}},
      {"Demolish", R"({"hex":"here"})", protocol::Demolish{}},
      {"Demolish", "", std::nullopt},
      {"Demolish", "[1]", std::nullopt},
      {"Pause", "{}", std::nullopt},
      {"demolish", R"({"hex":{"q":3,"r":-1}})", std::nullopt},
  };
  for (const Case& c : cases) {
    Command got;
    auto refusal = DecodeCommand(c.type, c.payload, got);
    if (c.want) {
      // The streamed text is evaluated only when the expectation fails, which is when `refusal`
      // holds a value, so the dereference is valid.
      EXPECT_FALSE(refusal) << c.type << " " << c.payload << ": " << refusal->Message;
      EXPECT_TRUE(got == *c.want) << c.type << " " << c.payload;
    } else {
      // ASSERT rather than EXPECT, because the next line dereferences the refusal.
      ASSERT_TRUE(refusal) << c.type << " " << c.payload;
      EXPECT_EQ(refusal->Code, CodeBadRequest) << c.type << " " << c.payload;
    }
  }
  for (const char* type :
       {"PlaceBuilding", "BuildRoad", "Demolish", "SetPriority", "ConfigureTrade"})
    EXPECT_TRUE(IsWorldCommand(type)) << type;
  for (const char* type : {"Pause", "demolish", "", "JoinGame"})
    EXPECT_FALSE(IsWorldCommand(type)) << type;
}

TEST(Commands, NoStreamOfCommandsGrowsTheWorldWithoutBound) {
  World w = GenerateWorld(5, seats(2), "g");
  // Two free walkable tiles side by side near the headquarters.
  Hex a, b;
  bool found = false;
  for (Hex h : w.Territory.at("p0")) {
    for (int d = 0; d < 6 && !found; ++d) {
      Hex n = h.Neighbor(d);
      // An empty answer means that the road is allowed. CheckRoad only asks: the single road
      // counted further down is the one that ApplyCommand builds.
      if (!CheckRoad(w, "p0", {h, n})) a = h, b = n, found = true;
    }
    if (found) break;
  }
  ASSERT_TRUE(found);
  EXPECT_FALSE(ApplyCommand(w, "p0", roadCommand({a, b})));
  // The same road again, either way round, adds no tile and is refused.
  for (const auto& path : {std::vector<Hex>{a, b}, std::vector<Hex>{b, a}}) {
    auto r = ApplyCommand(w, "p0", roadCommand(path));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Code, "invalid_road") << r->Message;
  }
  // A refused command must leave nothing behind, so the first road is still the only one.
  EXPECT_EQ(w.Roads.at("p0").size(), 1u);

  // The caps, reached with records off the map that only have to exist.
  auto fake = [&](std::string_view kind, bool done, int n) {
    for (int i = 0; i < n; ++i) {
      protocol::Building site;
      // The id is made of the kind and the index, so the records of one call do not overwrite each
      // other, nor those of another kind. A second call with the same kind would start again at 0
      // and replace the earlier ones.
      site.ID = "fake" + std::string(kind) + std::to_string(i);
      site.OwnerID = "p0";
      site.Hex = {1000 + i, 1000};
      site.Type = types::BuildingType(kind);
      site.Construction = done ? 100 : 0;
      w.Buildings[site.ID] = site;
    }
  };
  // Chosen before the caps are filled: spotFor relies on CheckPlacement, which refuses a Farm once
  // the site cap is reached.
  const Hex farm = spotFor(w, "p0", "Farm");
  // The narrower cap comes first. Finished trading posts must stop another post while a Farm is
  // still allowed; open sites of any kind then stop the Farm too. In the reverse order the Farm
  // could not be shown to be allowed.
  fake("TradingPost", true, static_cast<int>(MaxTradingPostsPerPlayer));
  auto post = CheckPlacement(w, "p0", types::BuildingType("TradingPost"), farm);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->Code, "limit_reached");
  EXPECT_FALSE(CheckPlacement(w, "p0", types::BuildingType("Farm"), farm));
  fake("SmallHouse", false, static_cast<int>(MaxSitesPerPlayer));
  auto site = CheckPlacement(w, "p0", types::BuildingType("Farm"), farm);
  ASSERT_TRUE(site);
  EXPECT_EQ(site->Code, "limit_reached");

  // One road short of the cap a new road from the end of the first one is
  // fine; at the cap it is refused.
  w.Roads["p0"].resize(MaxRoadsPerPlayer - 1, {{1000, 1000}, {1001, 1000}});
  std::optional<Hex> c;
  // The search can meet `a` again, but that would repeat the first road and is refused, so `c` is
  // a new neighbour of `b`.
  for (int d = 0; d < 6 && !c; ++d)
    if (!CheckRoad(w, "p0", {b, b.Neighbor(d)})) c = b.Neighbor(d);
  ASSERT_TRUE(c);
  w.Roads["p0"].push_back({{1000, 1000}, {1001, 1000}});
  // The very path that was accepted a moment ago, so the refusal can only come from the full list.
  auto road = CheckRoad(w, "p0", {b, *c});
  ASSERT_TRUE(road);
  EXPECT_EQ(road->Code, "limit_reached") << road->Message;
}

// Runs the world until `done` or `limit` ticks, collecting the movements.
template <typename F>
std::vector<protocol::MovementOrder> runUntil(World& w, int limit, F done) {
  std::vector<protocol::MovementOrder> moves;
  // `done` is asked before each tick, also before the first, so a condition that already holds
  // runs nothing. Reaching the limit is not reported, so the callers have to check the outcome
  // themselves.
  for (int i = 0; i < limit && !done(); ++i) {
    Step(w);
    auto out = TakeChanges(w);
    moves.insert(moves.end(), out.Movements.begin(), out.Movements.end());
  }
  return moves;
}

TEST(Construction, BuilderWalksMaterialsArriveWorkerOccupies) {
  World w = GenerateWorld(11, seats(1), "g");
  // Without animals the collected movements can come only from settlers, which the count of
  // walkers below depends on.
  w.Animals.clear();
  Hex site = spotFor(w, "p0", "Sawmill", 4);
  std::string id = PlaceSite(w, "p0", types::BuildingType("Sawmill"), site);
  // Read after the site is placed: the stock must still fall by 2 from here, so placing may claim
  // the planks but not take them.
  int32_t planksBefore = w.FindPlayer("p0")->Stock.at(types::ResourceType("Planks"));
  // Drops what placing the site has recorded, so that `moves` starts with the first tick.
  TakeChanges(w);

  // Construction never runs ahead of the delivered materials.
  std::vector<int32_t> progress;
  // The condition is also the probe: it runs before every tick, so the bound is checked on each
  // state in turn, and `progress` gets a value only when it differs from the last.
  auto moves = runUntil(w, 3000, [&] {
    const auto& b = w.Buildings.at(id);
    EXPECT_LE(b.Construction, DeliveredPercent(b));
    if (progress.empty() || progress.back() != b.Construction) progress.push_back(b.Construction);
    return b.Occupied;
  });
  const auto& b = w.Buildings.at(id);
  ASSERT_TRUE(b.Occupied) << "construction reached " << b.Construction;
  EXPECT_EQ(b.Construction, 100);
  EXPECT_GT(progress.size(), 10u) << "construction rose in steps";
  // As only changes are stored, a step backwards would show as a smaller value after a larger one.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(b.Build[types::ResourceIndex("Planks")], 2);
  EXPECT_EQ(w.FindPlayer("p0")->Stock.at(types::ResourceType("Planks")), planksBefore - 2);

  // Every movement is one step to a neighbour that takes time, and each
  // walker's steps chain up.
  std::map<std::string, protocol::MovementOrder> last;
  std::set<std::string> walkers;
  for (const auto& m : moves) {
    EXPECT_EQ(m.FromHex.Distance(m.ToHex), 1);
    EXPECT_GT(m.ArriveTick, m.StartTick);
    if (auto it = last.find(m.EntityID); it != last.end()) {
      EXPECT_EQ(it->second.ToHex, m.FromHex);
      // Equality is allowed: a walker may set out again in the very tick in which it arrives.
      EXPECT_GE(m.StartTick, it->second.ArriveTick);
    }
    last[m.EntityID] = m;
    walkers.insert(m.EntityID);
  }
  EXPECT_GE(walkers.size(), 3u);  // builder, carrier and worker
  // The worker stays in the building; builder and carrier have gone home.
  runUntil(w, 400, [] { return false; });
  ASSERT_EQ(w.Settlers.size(), 1u);
  const auto& worker = w.Settlers.begin()->second;
  EXPECT_EQ(worker.Role, protocol::RoleWorker);
  EXPECT_EQ(worker.BuildingID, id);
  EXPECT_EQ(worker.Hex, site);
  // The population counts those out on the map and those at home.
  EXPECT_EQ(w.FindPlayer("p0")->Population, 1 + w.Idle.at("p0"));
}

TEST(Construction, DemolishingASiteReturnsWhatWasDelivered) {
  World w = GenerateWorld(12, seats(1), "g");
  Hex site = spotFor(w, "p0", "BigHouse");
  std::string id = PlaceSite(w, "p0", types::BuildingType("BigHouse"), site);
  // Adds up all resources, so goods that came back as a different kind would not be noticed, but
  // lost or doubled ones are.
  auto stockTotal = [&] {
    int32_t n = 0;
    for (const auto& [r, v] : w.FindPlayer("p0")->Stock) n += v;
    return n;
  };
  int32_t before = stockTotal();
  // Stops as soon as the site has received something of the resource at index 1, so that there is
  // a delivery to give back.
  runUntil(w, 3000, [&] { return w.Buildings.at(id).Build[1] > 0; });
  ASSERT_LT(stockTotal(), before);
  EXPECT_FALSE(ApplyCommand(w, "p0", protocol::Demolish{site}));
  // The totals are compared only when nobody is left on the map who could still be holding goods.
  runUntil(w, 600, [&] { return w.Settlers.empty(); });
  EXPECT_TRUE(w.Settlers.empty());
  EXPECT_EQ(stockTotal(), before);
  EXPECT_FALSE(w.Covered.count(site));
}

TEST(Construction, ASavedWorldCarriesOn) {
  World w = GenerateWorld(13, seats(2), "g");
  Hex site = spotFor(w, "p0", "SmallHouse");
  std::string id = PlaceSite(w, "p0", types::BuildingType("SmallHouse"), site);
  // 150 ticks leave the house unfinished, which the next line makes sure of; a finished one would
  // give the loaded world nothing to carry on with.
  runUntil(w, 150, [] { return false; });
  ASSERT_LT(w.Buildings.at(id).Construction, 100);

  auto json = protocol::ToJson(Snapshot(w, ""));
  ASSERT_TRUE(json);
  protocol::WorldSnapshot back;
  ASSERT_TRUE(protocol::FromJson(*json, back));
  // The seed and the id counter are handed over separately from the snapshot.
  World loaded = FromSnapshot(back, w.Seed, w.NextId);
  EXPECT_EQ(loaded.Tick, w.Tick);
  EXPECT_EQ(Snapshot(loaded, ""), Snapshot(w, ""));
  runUntil(loaded, 3000, [&] { return loaded.Buildings.at(id).Done(); });
  EXPECT_TRUE(loaded.Buildings.at(id).Done());
  // The finished SmallHouse raises the cap by 2, from 20 to 22, so completion has its effect in
  // the loaded world too.
  EXPECT_EQ(loaded.FindPlayer("p0")->PopulationCap, BasePopulationCap + 2);
  // New ids keep counting where the save left off.
  EXPECT_NE(loaded.NewId('b'), id);
}

}  // namespace
}  // namespace server
