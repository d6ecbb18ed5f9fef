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
#include "common/protocol/fields.h"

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
  int32_t Trees = 0;

  friend bool operator==(const Tile&, const Tile&) = default;
};

struct Player {
  std::string ID;
  std::string Name;
  int32_t Color = 0;  // palette index
  bool IsBot = false;
  types::ResourceTable Stock;
  types::ResourceTable Avail;
  int32_t Population = 0;
  int32_t PopulationCap = 0;
  bool LaborShortage = false;

  friend bool operator==(const Player&, const Player&) = default;
};

struct Building {
  std::string ID;
  std::string OwnerID;
  hexmap::Hex Hex;  // anchor tile of the footprint
  types::BuildingType Type;
  bool Occupied = false;
  int32_t Construction = 0;  // percent; 100 or more is finished
  bool Priority = false;
  int32_t Output = 0;
  int32_t Input = 0;
  int32_t Food = 0;
  types::ResourceArray Build{};  // materials delivered so far
  std::string TradeTarget;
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
  std::string BuildingID;
  types::ResourceType Carrying;
  types::BuildingType CarryFrom;
  std::string CarryKind;
  bool Fed = false;

  void SetCarry(types::ResourceType resource, types::BuildingType from, std::string kind);
  void ClearCarry();

  friend bool operator==(const Settler&, const Settler&) = default;
};

struct Animal {
  std::string ID;
  hexmap::Hex Hex;
  std::string Kind;

  friend bool operator==(const Animal&, const Animal&) = default;
};

struct Donkey {
  std::string ID;
  std::string OwnerID;
  hexmap::Hex Hex;
  std::vector<types::ResourceType> Cargo;

  friend bool operator==(const Donkey&, const Donkey&) = default;
};

struct King {
  std::string OwnerID;
  double Q = 0;  // fractional axial position
  double R = 0;
  double Yaw = 0;
  types::ResourceType Carrying;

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
  std::string GameName;
  bool Paused = false;
  std::vector<Tile> Tiles;
  std::vector<Player> Players;
  std::vector<Building> Buildings;
  std::vector<Settler> Settlers;
  std::vector<Animal> Animals;
  std::vector<Donkey> Donkeys;
  std::vector<King> Kings;
  TerritoryTable Territory;
  RoadTable Roads;
  std::vector<hexmap::Hex> Bridges;
  std::vector<Deposit> Deposits;

  friend bool operator==(const WorldSnapshot&, const WorldSnapshot&) = default;
};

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

// The JSON keys of the records above, in the order they go on the wire.

template <>
struct Fields<Tile> {
  static constexpr auto List = std::tuple{
      Field("hex", &Tile::Hex),
      Field("terrain", &Tile::Terrain),
      Field("trees", &Tile::Trees, OmitEmpty),
  };
};

template <>
struct Fields<Player> {
  static constexpr auto List = std::tuple{
      Field("id", &Player::ID),
      Field("name", &Player::Name),
      Field("color", &Player::Color),
      Field("isBot", &Player::IsBot),
      Field("stock", &Player::Stock),
      Field("avail", &Player::Avail, OmitEmpty),
      Field("population", &Player::Population),
      Field("populationCap", &Player::PopulationCap),
      Field("laborShortage", &Player::LaborShortage, OmitEmpty),
  };
};

// The resource slots are always written, even when every slot is 0.
template <>
struct Fields<Building> {
  static constexpr auto List = std::tuple{
      Field("id", &Building::ID),
      Field("ownerId", &Building::OwnerID),
      Field("hex", &Building::Hex),
      Field("type", &Building::Type),
      Field("occupied", &Building::Occupied),
      Field("construction", &Building::Construction),
      Field("priority", &Building::Priority, OmitEmpty),
      Field("output", &Building::Output, OmitEmpty),
      Field("input", &Building::Input, OmitEmpty),
      Field("food", &Building::Food, OmitEmpty),
      Field("build", &Building::Build),
      Field("tradeTarget", &Building::TradeTarget, OmitEmpty),
      Field("tradeSend", &Building::TradeSend),
  };
};

template <>
struct Fields<Settler> {
  static constexpr auto List = std::tuple{
      Field("id", &Settler::ID),
      Field("ownerId", &Settler::OwnerID),
      Field("role", &Settler::Role),
      Field("hex", &Settler::Hex),
      Field("buildingId", &Settler::BuildingID, OmitEmpty),
      Field("carrying", &Settler::Carrying, OmitEmpty),
      Field("carryFrom", &Settler::CarryFrom, OmitEmpty),
      Field("carryKind", &Settler::CarryKind, OmitEmpty),
      Field("fed", &Settler::Fed, OmitEmpty),
  };
};

template <>
struct Fields<Animal> {
  static constexpr auto List = std::tuple{
      Field("id", &Animal::ID),
      Field("hex", &Animal::Hex),
      Field("kind", &Animal::Kind, OmitEmpty),
  };
};

template <>
struct Fields<Donkey> {
  static constexpr auto List = std::tuple{
      Field("id", &Donkey::ID),
      Field("ownerId", &Donkey::OwnerID),
      Field("hex", &Donkey::Hex),
      Field("cargo", &Donkey::Cargo, OmitEmpty),
  };
};

template <>
struct Fields<King> {
  static constexpr auto List = std::tuple{
      Field("ownerId", &King::OwnerID),
      Field("q", &King::Q),
      Field("r", &King::R),
      Field("yaw", &King::Yaw, OmitEmpty),
      Field("carrying", &King::Carrying, OmitEmpty),
  };
};

template <>
struct Fields<Deposit> {
  static constexpr auto List = std::tuple{
      Field("hex", &Deposit::Hex),
      Field("ore", &Deposit::Ore),
  };
};

template <>
struct Fields<WorldSnapshot> {
  static constexpr auto List = std::tuple{
      Field("tick", &WorldSnapshot::Tick),
      Field("tickHz", &WorldSnapshot::TickHz),
      Field("mapRadius", &WorldSnapshot::MapRadius),
      Field("youId", &WorldSnapshot::YouID),
      Field("gameName", &WorldSnapshot::GameName, OmitEmpty),
      Field("paused", &WorldSnapshot::Paused),
      Field("tiles", &WorldSnapshot::Tiles),
      Field("players", &WorldSnapshot::Players),
      Field("buildings", &WorldSnapshot::Buildings),
      Field("settlers", &WorldSnapshot::Settlers),
      Field("animals", &WorldSnapshot::Animals),
      Field("donkeys", &WorldSnapshot::Donkeys),
      Field("kings", &WorldSnapshot::Kings, OmitEmpty),
      Field("territory", &WorldSnapshot::Territory),
      Field("roads", &WorldSnapshot::Roads),
      Field("bridges", &WorldSnapshot::Bridges),
      Field("deposits", &WorldSnapshot::Deposits, OmitEmpty),
  };
};

// A carried bridge set is written even when it is empty (OmitEmpty leaves
// out only an optional that holds nothing): it then removes every bridge,
// which leaving the key out would not.
template <>
struct Fields<StateDelta> {
  static constexpr auto List = std::tuple{
      Field("tick", &StateDelta::Tick),
      Field("tiles", &StateDelta::Tiles, OmitEmpty),
      Field("players", &StateDelta::Players, OmitEmpty),
      Field("buildings", &StateDelta::Buildings, OmitEmpty),
      Field("removedBuildings", &StateDelta::RemovedBuildings, OmitEmpty),
      Field("settlers", &StateDelta::Settlers, OmitEmpty),
      Field("removedSettlers", &StateDelta::RemovedSettlers, OmitEmpty),
      Field("animals", &StateDelta::Animals, OmitEmpty),
      Field("removedAnimals", &StateDelta::RemovedAnimals, OmitEmpty),
      Field("donkeys", &StateDelta::Donkeys, OmitEmpty),
      Field("removedDonkeys", &StateDelta::RemovedDonkeys, OmitEmpty),
      Field("kings", &StateDelta::Kings, OmitEmpty),
      Field("removedKings", &StateDelta::RemovedKings, OmitEmpty),
      Field("territory", &StateDelta::Territory, OmitEmpty),
      Field("roads", &StateDelta::Roads, OmitEmpty),
      Field("bridges", &StateDelta::Bridges, OmitEmpty),
      Field("deposits", &StateDelta::Deposits, OmitEmpty),
  };
};

template <>
struct Fields<MovementOrder> {
  static constexpr auto List = std::tuple{
      Field("entityId", &MovementOrder::EntityID),
      Field("fromHex", &MovementOrder::FromHex),
      Field("toHex", &MovementOrder::ToHex),
      Field("startTick", &MovementOrder::StartTick),
      Field("arriveTick", &MovementOrder::ArriveTick),
  };
};

}  // namespace protocol
