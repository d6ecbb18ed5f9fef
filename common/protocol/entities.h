#pragma once
// World records: the full snapshot, incremental deltas, movement orders and
// the entities they carry. Times are server ticks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/catalog/buildings.h"
#include "common/catalog/resources.h"
#include "common/catalog/terrain.h"
#include "common/hex/hex.h"

namespace protocol {

// Tables keyed by player id.
using TerritoryTable = std::map<std::string, std::vector<hexmap::Hex>>;
using RoadTable = std::map<std::string, std::vector<std::vector<hexmap::Hex>>>;

// The job of a settler. Builders and workers look different; every other role
// is drawn as a plain settler.
using SettlerRole = std::string;
inline constexpr const char* RoleBuilder = "Builder";
inline constexpr const char* RoleWorker = "Worker";

struct Tile {
  hexmap::Hex Hex;
  types::Terrain Terrain;
  int32_t Trees = 0;  // omitted when 0

  friend bool operator==(const Tile&, const Tile&) = default;
};

struct Player {
  std::string ID;
  std::string Name;
  int32_t Color = 0;  // palette index
  bool IsBot = false;
  types::ResourceTable Stock;
  types::ResourceTable Avail;  // omitted when empty
  int32_t Population = 0;
  int32_t PopulationCap = 0;
  bool LaborShortage = false;  // omitted when false

  friend bool operator==(const Player&, const Player&) = default;
};

struct Building {
  std::string ID;
  std::string OwnerID;
  hexmap::Hex Hex;  // anchor tile of the footprint
  types::BuildingType Type;
  bool Occupied = false;
  int32_t Construction = 0;      // percent; 100 or more is finished
  bool Priority = false;         // omitted when false
  int32_t Output = 0;            // omitted when 0
  int32_t Input = 0;             // omitted when 0
  int32_t Food = 0;              // omitted when 0
  types::ResourceArray Build{};  // materials delivered so far
  std::string TradeTarget;       // omitted when empty
  types::ResourceArray TradeSend{};

  bool Done() const { return Construction >= 100; }
  std::vector<hexmap::Hex> Footprint() const;
  // Whether h is one of the footprint's tiles; allocates nothing, for lookups
  // made every frame.
  bool Covers(hexmap::Hex h) const;

  friend bool operator==(const Building&, const Building&) = default;
};

// The tiles a building of this kind covers when anchored at `anchor`: the
// anchor first, then row by row for 4 tiles, column by column for 9.
std::vector<hexmap::Hex> Footprint(const types::BuildingType& kind, hexmap::Hex anchor);

// The same tiles in the same order, worked out as they are walked: for the
// placement checks, which ask about every hex on screen and must neither
// allocate nor fill a list for each.
struct FootprintTiles {
  hexmap::Hex Anchor;
  int64_t Side = 1;  // 1, 2 or 3 tiles along each axis

  struct Iterator {
    const FootprintTiles* f;
    int64_t i;
    hexmap::Hex operator*() const {
      // Row by row for a side of 2, column by column for 3; a side of 1 is
      // the anchor either way.
      return f->Side == 2 ? f->Anchor.Add({i % 2, i / 2})
                          : f->Anchor.Add({i / f->Side, i % f->Side});
    }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator==(const Iterator& o) const { return i == o.i; }
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, Side * Side}; }
};
// `tiles` is a kind's Footprint, for callers that have its properties at hand.
inline FootprintTiles FootprintOf(int tiles, hexmap::Hex anchor) {
  return {anchor, tiles == 4 ? 2 : tiles == 9 ? 3 : 1};
}
inline FootprintTiles FootprintOf(const types::BuildingType& kind, hexmap::Hex anchor) {
  return FootprintOf(kind.Props().Footprint, anchor);
}

struct Settler {
  std::string ID;
  std::string OwnerID;
  SettlerRole Role;
  hexmap::Hex Hex;
  std::string BuildingID;         // omitted when empty
  types::ResourceType Carrying;   // omitted when empty
  types::BuildingType CarryFrom;  // omitted when empty
  std::string CarryKind;          // omitted when empty
  bool Fed = false;               // omitted when false

  void SetCarry(types::ResourceType resource, types::BuildingType from, std::string kind);
  void ClearCarry();

  friend bool operator==(const Settler&, const Settler&) = default;
};

struct Animal {
  std::string ID;
  hexmap::Hex Hex;
  std::string Kind;  // omitted when empty

  friend bool operator==(const Animal&, const Animal&) = default;
};

struct Donkey {
  std::string ID;
  std::string OwnerID;
  hexmap::Hex Hex;
  std::vector<types::ResourceType> Cargo;  // omitted when empty

  friend bool operator==(const Donkey&, const Donkey&) = default;
};

struct King {
  std::string OwnerID;
  double Q = 0;  // fractional axial position
  double R = 0;
  double Yaw = 0;                // omitted when 0
  types::ResourceType Carrying;  // omitted when empty

  friend bool operator==(const King&, const King&) = default;
};

struct Deposit {
  hexmap::Hex Hex;
  types::ResourceType Ore;

  friend bool operator==(const Deposit&, const Deposit&) = default;
};

struct WorldSnapshot {
  int64_t Tick = 0;
  int32_t TickHz = 0;
  int32_t MapRadius = 0;
  std::string YouID;
  std::string GameName;  // omitted when empty
  bool Paused = false;
  std::vector<Tile> Tiles;
  std::vector<Player> Players;
  std::vector<Building> Buildings;
  std::vector<Settler> Settlers;
  std::vector<Animal> Animals;
  std::vector<Donkey> Donkeys;
  std::vector<King> Kings;  // omitted when empty
  TerritoryTable Territory;
  RoadTable Roads;
  std::vector<hexmap::Hex> Bridges;
  std::vector<Deposit> Deposits;  // omitted when empty

  friend bool operator==(const WorldSnapshot&, const WorldSnapshot&) = default;
};

// Every field but Tick is omitted when empty.
struct StateDelta {
  int64_t Tick = 0;
  std::vector<Tile> Tiles;
  std::vector<Player> Players;
  std::vector<Building> Buildings;
  std::vector<std::string> RemovedBuildings;
  std::vector<Settler> Settlers;
  std::vector<std::string> RemovedSettlers;
  std::vector<Animal> Animals;
  std::vector<std::string> RemovedAnimals;
  std::vector<Donkey> Donkeys;
  std::vector<std::string> RemovedDonkeys;
  std::vector<King> Kings;
  std::vector<std::string> RemovedKings;  // owner ids
  TerritoryTable Territory;               // replacement list per listed player
  RoadTable Roads;                        // replacement roads per listed player
  // When present, even empty, the complete new set of bridge tiles; absent
  // (or null on the wire) keeps the bridges as they are.
  std::optional<std::vector<hexmap::Hex>> Bridges;
  std::vector<Deposit> Deposits;

  // Nothing to apply: every list and table is empty and no bridge set is
  // carried. An empty bridge list is a change (it removes every bridge), so a
  // delta that carries one is not empty.
  bool Empty() const;

  friend bool operator==(const StateDelta&, const StateDelta&) = default;
};

struct MovementOrder {
  std::string EntityID;
  hexmap::Hex FromHex;
  hexmap::Hex ToHex;
  int64_t StartTick = 0;   // tick at which the entity is at FromHex
  int64_t ArriveTick = 0;  // tick at which it reaches ToHex

  friend bool operator==(const MovementOrder&, const MovementOrder&) = default;
};

}  // namespace protocol
