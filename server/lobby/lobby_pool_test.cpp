// The lobby with its games on tick threads. The test's own thread plays the
// serving thread: it calls Tick and runs what the tick threads post back,
// and it waits for states with a deadline, never for a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "common/protocol/envelope.h"
#include "server/base/log.h"
#include "server/lobby/lobby.h"
#include "server/lobby/testing/saved_games.h"

namespace server {
namespace {

using testing::InstallationOf;
using testing::SavedGameId;
using testing::SavedRunningGame;
using Clock = std::chrono::steady_clock;

constexpr auto Deadline = std::chrono::seconds(120);

// What the tick threads hand to the serving thread, until it runs them.
class ServingQueue {
 public:
  void Post(std::function<void()> fn) {
    {
      std::lock_guard lock(mu_);
      fns_.push_back(std::move(fn));
    }
    ready_.notify_all();
  }
  // Runs what was posted until `done` holds; false if it still does not
  // at the deadline.
  bool RunUntil(const std::function<bool()>& done) {
    const auto until = Clock::now() + Deadline;
    while (!done()) {
      std::unique_lock lock(mu_);
      if (!ready_.wait_until(lock, until, [&] { return !fns_.empty(); })) return false;
      auto fns = std::exchange(fns_, {});
      lock.unlock();
      for (auto& fn : fns) fn();
    }
    return true;
  }

 private:
  std::mutex mu_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> fns_;
};

// Holds the tick that enters it until released, like a game whose tick
// takes very long.
class Gate {
 public:
  void Hold() {
    std::unique_lock lock(mu_);
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
  }
  bool WaitHeld() {
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, Deadline, [&] { return held_; });
  }
  void Release() {
    std::lock_guard lock(mu_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
};

// A lobby on `threads` tick threads (0: none) over `store`, recording what
// it sends.
struct PoolLobby {
  PoolLobby(size_t threads, LobbyOptions options, SaveStore* store)
      : lobby(
            [this](SessionId id, std::shared_ptr<const std::string> text) {
              auto env = protocol::DecodeEnvelope(*text);
              EXPECT_TRUE(env.has_value()) << *text;
              if (env) sent[id].push_back(*env);
            },
            [](SessionId) {}, store, withPool(std::move(options), threads)) {
    SetLogQuiet(true);
  }
  LobbyOptions withPool(LobbyOptions o, size_t threads) {
    o.TickThreads = threads;
    o.Post = [q = queue](std::function<void()> fn) { q->Post(std::move(fn)); };
    return o;
  }

  template <typename T>
  void send(SessionId id, std::string_view type, const T& payload) {
    lobby.Received(id, *protocol::Encode(type, 0, payload));
  }
  // Connects installation n as connection n + 1 and brings it back to its
  // seat in its game.
  void rejoin(int n) {
    const SessionId id = static_cast<SessionId>(n + 1);
    lobby.Opened(id, "");
    send(id, "Hello", protocol::NewHello("P", InstallationOf(n), 0));
    send(id, "JoinGame", protocol::JoinGame{SavedGameId(n)});
  }
  size_t count(SessionId id, std::string_view type) {
    size_t n = 0;
    for (const auto& env : sent[id]) n += env.Type == type;
    return n;
  }
  int64_t ticks(int n) {
    auto counts = lobby.TickCounts();
    auto it = counts.find(SavedGameId(n));
    return it == counts.end() ? -1 : it->second;
  }

  // Declared first: it outlives the lobby's tick threads.
  std::shared_ptr<ServingQueue> queue = std::make_shared<ServingQueue>();
  std::map<SessionId, std::vector<protocol::Envelope>> sent;
  Lobby lobby;
};

std::unique_ptr<SaveStore> storeWith(const std::vector<SavedGame>& saves) {
  auto store = SaveStore::Open(":memory:");
  EXPECT_TRUE(store) << store.error().message;
  EXPECT_TRUE((*store)->Save(saves));
  return std::move(*store);
}

// Many games at once on several threads, each with a player who sends
// commands, play exactly the worlds they play one after the other on the
// serving thread: the ticks share nothing and every command lands at the
// same tick.
TEST(LobbyPool, ManyGamesOnSeveralTickThreadsPlayTheWorldsTheyPlayOnNone) {
  constexpr int Games = 8;
  constexpr int Ticks = 60;
  std::vector<SavedGame> saves;
  for (int n = 0; n < Games; ++n) saves.push_back(SavedRunningGame(n, 3, 0, 14));
  std::map<std::string, SavedGame> first;
  for (size_t threads : {0, 1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " tick threads");
    auto store = storeWith(saves);
    {
      PoolLobby p(threads, {}, store.get());
      ASSERT_TRUE(p.lobby.Load());
      for (int n = 0; n < Games; ++n) {
        p.rejoin(n);
        const auto snap = p.sent[n + 1].back();
        ASSERT_EQ(snap.Type, "StateSnapshot");
        protocol::WorldSnapshot world;
        ASSERT_TRUE(protocol::Decode(snap, world));
        // Houses around the headquarters, some of which fit; what does not
        // is refused the same way each time.
        const Hex hq = world.Buildings.at(0).Hex;
        for (int d = 0; d < 6; ++d)
          p.send(n + 1, "PlaceBuilding",
                 protocol::PlaceBuilding{types::BuildingType("SmallHouse"),
                                         hq.Add(hexmap::Direction(d).Scale(3))});
      }
      for (int t = 0; t < Ticks; ++t) {
        p.lobby.Tick();
        p.lobby.Settle();
      }
      EXPECT_EQ(p.lobby.Figures().TickThreads, threads);
      for (int n = 0; n < Games; ++n) {
        EXPECT_EQ(p.ticks(n), Ticks) << SavedGameId(n);
        EXPECT_EQ(p.count(n + 1, "StateDelta"), static_cast<size_t>(Ticks)) << SavedGameId(n);
      }
      p.lobby.Stop();
    }
    auto saved = store->LoadAll();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), static_cast<size_t>(Games));
    for (const SavedGame& g : *saved) {
      protocol::WorldSnapshot world;
      ASSERT_TRUE(protocol::FromJson(g.WorldJson, world));
      EXPECT_EQ(world.Tick, Ticks) << g.ID;
      const SavedGame& start = saves.at(std::stoi(g.ID.substr(2)));
      EXPECT_NE(g.WorldJson, start.WorldJson) << g.ID << " did not change";
      auto [it, fresh] = first.try_emplace(g.ID, g);
      if (fresh) continue;
      EXPECT_EQ(g.WorldJson, it->second.WorldJson) << g.ID;
      EXPECT_EQ(g.EconomyJson, it->second.EconomyJson) << g.ID;
      EXPECT_EQ(g.NextId, it->second.NextId) << g.ID;
    }
  }
}

// One game's tick that does not come back holds up that game alone: the
// others tick on, the held one counts what it owes (a second's worth at
// most) and makes it up once it is back, and someone who takes over one of
// its bots meanwhile gets a snapshot before any delta.
TEST(LobbyPool, AGameWhoseTickHangsHoldsUpOnlyItself) {
  Gate gate;
  LobbyOptions options;
  options.BeforeTick = [&](const std::string& id, World&) {
    if (id == SavedGameId(0)) gate.Hold();
  };
  auto store = storeWith({SavedRunningGame(0, 2, 0, 12), SavedRunningGame(1, 2, 0, 12),
                          SavedRunningGame(2, 2, 0, 12)});
  PoolLobby p(2, options, store.get());
  // Destroyed before the lobby, whose tick threads must not stay held.
  struct ReleaseOnExit {
    Gate& g;
    ~ReleaseOnExit() { g.Release(); }
  } release{gate};
  ASSERT_TRUE(p.lobby.Load());
  for (int n = 0; n < 3; ++n) p.rejoin(n);
  auto onlyTheHeldOneOut = [&] { return p.lobby.Figures().Ticking == 1; };

  p.lobby.Tick();
  ASSERT_TRUE(gate.WaitHeld());
  ASSERT_TRUE(p.queue->RunUntil(onlyTheHeldOneOut));

  const SessionId taker = 9;
  p.lobby.Opened(taker, "");
  p.send(taker, "Hello", protocol::NewHello("Tia", "id-tia", 0));
  p.send(taker, "JoinGame", protocol::JoinGame{SavedGameId(0)});
  const auto offer = p.sent[taker].back();
  ASSERT_EQ(offer.Type, "TakeoverOptions");
  protocol::TakeoverOptions bots;
  ASSERT_TRUE(protocol::Decode(offer, bots));
  ASSERT_EQ(bots.Bots.size(), 1u);
  p.send(taker, "TakeOver", protocol::TakeOver{bots.Bots[0].PlayerID});
  EXPECT_EQ(p.sent[taker].back().Type, "TakeoverOptions") << "a snapshot of a world on its way";

  constexpr int LobbyTicks = 30;
  for (int t = 1; t < LobbyTicks; ++t) {
    p.lobby.Tick();
    ASSERT_TRUE(p.queue->RunUntil(onlyTheHeldOneOut));
  }
  EXPECT_EQ(p.ticks(1), LobbyTicks);
  EXPECT_EQ(p.ticks(2), LobbyTicks);
  EXPECT_EQ(p.ticks(0), 0);
  const LobbyFigures held = p.lobby.Figures();
  EXPECT_EQ(held.TickThreads, 2u);
  EXPECT_EQ(held.TicksBehind, TickHz);
  EXPECT_EQ(held.TicksSkipped, static_cast<uint64_t>(LobbyTicks - 1 - TickHz));
  EXPECT_EQ(p.count(1, "StateDelta"), 0u);

  gate.Release();
  ASSERT_TRUE(p.queue->RunUntil([&] {
    const LobbyFigures f = p.lobby.Figures();
    return f.Ticking == 0 && f.TicksBehind == 0;
  }));
  EXPECT_EQ(p.ticks(0), 1 + TickHz);
  EXPECT_EQ(p.count(1, "StateDelta"), static_cast<size_t>(1 + TickHz));

  // The taker's snapshot came before any delta and shows its seat taken.
  const auto& got = p.sent[taker];
  auto snapAt = std::find_if(got.begin(), got.end(),
                             [](const auto& env) { return env.Type == "StateSnapshot"; });
  ASSERT_NE(snapAt, got.end());
  for (auto it = got.begin(); it != snapAt; ++it) EXPECT_NE(it->Type, "StateDelta");
  protocol::WorldSnapshot snap;
  ASSERT_TRUE(protocol::Decode(*snapAt, snap));
  EXPECT_EQ(snap.YouID, bots.Bots[0].PlayerID);
  auto me = std::find_if(snap.Players.begin(), snap.Players.end(),
                         [&](const auto& player) { return player.ID == snap.YouID; });
  ASSERT_NE(me, snap.Players.end());
  EXPECT_FALSE(me->IsBot);
  int64_t deltas = 0;
  for (auto it = snapAt; it != got.end(); ++it) {
    protocol::StateDelta d;
    if (it->Type != "StateDelta" || !protocol::Decode(*it, d)) continue;
    EXPECT_GT(d.Tick, snap.Tick);
    ++deltas;
  }
  EXPECT_GT(deltas, 0);
}

// Pausing is answered at once, even while the world is on a tick thread,
// and the world takes it at its next tick: the ticks it still owes then
// pass without a step.
TEST(LobbyPool, APauseWhileTheWorldIsOutHoldsItFromItsNextTickOn) {
  Gate gate;
  LobbyOptions options;
  options.BeforeTick = [&](const std::string& id, World&) {
    if (id == SavedGameId(0)) gate.Hold();
  };
  auto store = storeWith({SavedRunningGame(0, 1, 0, 12)});
  PoolLobby p(2, options, store.get());
  struct ReleaseOnExit {
    Gate& g;
    ~ReleaseOnExit() { g.Release(); }
  } release{gate};
  ASSERT_TRUE(p.lobby.Load());
  p.rejoin(0);
  p.lobby.Tick();
  ASSERT_TRUE(gate.WaitHeld());
  p.lobby.Received(1, *protocol::Encode("Pause", 0));
  ASSERT_EQ(p.sent[1].back().Type, "PauseState");
  protocol::PauseState paused;
  ASSERT_TRUE(protocol::Decode(p.sent[1].back(), paused));
  EXPECT_TRUE(paused.Paused);
  for (int t = 0; t < 3; ++t) p.lobby.Tick();
  EXPECT_EQ(p.lobby.Figures().TicksBehind, 3);

  gate.Release();
  ASSERT_TRUE(p.queue->RunUntil([&] {
    const LobbyFigures f = p.lobby.Figures();
    return f.Ticking == 0 && f.TicksBehind == 0;
  }));
  EXPECT_EQ(p.ticks(0), 1) << "a paused world stepped";
  p.lobby.Received(1, *protocol::Encode("Pause", 0));
  p.lobby.Tick();
  p.lobby.Settle();
  EXPECT_EQ(p.ticks(0), 2);
}

}  // namespace
}  // namespace server
