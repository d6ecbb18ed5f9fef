// Connecting to the server and turning every received message into changes of
// the scene and the world model.

#include <algorithm>
#include <chrono>

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "common/log.h"

namespace scene {

void Game::fail(const std::string& message) {
  errMsg = message;
  phase = PhaseError;
  if (net) {
    net->Close();
    net.reset();
  }
}

void Game::startConnect() {
  phase = PhaseConnecting;
  replaced = false;
  startDial(net::DialOptions{}.Timeout);
}

void Game::startDial(std::chrono::milliseconds timeout) {
  dialCh = std::make_shared<DialResult>();
  // The dial blocks, so it runs on a task of its own; its one result crosses
  // over through dialCh. Stopping the task (the scene ending, or the player
  // giving up a reconnect) abandons it. Moving a new task in waits for the
  // previous one, which has already handed over its result or been stopped.
  dialTask = std::jthread([ch = dialCh, url = cfg.ServerURL, timeout](std::stop_token stop) {
    net::DialOptions opts;
    opts.Cancel = stop;
    opts.Timeout = timeout;
    auto result = net::Client::Dial(url, opts);
    std::lock_guard<std::mutex> lock(ch->mu);
    ch->value = std::move(result);
  });
}

std::optional<common::Result<std::unique_ptr<net::Client>>> Game::takeDial() {
  if (!dialCh) return std::nullopt;
  std::optional<common::Result<std::unique_ptr<net::Client>>> result;
  {
    std::lock_guard<std::mutex> lock(dialCh->mu);
    if (!dialCh->value) return std::nullopt;
    result = std::move(dialCh->value);
    dialCh->value.reset();
  }
  dialCh.reset();
  return result;
}

void Game::updateConnecting() {
  auto result = takeDial();
  if (!result) return;
  if (!*result) {
    fail("connection failed: " + result->error().message);
    return;
  }
  net = std::move(**result);
  send("Hello", protocol::NewHello(cfg.Name, cfg.ClientID, cfg.Color));
}

void Game::drainNet() {
  protocol::Envelope e;
  while (net) {
    const net::Take t = net->TryTake(e);
    if (t == net::Take::Empty) break;
    if (t == net::Take::Closed) {
      connectionLost("disconnected from server");
      return;
    }
    handleEnvelope(e);
  }
  if (net && net->Closed() && phase != PhaseError) {
    if (auto err = net->Err()) connectionLost("disconnected: " + err->message);
  }
}

void Game::connectionLost(const std::string& message) {
  if (reconnect.Active()) {
    // The new connection went too, before the game came back: wait a little
    // longer and try again.
    net.reset();
    reconnect.Failed(redialClock(), message);
    return;
  }
  // Told by the server that this installation connected again elsewhere:
  // dialling back would only end that other connection in turn.
  if (replaced) {
    fail(errMsg);
    return;
  }
  if (phase == PhaseInGame && !playingGame.empty()) {
    startReconnect(message);
    return;
  }
  fail(message);
}

void Game::rejoinRefused(const std::string& note) {
  common::LogLine("scene: cannot return to game " + reconnect.GameID() + ": " + note);
  reconnect.Stop();
  leaveInGameState();
  inGameMenu = false;
  playingGame.clear();
  lobby.reset();
  errMsg = note;
  phase = PhaseBrowser;
  lastLobbyRefresh = clock;
  send("ListGames");
}

void Game::handleEnvelope(const protocol::Envelope& e) {
  const std::string& type = e.Type;
  if (type == "Pong") {
    protocol::Pong p;
    (void)protocol::Decode(e, p);
    // The Pong carries back the time of our own Ping, but the wall clock may
    // have been set back since (or a peer may echo nonsense): a time in the
    // future shows as no delay rather than as a negative one.
    const int64_t nowMS = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    latencyMS = std::max<int64_t>(0, nowMS - p.T);
    gotPong = true;
  } else if (type == "Error") {
    protocol::Error m;
    (void)protocol::Decode(e, m);
    playSound("error");
    errMsg = i18n::ErrorText(m.Code, m.Message);
    if (m.Code == "session_replaced") replaced = true;
    if (rejoining()) {
      // The server would not give the seat back; its answer says why.
      rejoinRefused(m.Code == "game_not_found" ? i18n::T("reconnect.gone") : errMsg);
      return;
    }
    if (m.Code == "game_not_found" && phase == PhaseWaiting) {
      lobby.reset();
      phase = PhaseBrowser;
    }
    if (phase == PhaseTakeover) phase = PhaseBrowser;
  } else if (type == "Welcome") {
    if (rejoining()) {
      // Straight back to the game; the server recognises the installation
      // and seats it where it sat, or answers that it cannot.
      protocol::JoinGame j;
      j.GameID = reconnect.GameID();
      send("JoinGame", j);
      return;
    }
    send("ListGames");
    phase = PhaseBrowser;
  } else if (type == "LobbyList") {
    protocol::LobbyList m;
    (void)protocol::Decode(e, m);
    std::string remembered;
    if (browserSel >= 0 && browserSel < int(lobbyList.size()))
      remembered = lobbyList[size_t(browserSel)].GameID;
    std::stable_sort(m.Games.begin(), m.Games.end(),
                     [](const auto& a, const auto& b) { return a.GameID < b.GameID; });
    lobbyList = std::move(m.Games);
    browserSel = 0;
    if (!remembered.empty()) {
      for (size_t i = 0; i < lobbyList.size(); ++i)
        if (lobbyList[i].GameID == remembered) browserSel = int(i);
    }
  } else if (type == "LobbyState") {
    protocol::LobbyState m;
    (void)protocol::Decode(e, m);
    lobby = std::move(m);
    if (!lobby->GameID.empty()) joiningGame = lobby->GameID;
    if (phase == PhaseBrowser) phase = PhaseWaiting;
  } else if (type == "PauseState") {
    protocol::PauseState m;
    (void)protocol::Decode(e, m);
    world.Paused = m.Paused;
    playSound("click");
  } else if (type == "StateDelta") {
    protocol::StateDelta d;
    (void)protocol::Decode(e, d);
    deltaAudio(d);
    world.ApplyDelta(d);
  } else if (type == "MovementOrder") {
    protocol::MovementOrder m;
    (void)protocol::Decode(e, m);
    auto s = world.Settlers.find(m.EntityID);
    if (s != world.Settlers.end() && s->second.OwnerID == world.YouID && world.IsRoad(m.ToHex))
      playSound("step");
    world.ApplyMovement(m);
  } else if (type == "StateSnapshot") {
    protocol::WorldSnapshot s;
    (void)protocol::Decode(e, s);
    world.ApplySnapshot(s);
    if (rejoining()) {
      // The player comes back to the view they left, not to the castle.
      reconnect.Stop();
      common::LogLine("scene: back in game " + playingGame + " as player " + world.YouID);
    } else {
      playingGame = joiningGame;
      centerOnHQ();
      common::LogLine("scene: in game " + playingGame + " as player " + world.YouID);
    }
    phase = PhaseInGame;
  } else if (type == "TakeoverOptions") {
    protocol::TakeoverOptions m;
    (void)protocol::Decode(e, m);
    if (rejoining()) {
      // Offered bots instead of the own seat: that seat is gone (the game
      // came back from a save older than the player's place in it). Taking
      // another is the player's choice, made in the browser.
      send("LeaveGame");
      rejoinRefused(i18n::T("reconnect.noseat"));
      return;
    }
    joiningGame = m.GameID;
    takeoverBots = std::move(m.Bots);
    takeoverGame = m.GameID;
    takeoverSel = 0;
    phase = PhaseTakeover;
  }
}

void Game::deltaAudio(const protocol::StateDelta& d) {
  const std::string& you = world.YouID;
  for (const auto& tile : d.Tiles) {
    auto it = world.Trees.find(tile.Hex);
    const int before = it == world.Trees.end() ? 0 : it->second;
    if (tile.Trees < before) {
      playSound("chop");
      break;
    }
  }
  for (const auto& b : d.Buildings) {
    if (b.OwnerID != you) continue;
    auto it = world.Buildings.find(b.ID);
    if (it == world.Buildings.end()) {
      playSound("place");
    } else if (it->second.Construction < 100 && b.Construction >= 100) {
      playSound("complete");
    }
  }
  for (const auto& p : d.Players) {
    if (p.ID != you) continue;
    auto it = world.Players.find(p.ID);
    if (it == world.Players.end()) continue;
    const auto& old = it->second.Stock;
    for (const auto& [res, amount] : p.Stock) {
      auto o = old.find(res);
      if (amount > (o == old.end() ? 0 : o->second)) {
        playSound("coin");
        break;
      }
    }
  }
}

void Game::centerOnHQ() {
  for (const auto& [id, b] : world.Buildings) {
    if (b.OwnerID != world.YouID || b.Type.Name != "Headquarters") continue;
    const double s = cam.HexSize;
    const double q = double(b.Hex.Q), r = double(b.Hex.R);
    cam.OffsetX += cam.ScreenW * 0.5 - (cam.ScreenW * 0.5 + cam.OffsetX +
                                    s * (1.7320508075688772 * q + 0.8660254037844386 * r));
    cam.OffsetY += cam.ScreenH * 0.5 - (cam.ScreenH * 0.5 + cam.OffsetY + s * 1.5 * r);
    return;
  }
}

}  // namespace scene
