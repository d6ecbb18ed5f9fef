/*
 * Keeps games and their seats in two SQLite tables, through the one connection that SaveStore
 * owns. Open creates the tables and adds columns an older database lacks before it hands out a
 * store, so the other methods can name every column. Save times write and records its outcome;
 * write and Remove each run in a transaction that is rolled back on failure. A Statement frees its
 * prepared statement at the end of its scope, which must come before the connection closes.
 */
#include "server/store/save_store.h"

#include <chrono>

#include <sqlite3.h>

namespace server {
namespace {

// sqlite3_errmsg describes the connection's latest call, so this has to run before a ROLLBACK or
// sqlite3_close.
common::Unexpected sqlFail(sqlite3* db, const char* what) {
  return common::Fail(std::string("save store: ") + what + ": " + sqlite3_errmsg(db));
}

// One prepared statement; every value goes in through a bound parameter.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) st_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return st_ != nullptr; }
  void bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so `v` may change or go away before the step.
    // An empty string is bound as empty text, not as NULL, which the NOT NULL columns would
    // refuse.
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void bind(int i, int64_t v) { sqlite3_bind_int64(st_, i, v); }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(st_); }
  // A stepped statement must be reset before SQLite takes new values for it. Clearing the bindings
  // keeps a value left unbound next time from carrying over.
  void reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  std::string text(int col) {
    // The text is fetched before its length, so that sqlite3_column_bytes counts the bytes of that
    // same UTF-8 form. Passing the length keeps embedded zero bytes; a NULL column becomes an
    // empty string.
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }
  int64_t integer(int col) { return sqlite3_column_int64(st_, col); }

 private:
  sqlite3_stmt* st_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs on each open. IF NOT EXISTS leaves an existing table as it is, even with fewer columns, so
// a column added to games here also needs an addColumn call in Open with the same declaration.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS games (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  creator_hash TEXT NOT NULL,
  creator_name TEXT NOT NULL,
  max_players INTEGER NOT NULL,
  running INTEGER NOT NULL,
  seed INTEGER NOT NULL,
  next_id INTEGER NOT NULL,
  world TEXT NOT NULL,
  economy TEXT NOT NULL DEFAULT '',
  last_played INTEGER NOT NULL DEFAULT 0,
  bot_strength INTEGER NOT NULL DEFAULT -1,
  length_ticks INTEGER NOT NULL DEFAULT 0,
  ended_at INTEGER NOT NULL DEFAULT 0,
  result TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS seats (
  game_id TEXT NOT NULL,
  seat INTEGER NOT NULL,
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  color INTEGER NOT NULL,
  is_bot INTEGER NOT NULL,
  client_hash TEXT NOT NULL,
  PRIMARY KEY (game_id, seat)
);
)sql";

// Databases written by earlier versions lack the newer columns, which are
// added with their defaults: an empty economy loads as a fresh one, a game
// last played at 0 counts as played when it is loaded, and a game without
// a strength, a length or an end plays by the server's options and goes on.
bool addColumn(sqlite3* db, const std::string& name, const std::string& declaration) {
  Statement columns(db, "SELECT 1 FROM pragma_table_info('games') WHERE name = ?1");
  if (!columns.ok()) return false;
  columns.bind(1, name);
  int rc = columns.step();
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) return false;
  // Column names cannot be bound as parameters, so the statement is pasted together from the
  // literals in Open. SQLite adds a NOT NULL column only with a non-NULL default, which existing
  // rows then show.
  return exec(db, ("ALTER TABLE games ADD COLUMN " + name + " " + declaration).c_str());
}

}  // namespace

common::Result<std::unique_ptr<SaveStore>> SaveStore::Open(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // A failed open can still yield a handle, which holds the message and has to be closed;
    // without memory for one, `db` is null and sqlite3_close does nothing.
    std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return common::Fail("save store: cannot open " + path + ": " + msg);
  }
  sqlite3_busy_timeout(db, 2000);
  if (!exec(db, kSchema) || !addColumn(db, "economy", "TEXT NOT NULL DEFAULT ''") ||
      !addColumn(db, "last_played", "INTEGER NOT NULL DEFAULT 0") ||
      !addColumn(db, "bot_strength", "INTEGER NOT NULL DEFAULT -1") ||
      !addColumn(db, "length_ticks", "INTEGER NOT NULL DEFAULT 0") ||
      !addColumn(db, "ended_at", "INTEGER NOT NULL DEFAULT 0") ||
      !addColumn(db, "result", "TEXT NOT NULL DEFAULT ''")) {
    auto err = sqlFail(db, "schema");
    sqlite3_close(db);
    return err;
  }
  return std::unique_ptr<SaveStore>(new SaveStore(db));
}

SaveStore::~SaveStore() {
  sqlite3_close(db_);
}

common::Result<void> SaveStore::Save(const std::vector<SavedGame>& games) {
  // An empty batch returns before the clock starts: it adds no duration and leaves an earlier
  // failure's message standing.
  if (games.empty()) return {};
  const auto start = std::chrono::steady_clock::now();
  auto r = write(games);
  durations_.Observe(std::chrono::steady_clock::now() - start);
  if (!r) failures_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(failingMu_);
  failing_ = r ? std::string() : r.error().message;
  return r;
}

std::string SaveStore::Failing() const {
  std::lock_guard lock(failingMu_);
  return failing_;
}

common::Result<void> SaveStore::write(const std::vector<SavedGame>& games) {
  // IMMEDIATE takes the write lock at the start, so a database held by another writer fails here,
  // after the busy timeout of 2000 ms and with nothing to roll back yet.
  if (!exec(db_, "BEGIN IMMEDIATE")) return sqlFail(db_, "begin");
  Statement game(db_,
                 "INSERT INTO games (id, name, creator_hash, creator_name, max_players, running, "
                 "seed, next_id, world, economy, last_played, bot_strength, length_ticks, "
                 "ended_at, result) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15) "
                 "ON CONFLICT(id) DO UPDATE SET name = ?2, creator_hash = ?3, creator_name = ?4, "
                 "max_players = ?5, running = ?6, seed = ?7, next_id = ?8, world = ?9, "
                 "economy = ?10, last_played = ?11, bot_strength = ?12, length_ticks = ?13, "
                 "ended_at = ?14, result = ?15");
  Statement clear(db_, "DELETE FROM seats WHERE game_id = ?1");
  Statement seat(db_,
                 "INSERT INTO seats (game_id, seat, player_id, name, color, is_bot, client_hash) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  if (!game.ok() || !clear.ok() || !seat.ok()) {
    auto err = sqlFail(db_, "prepare");
    exec(db_, "ROLLBACK");
    return err;
  }
  bool ok = true;
  for (const SavedGame& g : games) {
    game.bind(1, g.ID);
    game.bind(2, g.Name);
    game.bind(3, g.CreatorHash);
    game.bind(4, g.CreatorName);
    game.bind(5, int64_t{g.MaxPlayers});
    game.bind(6, int64_t{g.Running});
    // Seeds above the signed 64-bit range are stored as negatives and cast back in LoadAll: 2^64 -
    // 1 is written as -1 and reads as 2^64 - 1 again.
    game.bind(7, static_cast<int64_t>(g.Seed));
    game.bind(8, static_cast<int64_t>(g.NextId));
    game.bind(9, g.WorldJson);
    game.bind(10, g.EconomyJson);
    game.bind(11, g.LastPlayed);
    game.bind(12, int64_t{g.BotStrength});
    game.bind(13, g.LengthTicks);
    game.bind(14, g.EndedAt);
    game.bind(15, g.ResultJson);
    ok &= game.step() == SQLITE_DONE;
    game.reset();
    // Seats are replaced as a whole. If a game went from three seats to two, inserting over the
    // old rows would leave the one of seat 2 behind.
    clear.bind(1, g.ID);
    ok &= clear.step() == SQLITE_DONE;
    clear.reset();
    for (size_t i = 0; i < g.Seats.size(); ++i) {
      const SeatInfo& s = g.Seats[i];
      seat.bind(1, g.ID);
      // The position in the vector is part of the key, and LoadAll sorts by it to restore the
      // order.
      seat.bind(2, static_cast<int64_t>(i));
      seat.bind(3, s.PlayerID);
      seat.bind(4, s.Name);
      seat.bind(5, int64_t{s.Color});
      seat.bind(6, int64_t{s.IsBot});
      seat.bind(7, s.ClientHash);
      ok &= seat.step() == SQLITE_DONE;
      seat.reset();
    }
    // One failed step spoils the whole batch: the rollback below also undoes the games already
    // written in it.
    if (!ok) break;
  }
  if (!ok) {
    auto err = sqlFail(db_, "write");
    exec(db_, "ROLLBACK");
    return err;
  }
  // A failed COMMIT can leave the transaction open, and without the ROLLBACK the next BEGIN would
  // then fail.
  if (!exec(db_, "COMMIT")) {
    auto err = sqlFail(db_, "commit");
    exec(db_, "ROLLBACK");
    return err;
  }
  return {};
}

common::Result<void> SaveStore::Remove(const std::string& gameId) {
  // No foreign key ties seats to games, so both are deleted explicitly, in one transaction. An
  // unknown id deletes nothing and still succeeds.
  if (!exec(db_, "BEGIN IMMEDIATE")) return sqlFail(db_, "begin");
  Statement seats(db_, "DELETE FROM seats WHERE game_id = ?1");
  Statement game(db_, "DELETE FROM games WHERE id = ?1");
  bool ok = seats.ok() && game.ok();
  if (ok) {
    seats.bind(1, gameId);
    game.bind(1, gameId);
    ok = seats.step() == SQLITE_DONE && game.step() == SQLITE_DONE;
  }
  if (!ok || !exec(db_, "COMMIT")) {
    auto err = sqlFail(db_, "remove");
    exec(db_, "ROLLBACK");
    return err;
  }
  return {};
}

common::Result<std::vector<SavedGame>> SaveStore::LoadAll() {
  Statement games(db_,
                  "SELECT id, name, creator_hash, creator_name, max_players, running, seed, "
                  "next_id, world, economy, last_played, bot_strength, length_ticks, ended_at, "
                  "result FROM games ORDER BY id");
  Statement seats(db_,
                  "SELECT player_id, name, color, is_bot, client_hash FROM seats "
                  "WHERE game_id = ?1 ORDER BY seat");
  if (!games.ok() || !seats.ok()) return sqlFail(db_, "prepare");
  std::vector<SavedGame> out;
  int rc;
  while ((rc = games.step()) == SQLITE_ROW) {
    SavedGame g;
    // Result columns count from 0, unlike parameters, which count from 1, and follow the order of
    // the SELECT list.
    g.ID = games.text(0);
    g.Name = games.text(1);
    g.CreatorHash = games.text(2);
    g.CreatorName = games.text(3);
    g.MaxPlayers = static_cast<int32_t>(games.integer(4));
    g.Running = games.integer(5) != 0;
    g.Seed = static_cast<uint64_t>(games.integer(6));
    g.NextId = static_cast<uint64_t>(games.integer(7));
    g.WorldJson = games.text(8);
    g.EconomyJson = games.text(9);
    g.LastPlayed = games.integer(10);
    g.BotStrength = static_cast<int32_t>(games.integer(11));
    g.LengthTicks = games.integer(12);
    g.EndedAt = games.integer(13);
    g.ResultJson = games.text(14);
    seats.bind(1, g.ID);
    int src;
    while ((src = seats.step()) == SQLITE_ROW) {
      SeatInfo s;
      s.PlayerID = seats.text(0);
      s.Name = seats.text(1);
      s.Color = static_cast<int32_t>(seats.integer(2));
      s.IsBot = seats.integer(3) != 0;
      s.ClientHash = seats.text(4);
      g.Seats.push_back(std::move(s));
    }
    seats.reset();
    // A read error drops all games loaded so far rather than return one with seats missing.
    if (src != SQLITE_DONE) return sqlFail(db_, "read seats");
    out.push_back(std::move(g));
  }
  if (rc != SQLITE_DONE) return sqlFail(db_, "read games");
  return out;
}

}  // namespace server
