// The save store's table of games: what a save keeps, and a database made
// before the newer columns, which opens with their defaults.

#include "server/store/save_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <sqlite3.h>

namespace server {
namespace {

TEST(SaveStore, AGameKeepsItsStrengthLengthEndAndResult) {
  // An in-memory database lives only as long as its connection, so the save and the load go
  // through the same store.
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store) << store.error().message;
  SavedGame g;
  g.ID = "g1";
  g.Name = "Spiel";
  g.CreatorHash = "h";
  g.MaxPlayers = 2;
  g.Running = true;
  g.Seats = {{"p1", "Ann", 0, false, "h"}, {"p2", "Bot 1", 1, true, ""}};
  g.WorldJson = "{}";
  g.LastPlayed = 1234;
  g.BotStrength = 2;
  g.LengthTicks = 36000;
  g.EndedAt = 1700000000;
  g.ResultJson = R"({"gameId":"g1","winnerId":"p2"})";
  ASSERT_TRUE((*store)->Save({g}));
  auto back = (*store)->LoadAll();
  ASSERT_TRUE(back) << back.error().message;
  ASSERT_EQ(back->size(), 1u);
  // The defaulted operator== compares every field, so the order of the seats and fields left at
  // their defaults, such as Seed, must survive too.
  EXPECT_EQ((*back)[0], g);
}

TEST(SaveStore, ADatabaseFromBeforeGamesEndedOpensWithTheServersChoices) {
  char path[] = "/tmp/kolta-old-save-XXXXXX";
  // mkstemp creates an empty file, which SQLite takes for a new database; the descriptor is not
  // needed beyond that.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The table as the version before the strength and the end wrote it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path, &db), SQLITE_OK);
  // This table already has economy and last_played, so addColumn skips those two and adds the
  // other four. The seats table is absent as well; the schema creates it, and LoadAll could not
  // prepare its second query without it.
  const char* old = R"sql(
    CREATE TABLE games (id TEXT PRIMARY KEY, name TEXT NOT NULL, creator_hash TEXT NOT NULL,
      creator_name TEXT NOT NULL, max_players INTEGER NOT NULL, running INTEGER NOT NULL,
      seed INTEGER NOT NULL, next_id INTEGER NOT NULL, world TEXT NOT NULL,
      economy TEXT NOT NULL DEFAULT '', last_played INTEGER NOT NULL DEFAULT 0);
    INSERT INTO games VALUES ('g-old', 'Alt', 'h', 'Ann', 3, 1, 7, 9, '{}', '', 55);
  )sql";
  ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);

  auto store = SaveStore::Open(path);
  ASSERT_TRUE(store) << store.error().message;
  auto games = (*store)->LoadAll();
  ASSERT_TRUE(games) << games.error().message;
  ASSERT_EQ(games->size(), 1u);
  const SavedGame& g = (*games)[0];
  EXPECT_EQ(g.Name, "Alt");
  EXPECT_EQ(g.LastPlayed, 55);
  EXPECT_EQ(g.BotStrength, -1);
  EXPECT_EQ(g.LengthTicks, 0);
  EXPECT_EQ(g.EndedAt, 0);
  EXPECT_EQ(g.ResultJson, "");
  // Closes the connection before the files go. WAL mode can leave -wal and -shm files beside the
  // database, so those names are tried too.
  store->reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((std::string(path) + suffix).c_str());
}

}  // namespace
}  // namespace server
