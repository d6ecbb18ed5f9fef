#pragma once
// The server's world of one running game. The records the clients see are
// kept exactly as they travel (protocol records), so a snapshot is a copy and
// a save is the snapshot's JSON; everything the simulation needs beyond them
// (walking paths, lookup tables) is derived and can be rebuilt after a load.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/hex/hex.h"
#include "common/protocol/entities.h"

namespace server {

using hexmap::Hex;

inline constexpr int32_t TickHz = 10;

// Collected changes of one tick, turned into one delta and a list of
// movement orders.
struct Changes {
  std::set<std::string> Players;
  std::set<std::string> Buildings;
  std::vector<std::string> RemovedBuildings;
  std::set<std::string> Settlers;
  std::vector<std::string> RemovedSettlers;
  std::set<std::string> Animals;
  std::vector<std::string> RemovedAnimals;
  std::set<std::string> Donkeys;
  std::vector<std::string> RemovedDonkeys;
  std::set<std::string> Territory;
  std::set<std::string> Roads;
  std::vector<Hex> Tiles;
  bool Bridges = false;
  std::vector<protocol::MovementOrder> Movements;
};

// A walk in progress: the remaining tiles, and the tick at which the walker
// reaches the tile it is heading for.
struct Walk {
  std::vector<Hex> Path;  // tiles still to enter, in order
  size_t Next = 0;
  int64_t ArriveTick = 0;
  bool Done() const { return Next >= Path.size(); }

  friend bool operator==(const Walk&, const Walk&) = default;
};

// Where a workplace stands in its production cycle. Harvesters walk out to a
// tile, work there and walk back; everyone else works at home.
enum class WorkPhase : int32_t { Home = 0, Out = 1, Working = 2, Back = 3 };

// The production state of one finished workplace beyond what its record
// shows (the record's Input and Output are the sums of Held and Made).
struct Workshop {
  WorkPhase Phase = WorkPhase::Home;
  int32_t Progress = 0;         // ticks of work done in the current cycle
  Hex Target;                   // where a harvester stands to work
  Hex Spot;                     // the tile it works (water for a fisher)
  std::string Quarry;           // the animal a hunter is after
  int64_t WaitUntil = 0;        // nothing to do before this tick
  int32_t SinceMeal = 0;        // ticks since the worker last ate
  types::ResourceTable Held;    // inputs by kind
  types::ResourceTable Made;    // products by kind, waiting for a carrier
  types::ResourceTable Pantry;  // the workers' food by kind
  bool Tooled = false;          // the worker brought a tool: faster cycles
  int32_t NextRecipe = 0;       // which alternative to try first
  types::ResourceType Making;   // what the cycle under way yields

  friend bool operator==(const Workshop&, const Workshop&) = default;
};

// A carrier's errand: fetch goods from one building and bring them to
// another. A headquarters or Schloss at either end means the player's stock.
struct Errand {
  std::string From;
  std::string To;
  types::ResourceType Good;
  int32_t Amount = 0;
  bool ForFood = false;  // delivered to the workers' food, not the inputs
  bool Loaded = false;

  friend bool operator==(const Errand&, const Errand&) = default;
};

// A donkey's trip for a trading post: out to the partner with its cargo,
// then back home empty.
struct Trip {
  std::string Post;     // the trading post that sent it
  std::string Partner;  // the player the cargo is for
  bool Back = false;    // the cargo is delivered and it walks home

  friend bool operator==(const Trip&, const Trip&) = default;
};

// What a player's economy has done since the server started: the goods it
// made and traded. Not saved; the league and the bots read it.
struct Tally {
  types::ResourceTable Produced;
  std::map<std::string, int32_t> SentTo;        // units by partner
  std::map<std::string, int32_t> ReceivedFrom;  // units by partner
};

// How well the server plays a bot seat.
enum class BotStrength : int32_t { Easy = 0, Middle = 1, Hard = 2 };

struct World {
  int32_t Radius = 0;
  int64_t Tick = 0;
  bool Paused = false;
  std::string GameName;
  uint64_t Seed = 0;
  // Counter behind the ids of buildings, settlers and animals.
  uint64_t NextId = 1;

  std::vector<protocol::Tile> Tiles;
  std::vector<protocol::Player> Players;
  std::map<std::string, protocol::Building> Buildings;
  std::map<std::string, protocol::Settler> Settlers;
  std::map<std::string, protocol::Animal> Animals;
  std::map<std::string, protocol::Donkey> Donkeys;
  protocol::TerritoryTable Territory;
  protocol::RoadTable Roads;
  std::vector<Hex> Bridges;
  std::vector<protocol::Deposit> Deposits;

  // Derived lookup tables (RebuildIndex).
  std::unordered_map<Hex, size_t> TileIndex;
  std::unordered_map<Hex, std::string> Owner;        // territory owner per tile
  std::unordered_map<Hex, std::string> Covered;      // building id per covered tile
  std::unordered_map<Hex, std::string> RoadOwner;    // road tiles per owner
  std::unordered_map<Hex, types::ResourceType> Ore;  // deposits

  // Simulation state that is not part of any record.
  std::unordered_map<std::string, Walk> Walks;         // by settler or animal id
  std::unordered_map<std::string, int32_t> WorkTicks;  // site id → ticks of work
  std::unordered_map<std::string, int64_t> AnimalRestUntil;
  // Sites nobody can reach wait until this tick before sending anyone again.
  std::unordered_map<std::string, int64_t> RetryAt;

  // The economy (saved with the world; see economy_save.h).
  std::map<std::string, Workshop> Workshops;   // by building id
  std::map<std::string, Errand> Errands;       // by carrier id
  std::map<std::string, int32_t> Idle;         // settlers at home, per player
  std::map<std::string, int64_t> NextBirth;    // per player
  std::unordered_map<Hex, int64_t> Fields;     // sown tile → tick it is ripe
  std::unordered_map<Hex, int64_t> Saplings;   // planted tile → tick it grows
  std::unordered_map<Hex, int32_t> FishTaken;  // water tile → fish caught
  int32_t WildlifeTarget = 0;                  // animals the map refills to
  std::map<std::string, Trip> Trips;           // by donkey id

  // Bot seats not listed play at the default strength.
  std::map<std::string, BotStrength> BotStrengths;
  BotStrength DefaultBotStrength = BotStrength::Middle;
  std::map<std::string, Tally> Tallies;  // by player

  Changes Pending;
  // The players and buildings as the last deltas carried them, so that a
  // record marked but not changed is not sent again.
  std::unordered_map<std::string, protocol::Player> SentPlayers;
  std::unordered_map<std::string, protocol::Building> SentBuildings;

  // The path search's view of the ground by grid slot: the ticks to step
  // onto each tile, negative where walkers may not pass (a walk may still
  // end there), 0 where there is no tile. Rebuilt on first use after
  // terrain, roads or bridges changed.
  const std::vector<int16_t>& GroundCosts() const;
  void GroundChanged() { GroundStale = true; }
  // Index of a hex of the map in a square grid around the centre.
  int64_t Slot(Hex h) const { return (h.Q + Radius) * (2 * int64_t{Radius} + 1) + h.R + Radius; }

  // Lookups.
  const protocol::Tile* TileAt(Hex h) const;
  protocol::Tile* TileAt(Hex h);
  // Bounds each coordinate first: the distance of a hex far outside wraps.
  bool InMap(Hex h) const {
    return h.Q >= -Radius && h.Q <= Radius && h.R >= -Radius && h.R <= Radius &&
           h.Length() <= Radius;
  }
  protocol::Player* FindPlayer(const std::string& id);
  const protocol::Player* FindPlayer(const std::string& id) const;
  const protocol::Building* BuildingAt(Hex h) const;
  const protocol::Building* HeadquartersOf(const std::string& playerId) const;
  bool IsBridge(Hex h) const;
  std::string OwnerOf(Hex h) const;

  std::string NewId(char prefix);
  // Rebuilds the derived tables from the records, after generation or a load.
  void RebuildIndex();
  void SetTerritory(const std::string& playerId, std::vector<Hex> tiles);

 private:
  mutable std::vector<int16_t> Ground;
  mutable bool GroundStale = true;
};

// A walkable route between two tiles, cheapest by terrain cost (roads and
// bridges cost less), or nothing when none exists. `to` may be a tile that is
// not walkable itself (a building's tile is always entered).
std::optional<std::vector<Hex>> FindPath(const World& w, Hex from, Hex to);

// The tiles reachable on foot from `from`, as a flag per slot (World::Slot),
// going no further than `bound` tiles from it; a negative bound goes
// anywhere. `from` itself counts, walkable or not (a building's tile).
std::vector<uint8_t> WalkableFrom(const World& w, Hex from, int32_t bound = -1);

// Ticks to walk onto a road or bridge tile; open ground costs twice its
// terrain's move cost, so roads are at least twice as fast.
inline constexpr int32_t RoadStepTicks = 2;

// Ticks to walk onto tile `to`.
int32_t StepTicks(const World& w, Hex to);

// The snapshot a player receives (or, with an empty id, the one that is saved).
protocol::WorldSnapshot Snapshot(const World& w, const std::string& youId);
// The inverse of Snapshot, for loading a save.
World FromSnapshot(const protocol::WorldSnapshot& s, uint64_t seed, uint64_t nextId);

}  // namespace server
