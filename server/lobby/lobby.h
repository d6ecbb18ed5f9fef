#pragma once
// The lobby: every connection's conversation with the server, from Hello to
// leaving a game, and the clock of every running game. It knows nothing of
// sockets; it hands finished message texts to a sender and is driven by the
// network layer on one thread, so nothing here needs a lock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/result.h"
#include "server/lobby/game.h"
#include "server/store/save_store.h"

namespace server {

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
  // How well the server plays the bot seats.
  BotStrength Bots = BotStrength::Middle;
};

class Lobby {
 public:
  Lobby(Sender send, Ender end, SaveStore* store, LobbyOptions options = {});

  void Opened(SessionId id);
  void Closed(SessionId id);
  void Received(SessionId id, std::string_view text);

  // One tick of every running, unpaused game; sends its delta and movements.
  void Tick();
  // Writes every game to the store.
  void SaveAll();
  // Saves every game for the last time and from then on ignores the
  // connections, which close as the server stops: they are not players
  // leaving, and their seats stay in the saves for when they come back.
  void Stop();
  // Brings back the saved games; call once before serving.
  common::Result<void> Load();

  size_t GameCount() const { return games_.size(); }
  // Ticks each running game has made since this process started it or
  // loaded it, by game id.
  std::map<std::string, int64_t> TickCounts() const;

 private:
  struct Session {
    bool Hello = false;
    std::string Name;
    std::string ClientHash;
    int32_t ColorPref = -1;
    std::string GameID;     // waiting room or running game
    std::string PlayerID;   // when playing
    std::string OfferGame;  // takeover offered for this game
  };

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
  void startGame(SessionId id, Session& s);
  void leaveGame(SessionId id, Session& s);
  void deleteGame(SessionId id, Session& s, const std::string& payload);
  void takeOver(SessionId id, Session& s, const std::string& payload);
  void pause(SessionId id, Session& s);
  void command(SessionId id, Session& s, const std::string& type, const std::string& payload);

  Game* find(const std::string& gameId);
  void leave(SessionId id, Session& s);
  void replace(SessionId earlier);
  void removeGame(std::string gameId);
  void enterPlay(SessionId id, Session& s, Game& g, const std::string& playerId);
  void broadcastLobby(Game& g);
  void broadcast(Game& g, std::shared_ptr<const std::string> text);
  void saveGame(Game& g);
  SavedGame toSaved(const Game& g) const;

  Sender send_;
  Ender end_;
  SaveStore* store_;
  LobbyOptions options_;
  uint64_t nextSeed_;
  std::unordered_map<SessionId, Session> sessions_;
  std::map<std::string, std::unique_ptr<Game>> games_;
  std::map<std::string, int64_t> ticks_;
  int64_t sinceSave_ = 0;
  bool stopped_ = false;
};

}  // namespace server
