#pragma once
// The whole server in one object: the network side, the lobby with its
// games and the save store, all driven by the thread that calls Run, with
// the games' ticks on the lobby's tick threads.

#include <map>
#include <memory>
#include <string>

#include "common/result.h"
#include "server/base/histogram.h"
#include "server/lobby/lobby.h"
#include "server/net/http_server.h"

namespace server {

struct ServerOptions {
  NetOptions Net;
  // Folder of the save database; empty keeps everything in memory only.
  std::string DataDir;
  // The threads the games tick on; this sets the lobby's TickThreads and
  // Post, which are the server's to give.
  size_t TickThreads = DefaultTickThreads();
  LobbyOptions Lobby;
};

class GameServer {
 public:
  // Opens the saves and restores their games; nothing listens yet.
  static common::Result<std::unique_ptr<GameServer>> Create(ServerOptions options);
  ~GameServer();

  common::Result<uint16_t> Listen();
  // Serves until Stop or a signal (with StopOnSignals); every game is saved
  // before it returns.
  void Run();
  void Stop();
  void StopOnSignals();

  // Open WebSocket connections; safe from any thread.
  size_t Connections() const { return net_->Connections(); }

  // Ticks per running game; read only after Run has returned.
  std::map<std::string, int64_t> TickCounts() const { return lobby_->TickCounts(); }

 private:
  GameServer() = default;
  Page health() const;
  Page metrics() const;

  // Serving thread only, like everything below but the tick histogram.
  bool stopping_ = false;
  Histogram ticks_{{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25}};
  std::unique_ptr<SaveStore> store_;
  std::unique_ptr<NetServer> net_;
  std::unique_ptr<Lobby> lobby_;
};

}  // namespace server
