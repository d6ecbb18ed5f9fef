// The abandoned-games run of server_bench: see hostile_bench.h.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "hostile_bench.h"
#include "server/base/log.h"
#include "server/host/server.h"
#include "server_process.h"
#include "ws_peer.h"

namespace bench {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The server's share of a core over `length` from now, for a process in
// which nothing but the server runs meanwhile.
double cpuShareOver(Clock::duration length) {
  const double cpu = processCpuSeconds();
  const auto start = Clock::now();
  std::this_thread::sleep_for(length);
  return 100 * (processCpuSeconds() - cpu) /
         std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int AbandonedGamesRun(int games) {
  // Set aside after 8 s: long enough to measure the games while they still
  // run, short enough for a benchmark.
  constexpr int64_t sleepAfterTicks = 80;
  const std::string folder = MakeTempFolder("kolta-abandoned");
  if (folder.empty()) return std::fprintf(stderr, "abandoned games: no temporary folder\n"), 1;
  server::SetLogQuiet(true);
  server::ServerOptions options;
  options.Net.Port = 0;
  options.DataDir = folder;
  options.Lobby.Seed = 1;
  options.Lobby.SleepAfterTicks = sleepAfterTicks;
  auto srv = server::GameServer::Create(options);
  if (!srv) return std::fprintf(stderr, "%s\n", srv.error().message.c_str()), 1;
  auto port = (*srv)->Listen();
  if (!port) return std::fprintf(stderr, "%s\n", port.error().message.c_str()), 1;
  std::thread serving([&] { (*srv)->Run(); });

  // One installation per game, ten to an address: the server's caps on
  // games per installation and per address stay in force.
  asio::io_context ioc;
  std::vector<std::unique_ptr<Peer>> players;
  std::map<std::string, Clock::time_point> startedAt;
  const std::string create = Message("CreateGame", protocol::CreateGame{"", 4});
  const std::string start = Message("StartGame");
  auto setUp = [&]() -> Task<std::string> {
    for (int i = 0; i < games; ++i) {
      PeerOptions options;
      options.From = "127.0.0." + std::to_string(10 + i / 10);
      auto& p = *players.emplace_back(std::make_unique<Peer>(ioc.get_executor(), options));
      const std::string clientId = "abandoner-" + std::to_string(i);
      const bool greeted = co_await p.Join(*port, clientId);
      if (!greeted) co_return p.Failure();
      co_await p.Send(create);
      const auto room = co_await p.Expect("LobbyState");
      protocol::LobbyState state;
      if (!room || !protocol::Decode(*room, state)) co_return p.Failure();
      co_await p.Send(start);
      const auto snapshot = co_await p.Expect("StateSnapshot");
      if (!snapshot) co_return p.Failure();
      startedAt[state.GameID] = Clock::now();
    }
    co_return "";
  };
  std::string failure = RunSetup(ioc, setUp(), std::chrono::minutes(5));
  // Every player leaves at once, so that every game is set aside at the same
  // tick; till then each had a player connected.
  const auto left = Clock::now();
  for (auto& p : players) p->Abort();
  players.clear();

  double running = 0, setAside = 0;
  if (failure.empty()) {
    // From here on nothing but the server runs in this process: the clients
    // are gone and this thread sleeps, so the process's processor time is
    // the server's.
    const auto grace = std::chrono::seconds(sleepAfterTicks / server::TickHz);
    std::this_thread::sleep_until(left + std::chrono::seconds(1));
    running = cpuShareOver(grace - std::chrono::seconds(2));
    std::this_thread::sleep_until(left + grace + std::chrono::seconds(2));
    setAside = cpuShareOver(std::chrono::seconds(10));
  }
  const auto stopped = Clock::now();
  (*srv)->Stop();
  serving.join();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (!failure.empty()) return std::fprintf(stderr, "abandoned games: %s\n", failure.c_str()), 1;

  // Each game's ticks since its player left tell whether it was set aside:
  // about `sleepAfterTicks`, against some 200 had it kept running.
  std::vector<int64_t> after;
  for (const auto& [id, ticks] : (*srv)->TickCounts()) {
    auto it = startedAt.find(id);
    if (it == startedAt.end()) continue;
    after.push_back(ticks -
                    static_cast<int64_t>(std::chrono::duration<double>(left - it->second).count() *
                                         server::TickHz));
  }
  std::sort(after.begin(), after.end());
  const double toEnd = std::chrono::duration<double>(stopped - left).count() * server::TickHz;
  std::printf(
      "abandoned games: %d games of 4 seats (1 player, 3 bots), every player gone, set aside "
      "after %lld ticks\n"
      "  server CPU while they still run: %.2f %% of one core\n"
      "  server CPU once set aside:       %.2f %% of one core (goal under 1)\n"
      "  ticks after the players left: %lld to %lld per game (set aside after %lld; running to "
      "the end would be about %.0f)\n",
      games, static_cast<long long>(sleepAfterTicks), running, setAside,
      after.empty() ? 0LL : static_cast<long long>(after.front()),
      after.empty() ? 0LL : static_cast<long long>(after.back()),
      static_cast<long long>(sleepAfterTicks), toEnd);
  return 0;
}

}  // namespace bench
