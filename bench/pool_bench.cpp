/*
 * Finds by trial how many games a server process can keep at full tick rate. PoolRun grows a few
 * worlds once, then searches over the number of games for each thread setting. Each probe goes
 * through tryGames, which saves copies of the worlds, starts a server on them, joins one player
 * per game and records what arrives on two client threads. Only after those threads have been
 * joined are the records read and judged. A probe shares nothing with the next but the grown
 * worlds, which it only copies from.
 */
#include "pool_bench.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>
#include <utility>

#include "server/lobby/testing/saved_games.h"
#include "server/store/save_store.h"
#include "server_process.h"
#include "ws_peer.h"

namespace bench {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

// A game's player: when each delta came and which tick it carried.
struct Player {
  // The peer works on the given context, so the context has to outlive the player.
  explicit Player(asio::io_context& ioc) : peer(ioc.get_executor()) {}
  Peer peer;
  // Written by the thread that runs this player's context; tryGames reads it only after that
  // thread has ended.
  std::vector<std::pair<Clock::time_point, int64_t>> deltas;
  // The honest player's pings, by number; negative until answered.
  std::vector<Clock::time_point> sent;
  // Grows in step with `sent`, so one index serves both.
  std::vector<double> rttMs;
};

// Searches the text instead of decoding it, which keeps reading large deltas cheap. Takes the
// first match: `"tick":1200,` gives 1200, as atoll stops at the comma. Without the key the result
// is -1.
int64_t tickOf(std::string_view text) {
  constexpr std::string_view key = "\"tick\":";
  const size_t at = text.find(key);
  return at == std::string_view::npos ? -1 : std::atoll(text.data() + at + key.size());
}

// Returns an empty string on success and the reason otherwise. The number n has to be the one
// tryGames used for the save, since both the installation and the game ID are derived from it.
Task<std::string> join(Player& p, uint16_t port, int n) {
  const bool greeted = co_await p.peer.Join(port, server::testing::InstallationOf(n));
  if (!greeted) co_return p.peer.Failure();
  const std::string back = Message("JoinGame", protocol::JoinGame{server::testing::SavedGameId(n)});
  co_await p.peer.Send(back);
  const auto snapshot = co_await p.peer.Expect("StateSnapshot");
  if (!snapshot) co_return "game " + std::to_string(n) + ": " + p.peer.Failure();
  co_return "";
}

Task<void> reads(Player& p) {
  std::function<void(std::string_view)> seen = [&p](std::string_view text) {
    // Taken before any parsing, so that decoding does not count as part of the round trip.
    const auto now = Clock::now();
    const std::string_view type = TypeOf(text);
    if (type == "StateDelta") {
      p.deltas.emplace_back(now, tickOf(text));
    } else if (type == "Pong") {
      protocol::Pong pong;
      auto env = protocol::DecodeEnvelope(text);
      if (!env || !protocol::Decode(*env, pong)) return;
      const auto n = static_cast<size_t>(pong.T);
      // Ignores numbers that were never sent, and a second Pong for the same Ping, so the first
      // answer stands.
      if (pong.T >= 0 && n < p.sent.size() && p.rttMs[n] < 0)
        p.rttMs[n] = std::chrono::duration<double, std::milli>(now - p.sent[n]).count();
    }
  };
  co_await p.peer.Drain(seen);
}

// A Ping every 20 to 50 ms, a random gap so that they do not keep step with
// the ticks.
Task<void> pings(Player& p) {
  // The fixed seed gives each try the same sequence of gaps, which keeps the tries comparable.
  std::minstd_rand random(7);
  std::uniform_int_distribution<int> gapMs(20, 50);
  for (;;) {
    co_await Sleep(std::chrono::milliseconds(gapMs(random)));
    // The Ping's number is its index in `sent`. Both entries are added before sending, so reads()
    // finds the slot however soon the Pong comes. The two coroutines share one context run by one
    // thread, so they need no lock.
    const auto n = static_cast<int64_t>(p.sent.size());
    const std::string ping = Message("Ping", protocol::Ping{n});
    p.sent.push_back(Clock::now());
    p.rttMs.push_back(-1);
    const bool sent = co_await p.peer.Send(ping);
    if (!sent) co_return;
  }
}

// Ticks per second of one player's game between `from` and `to`, counted
// from the first and last delta in that time.
double rateOf(const Player& p, Clock::time_point from, Clock::time_point to) {
  // Divides the ticks between the two outermost deltas by the time between them, not by the
  // window's length. Tick 1000 at 0.1 s and tick 1078 at 7.9 s give 78 / 7.8 = 10.0.
  const std::pair<Clock::time_point, int64_t>*first = nullptr, *last = nullptr;
  for (const auto& d : p.deltas) {
    if (d.first < from || d.first >= to) continue;
    if (!first) first = &d;
    last = &d;
  }
  // Fewer than two deltas give no time span to divide by; the resulting 0 makes the try count as
  // not held.
  if (!first || first == last) return 0;
  return static_cast<double>(last->second - first->second) /
         std::chrono::duration<double>(last->first - first->first).count();
}

// Nearest rank, without interpolation: for 250 values and p = 0.99, 247.5 rounds up to rank 248,
// index 247. The clamp keeps p = 0 from reaching before the first value. The vector is a copy, so
// sorting leaves the caller's order alone.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// A non-empty `failure` means that the try could not be carried out, which ends the whole run;
// `held` being false is an ordinary result that steers the search. A `cpuShare` of 1 is one core
// fully used.
struct Try {
  bool held = false;
  double slowest = 0, mean = 0, pingP99 = 0, cpuShare = 0;
  std::string failure;
};

// `games` games from `grown` (copied round) on a fresh server with
// `threads` tick threads, each with its player; the first player pings.
Try tryGames(const std::string& binary, const std::vector<server::SavedGame>& grown, int games,
             int threads, int seconds, int serverCores) {
  Try out;
  const std::string folder = MakeTempFolder("kolta-pool");
  if (folder.empty()) return out.failure = "no temporary folder", out;
  std::filesystem::create_directories(folder + "/data");
  {
    // The block closes the store before the server process starts on the same folder.
    auto store = server::SaveStore::Open(folder + "/data/games.sqlite");
    if (!store) return out.failure = store.error().message, out;
    std::vector<server::SavedGame> saves;
    for (int n = 0; n < games; ++n) {
      // With 12 worlds, game 13 is a copy of world 1. Copies need their own ID and creator, set
      // below from n just as join() derives them.
      server::SavedGame g = grown[static_cast<size_t>(n) % grown.size()];
      g.ID = server::testing::SavedGameId(n);
      g.Name = g.ID;
      g.CreatorHash = server::HashClientId(server::testing::InstallationOf(n));
      g.Seats[0].ClientHash = g.CreatorHash;
      saves.push_back(std::move(g));
    }
    if (auto r = (*store)->Save(saves); !r) return out.failure = r.error().message, out;
  }
  // All players connect from this process, so the limit per address has to be as high as the
  // total; 160 games give 384.
  const std::string cap = std::to_string(2 * games + 64);
  auto srv = ServerProcess::Start(binary, folder,
                                  {"--tick-threads", std::to_string(threads), "--max-connections",
                                   cap, "--max-per-address", cap},
                                  serverCores);
  if (!srv) return out.failure = srv.error().message, out;

  // The pinging player has a context and thread of its own, so that handling the other players'
  // deltas does not delay the moment its Pongs are timed.
  asio::io_context honestIoc, othersIoc;
  // Held by pointer because the coroutines keep references to the players, which must not move
  // when the vector grows.
  std::vector<std::unique_ptr<Player>> players;
  for (int n = 0; n < games; ++n)
    players.push_back(std::make_unique<Player>(n == 0 ? honestIoc : othersIoc));
  for (int n = 0; n < games && out.failure.empty(); ++n)
    out.failure = RunSetup(n == 0 ? honestIoc : othersIoc, join(*players[n], (*srv)->Port(), n),
                           std::chrono::minutes(2));
  if (!out.failure.empty()) {
    std::filesystem::remove_all(folder);
    return out;
  }
  // Spawned before the threads start, so until then only this thread touches the contexts.
  for (auto& p : players)
    asio::co_spawn(p == players[0] ? honestIoc : othersIoc, reads(*p), asio::detached);
  asio::co_spawn(honestIoc, pings(*players[0]), asio::detached);
  std::thread honestThread([&] { honestIoc.run(); });
  std::thread othersThread([&] { othersIoc.run(); });
  // Deltas that queued up while the others joined come in a burst first.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const auto from = Clock::now();
  // Processor time over wall time: 20 CPU seconds in an 8 second window give 2.5, printed as 250
  // %.
  const double cpuFrom = (*srv)->CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const auto to = Clock::now();
  out.cpuShare =
      ((*srv)->CpuSeconds() - cpuFrom) / std::chrono::duration<double>(to - from).count();
  // Leaves Pongs for Pings sent at the very end of the window time to arrive; otherwise they would
  // count as unanswered.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // pings() loops for as long as sending works, so the contexts are stopped rather than left to
  // run dry. After the joins the records can be read without a lock.
  honestIoc.stop();
  othersIoc.stop();
  honestThread.join();
  othersThread.join();

  out.slowest = 1e9;
  double sum = 0;
  for (const auto& p : players) {
    const double rate = rateOf(*p, from, to);
    out.slowest = std::min(out.slowest, rate);
    sum += rate;
  }
  out.mean = sum / games;
  std::vector<double> rtts;
  for (size_t i = 0; i < players[0]->sent.size(); ++i) {
    // Chosen by sending time, so a Ping from inside the window counts even if its Pong came after
    // `to`.
    if (players[0]->sent[i] < from || players[0]->sent[i] >= to) continue;
    // An unanswered Ping counts as the longest wait there is.
    rtts.push_back(players[0]->rttMs[i] < 0 ? 1e9 : players[0]->rttMs[i]);
  }
  out.pingP99 = percentile(rtts, 0.99);
  // 10.0 to one decimal in the slowest game, which also says that no player
  // fell behind or was dropped.
  out.held = out.slowest >= 9.95;
  players.clear();
  (void)(*srv)->Stop();
  std::filesystem::remove_all(folder);
  return out;
}

}  // namespace

int PoolRun(const std::string& serverBinary, const PoolRunOptions& o) {
  // hardware_concurrency may return 0 when the number is unknown.
  const int machine = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int cores = o.ServerCores > 0 ? std::min(o.ServerCores, machine) : machine;
  // A dozen distinct worlds, grown side by side; the games beyond them are
  // copies, which tick just as much.
  const int distinct = std::clamp(o.MaxGames, 1, 12);
  // Minutes to ticks at 10 per second: 20 minutes are 12000 ticks.
  const int64_t ticks = static_cast<int64_t>(o.GrowMinutes) * 60 * 10;
  std::printf("pool run: server on %d of %d cores; growing %d six-player worlds with bots for %d game minutes\n",
              cores, machine, distinct, o.GrowMinutes);
  std::fflush(stdout);
  const auto growStart = Clock::now();
  // Sized beforehand so that each grower assigns only its own element and the vector never
  // reallocates under them.
  std::vector<server::SavedGame> grown(static_cast<size_t>(distinct));
  {
    std::vector<std::thread> growers;
    for (int k = 0; k < distinct; ++k)
      growers.emplace_back([&, k] { grown[k] = server::testing::SavedRunningGame(k, 6, ticks); });
    for (auto& t : growers) t.join();
  }
  size_t bytes = 0;
  for (const auto& g : grown) bytes += g.WorldJson.size() + g.EconomyJson.size();
  std::printf("  grown in %.0f s; %.1f MB of saves per world\n",
              std::chrono::duration<double>(Clock::now() - growStart).count(),
              static_cast<double>(bytes) / distinct / 1e6);

  // Keyed by the actual thread count: on a two-core machine the requests 0 and 2 share a key, and
  // the later result replaces the earlier.
  std::map<int, int> held;
  for (int requested : o.TickThreads) {
    const int threads = requested > 0 ? requested : cores;
    // The most games held, searched by halving between one that held and
    // one that did not, to within a twentieth.
    int good = 0, bad = o.MaxGames + 1;
    Try best;
    int probe = o.MinGames;
    // `good` is the highest count that held, `bad` the lowest that failed, or MaxGames + 1 while
    // none has. At good = 60 a gap of 3 is close enough; below 40 the search goes down to 1.
    while (bad - good > std::max(1, good / 20)) {
      const Try t = tryGames(serverBinary, grown, probe, threads, o.Seconds, o.ServerCores);
      if (!t.failure.empty()) {
        std::printf("  %d tick threads, %d games: %s\n", threads, probe, t.failure.c_str());
        return 1;
      }
      std::printf(
          "  %2d tick threads, %3d games: slowest %.2f, mean %.2f ticks/s; ping p99 %.2f ms; "
          "server %.0f%% of a core -> %s\n",
          threads, probe, t.slowest, t.mean, t.pingP99, 100 * t.cpuShare,
          t.held ? "held" : "not held");
      std::fflush(stdout);
      if (t.held) {
        good = probe;
        // Kept so that the summary reports the Ping figure at the highest load that held, not at
        // the last probe.
        best = t;
      } else {
        bad = probe;
      }
      // Doubling until one fails, then halving the gap.
      probe = bad > o.MaxGames ? std::min(o.MaxGames, good * 2) : (good + bad) / 2;
      // Starting from 2 the probes go 4, 8, 16, up to 128, then 160 at the cap. If 64 holds and
      // 128 fails, the next is 96. Once MaxGames has held, the capped doubling yields the same
      // number again, and this ends the search.
      if (probe <= good) break;
    }
    // Stays 0 only if even a single game did not hold, as halving goes down that far.
    held[threads] = good;
    if (good == 0)
      std::printf("pool run, %d tick threads: fewer than %d games held\n", threads, o.MinGames);
    else
      std::printf(
          "pool run, %d tick threads: %d games held (every game at 10.0 ticks/s; "
          "honest p99 Ping %.2f ms)\n",
          threads, good, best.pingP99);
    std::fflush(stdout);
  }
  // count() comes first because held[1] would insert a missing entry; the second test avoids
  // dividing by zero.
  if (held.count(1) && held[1] > 0)
    for (const auto& [threads, games] : held)
      if (threads != 1)
        std::printf("pool run: %d tick threads hold %.2f x the games of one\n", threads,
                    static_cast<double>(games) / held[1]);
  // Holding no games at all is still a result, so it also returns 0.
  return 0;
}

}  // namespace bench
