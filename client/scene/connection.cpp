// Every received message turned into changes of the world model and of the
// screen in front, and the end of a connection into the way back or the
// error screen.

#include <algorithm>
#include <chrono>

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "common/log.h"

namespace scene {
namespace {

// Reads a message's payload. A payload that is no JSON object at all is
// dropped with a log line rather than applied as an empty record, which for
// a snapshot would wipe the world; within an object, fields of the wrong
// type are left at zero as ever.
template <typename T>
bool decode(const protocol::Envelope& e, T& out) {
  auto r = protocol::Decode(e, out);
  if (!r) common::LogLine("scene: dropped a \"" + e.Type + "\": " + r.error().message);
  return bool(r);
}

// A screen's own reaction to a message, for the screens that have one.
template <typename S>
concept HandlesMessages = requires(S& s, Context& c, const protocol::Envelope& e) {
  { s.Handle(c, e) } -> std::same_as<bool>;
};
template <typename S>
concept HandlesConnectionLoss = requires(S& s, Context& c, const std::string& m) {
  s.ConnectionLost(c, m);
};

}  // namespace

void Game::drainNet() {
  protocol::Envelope e;
  while (ctx.net) {
    const net::Take t = ctx.net->TryTake(e);
    if (t == net::Take::Empty) break;
    if (t == net::Take::Closed) {
      connectionLost("disconnected from server");
      return;
    }
    handleEnvelope(e);
    // The next message goes to the screen this one led to.
    switchScreen();
  }
  if (ctx.net && ctx.net->Closed() && screen.phase() != PhaseError) {
    if (auto err = ctx.net->Err()) connectionLost("disconnected: " + err->message);
  }
}

void Game::connectionLost(const std::string& message) {
  std::visit(
      [&](auto& s) {
        if constexpr (HandlesConnectionLoss<std::decay_t<decltype(s)>>)
          s.ConnectionLost(ctx, message);
        else
          // Told by the server that this installation connected again
          // elsewhere: the server's note says so better than the drop.
          ctx.fail(ctx.replaced ? ctx.errMsg : message);
      },
      screen.v);
  switchScreen();
}

void Game::handleEnvelope(const protocol::Envelope& e) {
  if (!applyShared(e)) return;
  const bool taken = std::visit(
      [&](auto& s) {
        if constexpr (HandlesMessages<std::decay_t<decltype(s)>>)
          return s.Handle(ctx, e);
        else
          return false;
      },
      screen.v);
  if (!taken) applyDefault(e);
}

bool Game::applyShared(const protocol::Envelope& e) {
  const std::string& type = e.Type;
  state::Game& world = ctx.world;
  if (type == "Pong") {
    protocol::Pong p;
    if (!decode(e, p)) return false;
    // The Pong carries back the time of our own Ping, but the wall clock may
    // have been set back since (or a peer may echo nonsense): a time in the
    // future shows as no delay rather than as a negative one.
    const int64_t nowMS = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    ctx.latencyMS = std::max<int64_t>(0, nowMS - p.T);
    ctx.gotPong = true;
  } else if (type == "Error") {
    protocol::Error m;
    if (!decode(e, m)) return false;
    ctx.playSound("error");
    ctx.errMsg = i18n::ErrorText(m.Code, m.Message);
    ctx.lastErrorCode = m.Code;
    if (m.Code == "session_replaced") ctx.replaced = true;
  } else if (type == "LobbyList") {
    protocol::LobbyList m;
    if (!decode(e, m)) return false;
    std::string remembered;
    if (ctx.browserSel >= 0 && ctx.browserSel < int(ctx.lobbyList.size()))
      remembered = ctx.lobbyList[size_t(ctx.browserSel)].GameID;
    std::stable_sort(m.Games.begin(), m.Games.end(),
                     [](const auto& a, const auto& b) { return a.GameID < b.GameID; });
    ctx.lobbyList = std::move(m.Games);
    ctx.browserSel = 0;
    if (!remembered.empty()) {
      for (size_t i = 0; i < ctx.lobbyList.size(); ++i)
        if (ctx.lobbyList[i].GameID == remembered) ctx.browserSel = int(i);
    }
  } else if (type == "LobbyState") {
    protocol::LobbyState m;
    if (!decode(e, m)) return false;
    ctx.lobby = std::move(m);
    if (!ctx.lobby->GameID.empty()) ctx.joiningGame = ctx.lobby->GameID;
  } else if (type == "PauseState") {
    protocol::PauseState m;
    if (!decode(e, m)) return false;
    world.Paused = m.Paused;
    ctx.playSound("click");
  } else if (type == "StateDelta") {
    protocol::StateDelta d;
    if (!decode(e, d)) return false;
    deltaAudio(d);
    world.ApplyDelta(d);
  } else if (type == "MovementOrder") {
    protocol::MovementOrder m;
    if (!decode(e, m)) return false;
    auto s = world.Settlers.find(m.EntityID);
    if (s != world.Settlers.end() && s->second.OwnerID == world.YouID && world.IsRoad(m.ToHex))
      ctx.playSound("step");
    world.ApplyMovement(m);
  } else if (type == "StateSnapshot") {
    protocol::WorldSnapshot s;
    if (!decode(e, s)) return false;
    world.ApplySnapshot(s);
  } else if (type == "TakeoverOptions") {
    protocol::TakeoverOptions m;
    if (!decode(e, m)) return false;
  } else if (type == "GameEnded") {
    protocol::GameEnded m;
    if (!decode(e, m)) return false;
    ctx.result = std::move(m);
  }
  return true;
}

void Game::applyDefault(const protocol::Envelope& e) {
  const std::string& type = e.Type;
  if (type == "Welcome") {
    ctx.send("ListGames");
    ctx.Go({BrowserScreen{}});
  } else if (type == "StateSnapshot") {
    ctx.playingGame = ctx.joiningGame;
    ctx.centerOnHQ();
    common::LogLine("scene: in game " + ctx.playingGame + " as player " + ctx.world.YouID);
    ctx.Go({InGameScreen(ctx)});
  } else if (type == "TakeoverOptions") {
    protocol::TakeoverOptions m;
    (void)decode(e, m);  // already read once above
    ctx.joiningGame = m.GameID;
    ctx.Go({TakeoverScreen{std::move(m.Bots), 0}});
  } else if (type == "GameEnded") {
    // Wherever the player is, in the game or on the way back into it, or
    // having picked an ended game from the list.
    common::LogLine("scene: game " + ctx.result->GameID + " ended, won by " + ctx.result->WinnerID);
    // From the game, its course goes along to be plotted under the standings.
    ResultScreen next;
    if (const InGameScreen* g = inGame()) {
      // It ends where the game did, not at the last sample, so that the
      // plots end on the figures the standings count.
      next.course = g->stats.CourseTo(ctx.world);
      next.good = g->statsGood;
    }
    ctx.Go({std::move(next)});
  }
}

void Game::deltaAudio(const protocol::StateDelta& d) {
  const state::Game& world = ctx.world;
  const std::string& you = world.YouID;
  for (const auto& tile : d.Tiles) {
    auto it = world.Trees.find(tile.Hex);
    const int before = it == world.Trees.end() ? 0 : it->second;
    if (tile.Trees < before) {
      ctx.playSound("chop");
      break;
    }
  }
  for (const auto& b : d.Buildings) {
    if (b.OwnerID != you) continue;
    auto it = world.Buildings.find(b.ID);
    if (it == world.Buildings.end()) {
      ctx.playSound("place");
    } else if (it->second.Construction < 100 && b.Construction >= 100) {
      ctx.playSound("complete");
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
        ctx.playSound("coin");
        break;
      }
    }
  }
}

}  // namespace scene
