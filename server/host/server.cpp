/*
 * Wires the network side, the lobby and the optional save store together, then lends the calling
 * thread to the network side. Socket events reach the lobby through the handlers, and the lobby's
 * sends, closes and posted work go back through net_. Both directions pass through a GameServer
 * pointer, so the object must outlive its callbacks. Create comes first, then Listen, then Run.
 */
#include "server/host/server.h"

#include <filesystem>

#include "server/base/log.h"
#include "server/host/file_limit.h"
#include "server/host/metrics.h"
#include "server/world/world.h"

namespace server {

common::Result<std::unique_ptr<GameServer>> GameServer::Create(ServerOptions options) {
  std::unique_ptr<GameServer> s(new GameServer());
  if (!options.DataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.DataDir, ec);
    if (ec) return common::Fail("cannot create " + options.DataDir + ": " + ec.message());
    auto store = SaveStore::Open(options.DataDir + "/games.sqlite");
    if (!store) return common::Unexpected{store.error()};
    s->store_ = std::move(*store);
  }
  // The callbacks keep this raw pointer; moving the unique_ptr out to the caller does not move the
  // object. They look up net_ and lobby_ when called, so they can be built before the lobby
  // exists.
  GameServer* self = s.get();
  // Has to come before NetServer is built from options.Net, so that any adjustment is already in
  // it.
  FitConnectionsToFileLimit(options.Net);
  NetHandlers handlers;
  handlers.Opened = [self](SessionId id, const std::string& address) {
    self->lobby_->Opened(id, address);
  };
  handlers.Message = [self](SessionId id, std::string_view text) {
    self->lobby_->Received(id, text);
  };
  handlers.Closed = [self](SessionId id) { self->lobby_->Closed(id); };
  s->net_ = std::make_unique<NetServer>(options.Net, std::move(handlers));
  options.Lobby.TickThreads = options.TickThreads;
  options.Lobby.Post = [self](std::function<void()> fn) { self->net_->Post(std::move(fn)); };
  // The store is borrowed and is null without a DataDir. Members are destroyed in reverse order,
  // so the lobby goes before net_ and store_.
  s->lobby_ = std::make_unique<Lobby>(
      [self](SessionId id, std::shared_ptr<const std::string> text) {
        self->net_->Send(id, std::move(text));
      },
      [self](SessionId id) { self->net_->Close(id, "replaced by a newer connection"); },
      s->store_.get(), options.Lobby);
  s->lobby_->OnGreeted([self](SessionId id) { self->net_->Trust(id); });
  if (auto r = s->lobby_->Load(); !r) return common::Unexpected{r.error()};
  s->net_->OnStop([self] {
    // Set before the lobby stops, so that health answers "draining" from here on, ahead of any
    // store failure.
    self->stopping_ = true;
    self->lobby_->Stop();
    Log("games saved, stopping");
  });
  // Integer division: 10 ticks a second give 100 ms.
  s->net_->Every(std::chrono::milliseconds(1000 / TickHz), [self] {
    const auto start = std::chrono::steady_clock::now();
    self->lobby_->Tick();
    self->ticks_.Observe(std::chrono::steady_clock::now() - start);
  });
  s->net_->Serve("/healthz", [self] { return self->health(); });
  s->net_->Serve("/metrics", [self] { return self->metrics(); });
  return s;
}

GameServer::~GameServer() = default;

// An orchestrator sends players only to a server that answers 200 here, so
// anything short of serving well answers 503 with the reason.
Page GameServer::health() const {
  if (stopping_) return {503, "text/plain; charset=utf-8", "draining\n"};
  if (store_)
    if (std::string why = store_->Failing(); !why.empty())
      return {503, "text/plain; charset=utf-8", "failing: " + why + "\n"};
  return {200, "text/plain; charset=utf-8", "ready\n"};
}

Page GameServer::metrics() const {
  ServerFigures f;
  f.ConnectionsOpen = net_->OpenConnections();
  f.Net = net_->Counters();
  f.Lobby = lobby_->Figures();
  f.Ticks = ticks_.Read();
  f.GameTicks = lobby_->GameTickDurations();
  if (store_) {
    f.Saves = store_->SaveDurations().Read();
    f.SaveFailures = store_->Failures();
  }
  f.Process = ReadProcess();
  return {200, "text/plain; version=0.0.4; charset=utf-8", FormatMetrics(f)};
}

common::Result<uint16_t> GameServer::Listen() {
  return net_->Listen();
}

void GameServer::Run() {
  net_->Run();
}

void GameServer::Stop() {
  net_->Stop();
}

void GameServer::StopOnSignals() {
  net_->StopOnSignals();
}

}  // namespace server
