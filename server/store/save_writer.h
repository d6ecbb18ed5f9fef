#pragma once
// Writes saves on a thread of its own, so that the serving thread never
// waits on the disk. The serving thread hands over a job per game: a
// function that makes the record to write from a copy it took (turning a
// world into JSON is work too, and it happens here, not there). Jobs for the
// same game replace each other until they are written, and everything that
// is waiting is written together in one transaction, so a burst of changes
// costs one write. Flush and the destructor write what is queued before
// they return: a clean stop loses nothing. A batch the disk refuses is tried
// again after a pause, a few times, unless a newer save of the same game has
// come meanwhile: a game that is set aside or has ended is saved by nobody
// else.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "server/store/save_store.h"

namespace server {

class SaveWriter {
 public:
  // Runs on the writer's thread; nothing when there is nothing to write
  // (the job logs why), and the game's earlier save then stays.
  using Job = std::function<std::optional<SavedGame>()>;

  // Writes into `store`, which must outlive the writer; a save the disk
  // refused is tried again `retryPause` later (at once when stopping).
  explicit SaveWriter(SaveStore& store,
                      std::chrono::milliseconds retryPause = std::chrono::seconds(1));
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues a save of game `id`, replacing one of the same game not yet
  // written. Never waits for the disk.
  void Put(const std::string& id, Job job);
  // Queues the removal of game `id`; a save of it not yet written is dropped.
  void Remove(const std::string& id);
  // Returns once everything queued before the call is on disk.
  void Flush();

  // Batches written so far, for the tests.
  int64_t Batches() const;

  // How often one save is tried before it is given up with a log line.
  static constexpr int MaxTries = 5;

 private:
  struct Removal {};
  using Pending = std::variant<Job, Removal>;

  void run();

  SaveStore& store_;
  const std::chrono::milliseconds retryPause_;
  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::map<std::string, Pending> pending_;
  int64_t queued_ = 0;   // changes handed over, ever
  int64_t written_ = 0;  // of those, written (or given up on)
  int64_t batches_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace server
