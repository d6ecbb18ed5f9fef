// The save writer against a real database: what it is handed reaches the
// disk in batches, the latest job of a game wins, and the caller never waits
// while a batch is being made.

#include "server/store/save_writer.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "server/base/log.h"

namespace server {
namespace {

SavedGame game(const std::string& id, const std::string& name) {
  SavedGame g;
  g.ID = id;
  g.Name = name;
  g.CreatorHash = "h";
  g.MaxPlayers = 2;
  g.Seats = {{"p1", "Ann", 0, false, "h"}};
  return g;
}

SaveWriter::Job job(SavedGame g) {
  return [g = std::move(g)] { return std::optional<SavedGame>(g); };
}

std::map<std::string, std::string> namesOnDisk(SaveStore& store) {
  std::map<std::string, std::string> out;
  auto games = store.LoadAll();
  EXPECT_TRUE(games.has_value());
  if (!games) return out;
  for (const auto& g : *games) out[g.ID] = g.Name;
  return out;
}

TEST(SaveWriter, TheLatestJobOfEachGameIsWrittenAndRemovalsWin) {
  SetLogQuiet(true);
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store) << store.error().message;
  SaveWriter writer(**store);
  writer.Put("g1", job(game("g1", "first")));
  writer.Put("g1", job(game("g1", "second")));
  writer.Put("g2", job(game("g2", "kept")));
  writer.Put("g3", job(game("g3", "gone")));
  writer.Remove("g3");
  // A job with nothing to write keeps the earlier save.
  writer.Put("g2", [] { return std::optional<SavedGame>(); });
  writer.Put("g4", []() -> std::optional<SavedGame> { throw std::runtime_error("broken"); });
  writer.Flush();
  EXPECT_EQ(namesOnDisk(**store), (std::map<std::string, std::string>{{"g1", "second"}}));
  writer.Put("g2", job(game("g2", "kept")));
  writer.Flush();
  writer.Remove("g1");
  writer.Flush();
  EXPECT_EQ(namesOnDisk(**store), (std::map<std::string, std::string>{{"g2", "kept"}}));
}

TEST(SaveWriter, PuttingNeverWaitsForABatchUnderWayAndWhatCameMeanwhileIsOneBatch) {
  SetLogQuiet(true);
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store) << store.error().message;
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  {
    SaveWriter writer(**store);
    writer.Put("slow", [&, released] {
      started.set_value();
      released.wait();
      return std::optional<SavedGame>(game("slow", "slow"));
    });
    started.get_future().wait();
    const int64_t batchesBefore = writer.Batches();
    // The writer is stuck in the slow job; these calls return all the same.
    for (int i = 0; i < 50; ++i) {
      const std::string id = "g" + std::to_string(i);
      writer.Put(id, job(game(id, "n")));
    }
    writer.Remove("g7");
    EXPECT_EQ(writer.Batches(), batchesBefore);
    release.set_value();
    writer.Flush();
    // The slow batch, then everything that queued behind it in one.
    EXPECT_EQ(writer.Batches(), batchesBefore + 2);
    // The destructor writes what is still queued.
    writer.Put("last", job(game("last", "last")));
  }
  auto names = namesOnDisk(**store);
  EXPECT_EQ(names.size(), 51u);  // slow, 49 of g0…g49, last
  EXPECT_FALSE(names.count("g7"));
  EXPECT_TRUE(names.count("last"));
}

// A save the disk refuses, here because another writer holds the database,
// is tried again once the disk takes it, also for a game nobody saves again;
// a newer save of the game that comes meanwhile wins over the retry.
TEST(SaveWriter, ASaveTheDiskRefusedIsTriedAgainUntilItIsWritten) {
  SetLogQuiet(true);
  const auto path = std::filesystem::temp_directory_path() /
                    ("save-writer-retry-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(path);
  auto store = SaveStore::Open(path.string());
  ASSERT_TRUE(store) << store.error().message;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    SaveWriter writer(**store, std::chrono::milliseconds(50));
    writer.Put("asleep", job(game("asleep", "set aside")));
    writer.Put("newer", job(game("newer", "old")));
    writer.Flush();  // one try, refused
    writer.Put("newer", job(game("newer", "new")));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (namesOnDisk(**store).size() < 2 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(namesOnDisk(**store),
            (std::map<std::string, std::string>{{"asleep", "set aside"}, {"newer", "new"}}));
  store->reset();
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace server
