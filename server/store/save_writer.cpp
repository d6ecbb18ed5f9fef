#include "server/store/save_writer.h"

#include <vector>

#include "server/base/log.h"

namespace server {

SaveWriter::SaveWriter(SaveStore& store, std::chrono::milliseconds retryPause)
    : store_(store), retryPause_(retryPause), thread_([this] { run(); }) {}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SaveWriter::Put(const std::string& id, Job job) {
  {
    std::lock_guard lock(mu_);
    pending_[id] = std::move(job);
    ++queued_;
  }
  wake_.notify_one();
}

void SaveWriter::Remove(const std::string& id) {
  {
    std::lock_guard lock(mu_);
    pending_[id] = Removal{};
    ++queued_;
  }
  wake_.notify_one();
}

void SaveWriter::Flush() {
  std::unique_lock lock(mu_);
  const int64_t target = queued_;
  done_.wait(lock, [&] { return written_ >= target; });
}

int64_t SaveWriter::Batches() const {
  std::lock_guard lock(mu_);
  return batches_;
}

void SaveWriter::run() {
  // Tries so far of the saves the disk refused, by game.
  std::map<std::string, int> tries;
  std::unique_lock lock(mu_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and everything is written
    std::map<std::string, Pending> batch;
    batch.swap(pending_);
    const int64_t upTo = queued_;
    lock.unlock();

    std::vector<SavedGame> saves;
    std::vector<std::string> removals;
    for (auto& [id, what] : batch) {
      if (auto* job = std::get_if<Job>(&what)) {
        // A job that fails keeps its game's earlier save and never ends the
        // thread that writes everyone else's.
        try {
          if (std::optional<SavedGame> saved = (*job)()) saves.push_back(std::move(*saved));
        } catch (const std::exception& e) {
          Log("game " + id + " not saved: " + e.what());
        }
      } else {
        removals.push_back(id);
      }
    }
    std::vector<SavedGame> refused;
    if (auto r = store_.Save(saves); !r) {
      Log(r.error().message);
      refused = std::move(saves);
    } else {
      for (const SavedGame& g : saves) tries.erase(g.ID);
    }
    for (const std::string& id : removals) {
      tries.erase(id);
      if (auto r = store_.Remove(id); !r) Log(r.error().message);
    }

    lock.lock();
    // A refused save goes back into the queue, behind a newer one of the
    // same game if that came meanwhile.
    for (SavedGame& g : refused) {
      const std::string id = g.ID;
      if (++tries[id] >= MaxTries) {
        Log("game " + id + " not saved after " + std::to_string(MaxTries) +
            " tries; its earlier save stays");
        tries.erase(id);
        continue;
      }
      pending_.try_emplace(id, Job([g = std::move(g)] { return std::optional<SavedGame>(g); }));
    }
    written_ = upTo;
    ++batches_;
    done_.notify_all();
    if (!refused.empty()) wake_.wait_for(lock, retryPause_, [&] { return stop_; });
  }
}

}  // namespace server
