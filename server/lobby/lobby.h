#pragma once
// The lobby: every connection's conversation with the server, from Hello to
// leaving a game, and the clock of every running game. It knows nothing of
// sockets; it hands finished message texts to a sender and is driven by the
// network layer on one thread (the serving thread), which alone touches its
// containers. The games' ticks run on a pool of tick threads, a game on one
// at a time: each tick the lobby hands every running game's world to the
// pool and sends what comes back. Saves are written by a SaveWriter on a
// thread of its own, from copies.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "server/base/histogram.h"
#include "server/lobby/game.h"
#include "server/lobby/tick_pool.h"
#include "server/store/save_store.h"
#include "server/store/save_writer.h"
#include "server/world/standings.h"
#include "server/world/world.h"

namespace server {

// The code of the Error every connection gets when the server stops.
inline constexpr const char* CodeServerStopping = "server_stopping";

// Hands one encoded message to a connection. The same text is shared by
// every receiver of a broadcast.
using Sender = std::function<void(SessionId, std::shared_ptr<const std::string>)>;
// Ends one connection in order, after what was already sent to it.
using Ender = std::function<void(SessionId)>;

struct LobbyOptions {
  // Ticks between two saves of the running games.
  int64_t SaveEveryTicks = 300;
  // Upper bound on games, so that no one fills the server's memory.
  size_t MaxGames = 200;
  // Seed of the first world; later worlds derive theirs from it. 0 picks one
  // at random.
  uint64_t Seed = 0;
  // How well the server plays the bot seats unless a game's creator chose.
  BotStrength Bots = BotStrength::Middle;
  // How long a game lasts once started, in ticks; then its best score wins.
  int64_t GameLengthTicks = int64_t{DefaultGameSeconds} * TickHz;
  // An ended game stays this long (wall clock, seconds) for its players to
  // see its result, then goes with its save.
  int64_t EndedKeepSeconds = 600;
  // Games one installation, and all installations behind one address, may
  // have created and not deleted, so that no one client takes the cap on
  // games from everyone else. The address cap leaves room for a household.
  size_t MaxGamesPerCreator = 4;
  size_t MaxGamesPerAddress = 12;
  // A running game with no person connected for this many ticks is saved
  // and set aside until someone comes back. Long enough for a player whose
  // connection dropped to find it still running.
  int64_t SleepAfterTicks = 120 * TickHz;
  // A game nobody has entered for this long is removed with its save.
  int64_t ForgetAfterSeconds = 30 * 24 * 3600;
  // Pauses and resumes one player may give at once, and the ticks for one
  // more to grow back: each one goes to every player of the game, so a
  // player may pause and resume at will but not flood the others.
  double PauseBurst = 4;
  int64_t PauseRefillTicks = 2 * TickHz;
  // The wall clock in seconds since 1970, for the age of games; empty for
  // the system's. Tests set their own.
  std::function<int64_t()> Now;
  // Runs before every tick of every running game, on the thread that ticks
  // it. Tests use it to make one game fail or stall.
  std::function<void(const std::string& gameId, World&)> BeforeTick;
  // Threads the games tick on. 0 ticks them one after the other inside
  // Tick, on the serving thread, as the league and most tests want.
  size_t TickThreads = 0;
  // Hands a function to the serving thread from any thread; the tick
  // threads call it when an outcome is ready. Without it there are no tick
  // threads.
  std::function<void(std::function<void()>)> Post;
};

// Games by state and the people connected, for the metrics page.
struct LobbyFigures {
  size_t Waiting = 0;   // waiting rooms, not started
  size_t Running = 0;   // started and ticking
  size_t Sleeping = 0;  // started and set aside, nobody playing
  size_t Players = 0;   // connections that said Hello
  // The tick threads, 0 when the games tick on the serving thread.
  size_t TickThreads = 0;
  size_t Ticking = 0;         // games whose tick is queued for or on a tick thread
  int64_t TicksBehind = 0;    // due ticks waiting for their game's previous one
  uint64_t TicksSkipped = 0;  // given up on, ever: a game more than a second behind
};

class Lobby {
 public:
  Lobby(Sender send, Ender end, SaveStore* store, LobbyOptions options = {});
  ~Lobby();

  // `address` is the peer's IP address, for the cap on games per address.
  void Opened(SessionId id, const std::string& address = {});
  // May come at any time, even from inside another call of the lobby (a
  // send that ended a connection): then it is handled once that call has
  // finished, so no call ever sees its containers change under its feet.
  void Closed(SessionId id);
  void Received(SessionId id, std::string_view text);
  // Called once a connection has said Hello, so that the network may let it
  // send larger messages.
  void OnGreeted(std::function<void(SessionId)> fn) { greeted_ = std::move(fn); }

  // One tick of every running game; its delta and movements are sent once
  // it is back from its tick thread (inside this call without a pool). A
  // game whose previous tick is still out owes the tick and makes it up as
  // soon as that one is back, up to a second's worth. Commands received
  // since the last tick are applied at the start of the next one. A game
  // whose tick throws is stopped with a log line; the others go on.
  void Tick();
  // Waits until no tick is out and handles their outcomes, without making
  // up owed ticks. Stop does this first; tests use it to count ticks.
  void Settle();
  // Hands every game that changed to the save writer; nothing waits for the
  // disk.
  void SaveAll();
  // Returns once every save handed over so far is on disk.
  void FlushSaves();
  // Saves every game for the last time and from then on ignores the
  // connections, which close as the server stops: they are not players
  // leaving, and their seats stay in the saves for when they come back.
  void Stop();
  // Brings back the saved games; call once before serving. A save that
  // cannot be read or is out of range is skipped with a log line.
  common::Result<void> Load();

  size_t GameCount() const { return games_.size(); }
  // Running games that are set aside, with nobody playing them.
  size_t SleepingCount() const;
  LobbyFigures Figures() const;
  // Ticks each running game has made since this process started it or
  // loaded it, by game id.
  std::map<std::string, int64_t> TickCounts() const;
  // How long one game's tick took, wherever it ran; safe from any thread.
  Histogram::Reading GameTickDurations() const { return gameTicks_.Read(); }

 private:
  struct Session {
    bool Hello = false;
    std::string Address;
    std::string Name;
    std::string ClientHash;
    int32_t ColorPref = -1;
    std::string GameID;     // waiting room or running game
    std::string PlayerID;   // when playing
    std::string OfferGame;  // takeover offered for this game
  };
  // Marks a call into the lobby; the outermost one handles the connections
  // that closed meanwhile when it ends.
  class Call;

  void closed(SessionId id);
  void dispatch(SessionId id, Session& s, const std::string& type, const std::string& payload);
  void error(SessionId id, std::string_view code, std::string_view message);
  void send(SessionId id, std::shared_ptr<const std::string> text);
  template <typename T>
  void send(SessionId id, std::string_view type, const T& payload);

  void hello(SessionId id, Session& s, const std::string& payload);
  void listGames(SessionId id);
  void createGame(SessionId id, Session& s, const std::string& payload);
  void joinGame(SessionId id, Session& s, const std::string& payload);
  void setColor(SessionId id, Session& s, const std::string& payload);
  void setGameOptions(SessionId id, Session& s, const std::string& payload);
  void startGame(SessionId id, Session& s, const std::string& payload);
  void leaveGame(SessionId id, Session& s);
  void deleteGame(SessionId id, Session& s, const std::string& payload);
  void takeOver(SessionId id, Session& s, const std::string& payload);
  void pause(SessionId id, Session& s);
  void command(SessionId id, Session& s, const std::string& type, const std::string& payload);

  Game* find(const std::string& gameId);
  const char* capOnGames(const Session& s) const;
  void leave(SessionId id, Session& s);
  void replace(SessionId earlier);
  void removeGame(std::string gameId);
  void enterPlay(SessionId id, Session& s, Game& g, const std::string& playerId);
  void broadcastLobby(Game& g);
  void broadcast(Game& g, std::shared_ptr<const std::string> text);

  // The clock of the running games (lobby_clock.cpp).
  void startTick(Game& g);
  // Handles the outcomes that came back from the tick threads.
  void takeOutcomes();
  void finished(TickOutcome out);
  // Applies `edit` now when the world is in, else at its next tick.
  void editWorld(Game& g, WorldEdit edit);
  // By value: the id often belongs to the game that is being removed.
  void stopAfterFault(std::string gameId, const std::string& what);
  void sleep(Game& g);
  // Scores the game, tells its players and saves it as ended.
  void endGame(Game& g);
  bool wake(Game& g);

  // Saves (lobby_saves.cpp).
  int64_t now() const;
  void saveGame(Game& g);
  void putWorld(const Game& g, std::shared_ptr<const World> world);
  // With `byTicks`, running worlds are copied by their next tick.
  void saveAll(bool byTicks);
  SavedGame lobbyRecord(const Game& g) const;
  common::Result<std::unique_ptr<World>> loadWorld(const SleepingWorld& saved,
                                                   BotStrength bots) const;
  void forgetAbandoned();
  void forgetEnded();

  Sender send_;
  Ender end_;
  std::function<void(SessionId)> greeted_;
  SaveStore* store_;
  std::unique_ptr<SaveWriter> writer_;
  LobbyOptions options_;
  uint64_t nextSeed_;
  std::unordered_map<SessionId, Session> sessions_;
  std::map<std::string, std::unique_ptr<Game>> games_;
  std::map<std::string, int64_t> ticks_;
  int64_t sinceSave_ = 0;
  int64_t clock_ = 0;  // ticks of the lobby, paused games or not
  bool stopped_ = false;
  int depth_ = 0;                       // calls into the lobby under way
  std::vector<SessionId> closedLater_;  // closed during one of them
  size_t ticking_ = 0;                  // games with a tick out
  uint64_t skipped_ = 0;
  bool settling_ = false;
  Histogram gameTicks_{{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1}};
  // Outcomes back from the tick threads, not yet handled; the only state the
  // tick threads share with the serving thread.
  std::mutex outcomesMu_;
  std::condition_variable outcomesReady_;
  std::vector<TickOutcome> outcomes_;
  // Last, so that its threads stop before anything they use goes.
  std::unique_ptr<TickPool> pool_;
};

class Lobby::Call {
 public:
  explicit Call(Lobby& l) : l_(l) { ++l_.depth_; }
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

 private:
  Lobby& l_;
};

}  // namespace server
