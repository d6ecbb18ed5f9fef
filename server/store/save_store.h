#pragma once
// Saved games in an SQLite database: the lobby data of every game and, for
// a running one, its world. Writes go in one transaction, so a save is
// either whole or not there; a killed server loses at most what happened
// since the last save.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/result.h"
#include "server/base/histogram.h"

struct sqlite3;

namespace server {

// One seat of a game as it is kept.
struct SeatInfo {
  std::string PlayerID;
  std::string Name;
  int32_t Color = 0;  // palette index
  bool IsBot = false;
  // Hash of the installation id of the person in this seat; empty for bots.
  // The id itself is never stored.
  std::string ClientHash;

  friend bool operator==(const SeatInfo&, const SeatInfo&) = default;
};

struct SavedGame {
  std::string ID;
  std::string Name;
  std::string CreatorHash;
  std::string CreatorName;
  int32_t MaxPlayers = 0;
  bool Running = false;
  std::vector<SeatInfo> Seats;
  uint64_t Seed = 0;
  uint64_t NextId = 0;
  std::string WorldJson;    // the world's snapshot; empty before the start
  std::string EconomyJson;  // the rest of the simulation's state; empty before the start
  // When a person was last in the game, in seconds since 1970; 0 in saves
  // from before this was kept.
  int64_t LastPlayed = 0;
  // The strength the server plays the bots at, as the world's BotStrength
  // number; -1 in saves from before the creator chose it, which then play
  // at the server's.
  int32_t BotStrength = -1;
  // How many ticks the game lasts once started; 0 in saves from before
  // games ended, which then last as long as the server's games do.
  int64_t LengthTicks = 0;
  // When the game ended, in seconds since 1970, and its result as the
  // JSON of the message that told its players; 0 and empty while it goes on.
  int64_t EndedAt = 0;
  std::string ResultJson;

  friend bool operator==(const SavedGame&, const SavedGame&) = default;
};

class SaveStore {
 public:
  // Opens or creates the database file.
  static common::Result<std::unique_ptr<SaveStore>> Open(const std::string& path);
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // Writes the games, replacing earlier saves of the same ids.
  common::Result<void> Save(const std::vector<SavedGame>& games);
  common::Result<void> Remove(const std::string& gameId);
  common::Result<std::vector<SavedGame>> LoadAll();

  // For the metrics page and the health check; safe from any thread while
  // the writer's thread saves. Durations are those of whole batches.
  const Histogram& SaveDurations() const { return durations_; }
  uint64_t Failures() const { return failures_.load(std::memory_order_relaxed); }
  // Why the latest save failed; empty once a save has gone through again.
  std::string Failing() const;

 private:
  explicit SaveStore(sqlite3* db) : db_(db) {}
  common::Result<void> write(const std::vector<SavedGame>& games);

  sqlite3* db_;
  Histogram durations_{{0.001, 0.005, 0.025, 0.1, 0.5, 2.5, 10}};
  std::atomic<uint64_t> failures_{0};
  mutable std::mutex failingMu_;
  std::string failing_;
};

}  // namespace server
