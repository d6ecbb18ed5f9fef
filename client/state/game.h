#pragma once
// The client's copy of the world of the running game: filled from the server's
// snapshot, kept current by deltas and movement orders, and advanced every
// update by a clock that estimates the server tick between messages. Beside
// the records it keeps what the drawing asks for per hex and per frame, built
// when the records change: the ground kind of every tile and the road tiles.
// Only the game thread touches it.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/state/ground.h"
#include "common/catalog/terrain.h"
#include "common/hex/hex.h"
#include "common/protocol/entities.h"

namespace state {

// One entity's walk from one tile to the next, in server ticks.
struct Movement {
  hexmap::Hex From;
  hexmap::Hex To;
  int64_t StartTick = 0;
  int64_t ArriveTick = 0;

  friend bool operator==(const Movement&, const Movement&) = default;
};

// A fractional axial position, for figures between two tiles.
struct FracHex {
  double Q = 0;
  double R = 0;

  friend bool operator==(const FracHex&, const FracHex&) = default;
};

// Seconds of animation time a completion entry is kept for the completion burst.
inline constexpr double CompletionSeconds = 2.0;

class Game {
 public:
  // Server tick of the last snapshot or delta received.
  int64_t Tick = 0;
  // Server ticks per second; only a positive value from a snapshot replaces it.
  int32_t TickHz = 10;
  int32_t MapRadius = 0;
  std::string YouID;
  bool Paused = false;
  // How many snapshots have replaced the world. A picture of the map that
  // keeps a changed tile's old colour until the next map keys on it and the
  // tile count; one that must follow every tile keys on TileRevision.
  uint64_t Snapshots = 0;
  // Counts every snapshot and delta applied. Caches of what follows from the
  // world's records, such as where a building could go, key on it.
  uint64_t Revision = 0;

  // Change only through ApplySnapshot, ApplyDelta and SetTile: GroundAt and
  // TileRevision follow the tiles there.
  std::unordered_map<hexmap::Hex, types::Terrain> Tiles;
  // Only tiles with at least one tree have an entry.
  std::unordered_map<hexmap::Hex, int32_t> Trees;
  std::map<std::string, protocol::Player> Players;
  std::map<std::string, protocol::Building> Buildings;
  std::map<std::string, protocol::Settler> Settlers;
  std::map<std::string, protocol::Animal> Animals;
  std::map<std::string, protocol::Donkey> Donkeys;
  protocol::TerritoryTable Territory;
  // Change only through ApplySnapshot and ApplyDelta: IsRoad reads an index
  // built from it there.
  protocol::RoadTable Roads;
  std::unordered_set<hexmap::Hex> Bridges;
  // The ore under each deposit tile; deposits never go away.
  std::unordered_map<hexmap::Hex, types::ResourceType> Deposits;
  // Looked up for every settler, animal and donkey each frame, so hashed.
  std::unordered_map<std::string, Movement> Movements;
  // AnimTime at which a tile's tree count last went down. Entries are never
  // removed; the felling effect only looks at recent ones.
  std::unordered_map<hexmap::Hex, double> Fells;
  // AnimTime at which a building reached 100 %; dropped CompletionSeconds later.
  std::map<std::string, double> Completions;
  // Seconds of unpaused play; never reset, not even by a snapshot.
  double AnimTime = 0;

  // Replaces the whole world. Fells and AnimTime carry over.
  void ApplySnapshot(const protocol::WorldSnapshot& s);
  void ApplyDelta(const protocol::StateDelta& d);
  // Starts or replaces the entity's walk; its record keeps its tile until a
  // delta moves it.
  void ApplyMovement(const protocol::MovementOrder& m);
  // One update step of dt seconds of play. Does nothing while paused, so
  // neither clock moves and no walk or completion expires.
  void Advance(double dt);
  // Adds or changes one tile without a message from the server, for worlds
  // made by hand such as those of tests and benchmarks.
  void SetTile(hexmap::Hex h, const types::Terrain& terrain);

  // The ground of tile h; Ground::None off the map.
  Ground GroundAt(hexmap::Hex h) const { return ground_.At(h); }
  // Changes whenever the tiles do: with every snapshot, every delta that adds
  // a tile or changes a terrain, and SetTile; tree counts leave it alone. The
  // values come from one counter shared by all worlds, so that a cache keyed
  // on it cannot take a new world for the one it was built from, even when
  // both have the same number of tiles.
  uint64_t TileRevision() const { return tileRevision_; }

  // Estimated server tick, advanced smoothly between messages.
  double EstTick() const { return estTick_; }
  // The estimated tick in seconds; drives the day, the weather and the clouds.
  double GameTime() const;
  // The tile lies on a road of any player or carries a bridge.
  bool IsRoad(hexmap::Hex h) const;
  // The tile lies on a road of any player; a bridge without a road over it
  // does not count.
  bool HasRoad(hexmap::Hex h) const { return roadTiles_.count(h) > 0; }
  // This client's own player record, or nullptr before it is known.
  const protocol::Player* You() const;

  // Where entity `id`, whose record says it stands on `h`, is drawn now.
  FracHex InterpPos(const std::string& id, hexmap::Hex h) const;
  FracHex SettlerPos(const protocol::Settler& s) const { return InterpPos(s.ID, s.Hex); }
  FracHex AnimalPos(const protocol::Animal& a) const { return InterpPos(a.ID, a.Hex); }
  FracHex DonkeyPos(const protocol::Donkey& d) const { return InterpPos(d.ID, d.Hex); }
  bool Moving(const std::string& id) const { return Movements.count(id) > 0; }

 private:
  void rebuildRoadTiles();
  static uint64_t newTileRevision();

  double estTick_ = 0;
  // Every tile of every road, so that IsRoad does not walk all roads per call.
  // Bridges are looked up in their own set.
  std::unordered_set<hexmap::Hex> roadTiles_;
  GroundMap ground_;
  uint64_t tileRevision_ = newTileRevision();
};

}  // namespace state
