#pragma once
// A game as the lobby knows it: its seats, who created it and, once it runs,
// its world. Its seats are the save store's own records, so a save keeps
// them as they are. Serving thread only; while a tick of the game is out on
// a tick thread (Ticking), its world belongs to that thread and the lobby
// keeps what it wants of the world for the next tick.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/protocol/messages.h"
#include "server/base/session_id.h"
#include "server/lobby/game_tick.h"
#include "server/store/save_store.h"
#include "server/world/world.h"

namespace server {

// Colours on offer; also the most players a game can have.
inline constexpr int32_t PaletteSize = 6;

// A running game's world while nobody plays it: its save, ready to load.
struct SleepingWorld {
  uint64_t Seed = 0;
  uint64_t NextId = 0;
  std::string WorldJson;
  std::string EconomyJson;
};

struct Game {
  std::string ID;
  std::string Name;
  std::string CreatorHash;
  std::string CreatorName;
  // Where the creator connected from; not saved, so games from before a
  // restart count for no address.
  std::string CreatorAddress;
  int32_t MaxPlayers = PaletteSize;
  bool Running = false;
  std::vector<SeatInfo> Seats;
  // The creator's choice of how well the bots play, and how many ticks the
  // game lasts once started.
  BotStrength Strength = BotStrength::Middle;
  int64_t LengthTicks = 0;
  // Once the game has ended: the result its players were sent, and when it
  // ended (wall clock, seconds), from which its removal counts. An ended
  // game is not ticked, takes no commands and shows its result to whoever
  // joins it.
  std::optional<protocol::GameEnded> Result;
  int64_t EndedAt = 0;
  bool Ended() const { return Result.has_value(); }
  // A running game has exactly one of these: its world while it runs, or
  // its save while it is set aside. The world is shared with the tick that
  // is out, so that removing the game does not pull it from under that tick.
  std::shared_ptr<World> Sim;
  std::optional<SleepingWorld> Sleeping;
  std::set<SessionId> Members;  // connections in its waiting room or playing it
  // Members whose snapshot comes with the next tick's outcome: they joined
  // while a tick was out, and a delta before their snapshot would be one
  // they cannot apply.
  std::set<SessionId> AwaitingSnapshot;
  // Paused or not, as the lobby decided it; the world takes it at its next
  // tick, so that pausing never waits for a tick thread.
  bool Paused = false;
  bool Ticking = false;          // a tick is queued for or running on a tick thread
  int64_t TicksBehind = 0;       // ticks that came due while one was out
  std::vector<WorldEdit> Edits;  // for the start of the next tick, in order
  bool SaveWanted = false;       // the next tick copies the world for a save
  std::vector<std::pair<SessionId, std::string>> SnapshotsWanted;
  int64_t IdleTicks = 0;   // ticks run with nobody connected
  int64_t LastPlayed = 0;  // wall clock, seconds: when a person was last in it
  // Each player's budget of pauses: what is left, and the lobby tick it was
  // counted at.
  struct PauseBudget {
    double Left = 0;
    int64_t At = 0;
  };
  std::map<std::string, PauseBudget> Pauses;

  SeatInfo* SeatOf(const std::string& clientHash);
  SeatInfo* SeatByPlayer(const std::string& playerId);
  int32_t Bots() const;
  // The preferred colour if no one else has it, else the lowest free one.
  int32_t FreeColor(int32_t preferred) const;
};

}  // namespace server
