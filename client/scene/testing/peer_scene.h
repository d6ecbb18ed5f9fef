#pragma once
// A scene test fixture: a scene connected to a scripted peer on loopback,
// stepped update by update with synthetic input (on a held clock if a test
// asks for one), and a small world the peer can send as the snapshot that
// puts the scene into the game.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/scene/game.h"
#include "client/scene/testing/saved_prefs.h"
#include "client/scene/testing/scripted_peer.h"
#include "client/scene/testing/test_runtime.h"
#include "common/protocol/entities.h"
#include "common/protocol/envelope.h"
#include "common/testing/wait.h"

namespace scene::testing {

// A world of radius 3 with the own headquarters at (0, 0), owned by "me".
inline protocol::WorldSnapshot SmallWorld() {
  protocol::WorldSnapshot snap;
  snap.YouID = "me";
  snap.MapRadius = 3;
  snap.Tick = 1;
  for (int q = -3; q <= 3; ++q)
    for (int r = std::max(-3, -q - 3); r <= std::min(3, -q + 3); ++r)
      snap.Tiles.push_back({{q, r}, types::Terrain{"Meadow"}, 0});
  protocol::Player me;
  me.ID = "me";
  me.Name = "Ada";
  snap.Players.push_back(me);
  protocol::Building hq;
  hq.ID = "hq";
  hq.OwnerID = "me";
  hq.Hex = {0, 0};
  hq.Type.Name = "Headquarters";
  hq.Construction = 100;
  snap.Buildings.push_back(hq);
  return snap;
}

class PeerScene : public ::testing::Test {
 protected:
  // Starts the scene on the name screen with the name "Ada" and confirms it,
  // which dials the peer.
  void start(std::vector<Step> script, int w = 1280, int h = 720) {
    startTalks({{std::move(script)}}, w, h);
  }
  // The same with one conversation per connection the scene opens.
  void startTalks(std::vector<Conversation> talks, int w = 1280, int h = 720) {
    peer = std::make_unique<ScriptedPeer>(std::move(talks));
    settings::LocalConfig prefs;
    prefs.Name = "Ada";
    prefs.ClientID = "client-1";
    Launch launch{peer->URL(), 0, {}};
    if (configure) configure(prefs, launch);
    game = std::make_unique<Game>(prefs, launch, nullptr);
    if (holdClock) {
      t = std::chrono::steady_clock::now();
      game->now = [this] { return t; };
    }
    game->sounds.play = [this](const std::string& s) { sounds.push_back(s); };
    game->Layout(w, h);
    rt.key(SDL_SCANCODE_RETURN);  // the name screen's selection starts on OK
    step();
  }
  // The scene in the game with the given world.
  void startInGame(const protocol::WorldSnapshot& snap, int w = 1280, int h = 720) {
    start({expect("Hello"), send("StateSnapshot", snap)}, w, h);
    ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseInGame; }));
  }
  void step() {
    rt.in.BeginUpdate();
    game->Update(rt);
  }
  // Moves the held scene clock on by seconds, one update per step of at most
  // 0.2 s: the scene counts a step above a quarter second as a stall.
  void advance(double seconds) {
    using namespace std::chrono;
    for (; seconds > 1e-9; seconds -= 0.2) {
      t += duration_cast<steady_clock::duration>(duration<double>(std::min(seconds, 0.2)));
      step();
    }
  }
  // A key pressed and released, then one update.
  void press(SDL_Scancode sc) {
    rt.key(sc);
    step();
  }
  // A left click at (x, y): pointer there, press and release, then one update.
  void click(int x, int y) {
    rt.mouseMove(x, y);
    rt.mouseButton(SDL_BUTTON_LEFT, true, x, y);
    rt.mouseButton(SDL_BUTTON_LEFT, false, x, y);
    step();
  }
  template <typename F>
  bool until(F pred, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      step();
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return false;
  }
  // Steps until the peer has received a message of this type.
  bool received(const std::string& type) {
    return until([&] {
      for (const auto& m : peer->Received())
        if (m.first == type) return true;
      return false;
    });
  }

  // How many messages of this type the peer has received so far.
  int count(const std::string& type) {
    int n = 0;
    for (const auto& m : peer->Received()) n += m.first == type;
    return n;
  }
  // The payload of the last message of this type the peer received, decoded.
  template <typename T>
  T lastPayload(const std::string& type) {
    T v{};
    const std::string json = peer->LastPayloadOf(type);
    EXPECT_FALSE(json.empty()) << "no " << type << " received";
    if (!json.empty()) {
      EXPECT_TRUE(protocol::FromJson(json, v)) << type << ": " << json;
    }
    return v;
  }
  // Presses a key whose message of this type the scene sends, and waits
  // until the peer has it. The connection keeps the order, so the peer then
  // also has every message the scene sent before: what it lacks was not sent.
  bool sync(SDL_Scancode sc, const std::string& type) {
    const int before = count(type);
    press(sc);
    return common::testing::Eventually([&] { return count(type) > before; });
  }

  // Set before start: the scene's clock then stands still unless advance
  // moves it, so that no ping, refresh or time window depends on how fast the
  // machine is.
  bool holdClock = false;
  std::chrono::steady_clock::time_point t;
  // Set before start: changes the scene's preferences and launch options
  // from the fixture's.
  std::function<void(settings::LocalConfig&, Launch&)> configure;

  // The peer is declared first so that it outlives the scene: the scene's
  // goodbye is what ends the peer's session.
  std::unique_ptr<ScriptedPeer> peer;
  TestRuntime rt;
  std::unique_ptr<Game> game;
  std::vector<std::string> sounds;
};

}  // namespace scene::testing
