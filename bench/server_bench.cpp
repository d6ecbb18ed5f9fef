// Server measurements: encoding the snapshot of a full six-player map; a
// load run of many clients in many games on loopback that prints the tick
// rate every game achieved and the CPU time of the serving thread; and a
// wire run that counts the bytes a running game puts on the socket per
// client and second, with permessage-deflate and without.
//
// A grown six-player economy is simulated flat out first, printing how many
// times faster than real time it runs and its slowest tick.
//
// Then hostile clients (bench/hostile_bench.h): per case, the server's share
// of a core and an honest player's Ping round trip, and what abandoned games
// cost before and after they are set aside.
//
// Last, the pool run (bench/pool_bench.h): how many grown six-player games
// kolta-server holds at 10.0 ticks per second with one tick thread per
// core, with one and with two, searched between the bounds of --pool-games
// with --pool-seconds measured per try (0 leaves the run out); --pool-cores
// confines the server to that many cores, as on a smaller machine.
//
//   server_bench [benchmark flags] [--economy-ticks=N] [--load-seconds=N] [--load-games=N]
//                [--wire-seconds=N] [--hostile-seconds=N] [--hostile-case=NAME]
//                [--abandoned-games=N] [--pool-seconds=N] [--pool-games=MIN:MAX]
//                [--pool-grow-minutes=N] [--pool-threads=N,N,...] [--pool-cores=N]

#include <benchmark/benchmark.h>
#include <pthread.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <thread>

#include "common/protocol/envelope.h"
#include "common/testing/byte_relay.h"
#include "hostile_bench.h"
#include "pool_bench.h"
#include "server/base/log.h"
#include "server/host/server.h"
#include "server/world/construction.h"
#include "server/world/placement.h"
#include "server/world/simulation.h"
#include "server/world/world_gen.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

// A six-player world of radius 40 that has run for a while, with building
// sites and settlers on the move.
server::World busyWorld() {
  std::vector<server::Seat> seats;
  for (int i = 0; i < 6; ++i)
    seats.push_back({"p" + std::to_string(i), "Player " + std::to_string(i), i, i > 0});
  server::World w = server::GenerateWorld(2024, seats, "Bench", 40);
  for (const auto& s : seats) {
    const auto* hq = w.HeadquartersOf(s.PlayerID);
    int placed = 0;
    for (hexmap::Hex h : w.Territory.at(s.PlayerID)) {
      if (placed == 8) break;
      if (h.Distance(hq->Hex) < 3) continue;
      if (server::CheckPlacement(w, s.PlayerID, types::BuildingType("Farm"), h)) continue;
      server::PlaceSite(w, s.PlayerID, types::BuildingType("Farm"), h);
      ++placed;
    }
  }
  for (int i = 0; i < 200; ++i) {
    server::Step(w);
    server::TakeChanges(w);
  }
  return w;
}

void BM_EncodeSnapshot(benchmark::State& state) {
  server::World w = busyWorld();
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = protocol::Encode("StateSnapshot", 0, server::Snapshot(w, "p0"));
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["tiles"] = static_cast<double>(w.Tiles.size());
  state.counters["settlers"] = static_cast<double>(w.Settlers.size());
}
BENCHMARK(BM_EncodeSnapshot)->Unit(benchmark::kMillisecond);

void BM_TickSixPlayerWorld(benchmark::State& state) {
  server::World w = busyWorld();
  for (auto _ : state) {
    server::Step(w);
    auto out = server::TakeChanges(w);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_TickSixPlayerWorld)->Unit(benchmark::kMicrosecond);

// A six-player world of radius 40 grown to a late game: each player's land
// reaches halfway to the neighbours, holds every kind of workplace with its
// worker, houses for 300 people and a few open building sites, and the stock
// is full enough that no chain starves for long.
server::World grownEconomy() {
  std::vector<server::Seat> seats;
  for (int i = 0; i < 6; ++i)
    seats.push_back({"p" + std::to_string(i), "Player " + std::to_string(i), i, i > 0});
  server::World w = server::GenerateWorld(2024, seats, "Bench", 40);
  std::map<std::string, std::vector<hexmap::Hex>> land;
  for (const auto& t : w.Tiles) {
    const protocol::Building* best = nullptr;
    for (const auto& s : seats) {
      const auto* hq = w.HeadquartersOf(s.PlayerID);
      if (!best || hq->Hex.Distance(t.Hex) < best->Hex.Distance(t.Hex)) best = hq;
    }
    land[best->OwnerID].push_back(t.Hex);
  }
  for (auto& [player, tiles] : land) w.SetTerritory(player, tiles);
  const char* kinds[] = {"LumberjackHut", "Forester", "Sawmill",    "Stonemason",
                         "Farm",          "Mill",     "Bakery",     "HuntingLodge",
                         "AnimalFarm",    "Butcher",  "Fisher",     "Schloss",
                         "Mine",          "Smelter",  "Blacksmith", "Goldsmith"};
  for (auto& p : w.Players) {
    for (const auto& r : types::AllResources()) p.Stock[r] = 500;
    const hexmap::Hex home = w.HeadquartersOf(p.ID)->Hex;
    std::vector<hexmap::Hex> order = land[p.ID];
    std::sort(order.begin(), order.end(),
              [&](hexmap::Hex a, hexmap::Hex b) { return a.Distance(home) < b.Distance(home); });
    auto placeNear = [&](const char* kind, bool done) {
      types::BuildingType type(kind);
      for (hexmap::Hex h : order) {
        if (h.Distance(home) < 3 || server::CheckPlacement(w, p.ID, type, h)) continue;
        std::string id = server::PlaceSite(w, p.ID, type, h);
        if (done) w.Buildings.at(id).Construction = 100;
        return true;
      }
      return false;
    };
    for (int round = 0; round < 4; ++round)
      for (const char* kind : kinds) placeNear(kind, true);
    for (int i = 0; i < 47; ++i) placeNear("BigHouse", true);
    for (int i = 0; i < 5; ++i) placeNear("SmallHouse", false);
  }
  server::RefreshPlayers(w);
  for (auto& p : w.Players) w.Idle[p.ID] = p.PopulationCap - p.Population;
  server::RefreshPlayers(w);
  return w;
}

// This thread's processor time in milliseconds: other programs on a shared
// machine stretch the wall clock, not this.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The grown economy simulated as fast as it runs on this thread.
void economyRun(int ticks) {
  server::World w = grownEconomy();
  server::TakeChanges(w);
  double total = 0, peak = 0, wall = 0, settledPeak = 0;
  int peakAt = 0;
  size_t peakSettlers = 0, buildings = w.Buildings.size(), deltaBytes = 0;
  for (int i = 0; i < ticks; ++i) {
    auto start = Clock::now();
    double cpuStart = threadCpuMs();
    server::Step(w);
    auto out = server::TakeChanges(w);
    double ms = threadCpuMs() - cpuStart;
    wall += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    total += ms;
    if (ms > peak) peakAt = i;
    peak = std::max(peak, ms);
    // The bench world starts with every worker still to walk in; after the
    // first ten seconds it runs as a grown game does.
    if (i >= 100) settledPeak = std::max(settledPeak, ms);
    peakSettlers = std::max(peakSettlers, w.Settlers.size());
    if (auto text = protocol::Encode("StateDelta", 0, out.Delta)) deltaBytes += text->size();
  }
  int32_t population = 0;
  for (const auto& p : w.Players) population += p.Population;
  double seconds = total / 1000;
  std::printf(
      "economy run: 6 players, radius 40, %zu buildings, population %d, up to %zu settlers on "
      "the map\n"
      "  %d ticks (%.0f s of game) in %.2f s of processor time = %.0f x real time (goal 100);"
      " %.2f s on the wall clock\n"
      "  tick, processor time: mean %.3f ms, peak %.3f ms at tick %d, after the first 100 ticks"
      " %.3f ms (goal under 5)\n"
      "  deltas: %.1f kB per second of game, uncompressed\n",
      buildings, population, peakSettlers, ticks, ticks / 10.0, seconds, ticks / 10.0 / seconds,
      wall / 1000, total / ticks, peak, peakAt, settledPeak, deltaBytes / 1000.0 / (ticks / 10.0));
}

// One client of the load run.
struct LoadClient {
  explicit LoadClient(asio::io_context& ioc) : ws(ioc) {}

  void send(const std::string& text) { ws.write(asio::buffer(text)); }
  protocol::Envelope expect(std::string_view type) {
    for (;;) {
      buf.clear();
      ws.read(buf);
      auto env = protocol::DecodeEnvelope(beast::buffers_to_string(buf.data()));
      if (env && env->Type == type) return *env;
    }
  }
  void readLoop() {
    ws.async_read(buf, [this](beast::error_code ec, size_t n) {
      if (ec) return;
      ++messages;
      bytes += n;
      std::string text = beast::buffers_to_string(buf.data());
      buf.clear();
      if (text.find("\"StateDelta\"") != std::string::npos) {
        auto env = protocol::DecodeEnvelope(text);
        protocol::StateDelta d;
        if (env && protocol::Decode(*env, d)) {
          auto now = Clock::now();
          // Deltas that queued up while the other games were being set up
          // arrive in a burst; the measurement starts after them.
          if (now < measureFrom) return readLoop();
          if (firstTick < 0) {
            firstTick = d.Tick;
            firstAt = now;
          }
          lastTick = d.Tick;
          lastAt = now;
        }
      }
      readLoop();
    });
  }

  websocket::stream<asio::ip::tcp::socket> ws;
  beast::flat_buffer buf;
  Clock::time_point measureFrom;
  int64_t firstTick = -1, lastTick = -1;
  Clock::time_point firstAt, lastAt;
  size_t messages = 0, bytes = 0;
};

// Two clients that open a game together and place some building sites so
// that settlers walk; both are added to `clients`. With `deflate` they offer
// permessage-deflate, as the game's client does.
void startGame(asio::io_context& ioc, uint16_t port, bool deflate,
               std::vector<std::unique_ptr<LoadClient>>& clients) {
  auto creator = std::make_unique<LoadClient>(ioc);
  auto joiner = std::make_unique<LoadClient>(ioc);
  for (auto* c : {creator.get(), joiner.get()}) {
    asio::ip::tcp::resolver resolver(ioc);
    asio::connect(c->ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
    c->ws.read_message_max(8 << 20);
    if (deflate) {
      websocket::permessage_deflate pmd;
      pmd.client_enable = true;
      c->ws.set_option(pmd);
    }
    c->ws.handshake("127.0.0.1", "/ws");
    c->ws.text(true);
    std::string id = "load-" + std::to_string(clients.size() + (c == joiner.get()));
    c->send(*protocol::Encode("Hello", 0, protocol::NewHello(id, id, 0)));
    c->expect("Welcome");
  }
  creator->send(*protocol::Encode("CreateGame", 0, protocol::CreateGame{"", 2}));
  protocol::LobbyState st;
  (void)protocol::Decode(creator->expect("LobbyState"), st);
  joiner->send(*protocol::Encode("JoinGame", 0, protocol::JoinGame{st.GameID}));
  joiner->expect("LobbyState");
  creator->send(*protocol::Encode("StartGame", 0));
  protocol::WorldSnapshot snap;
  (void)protocol::Decode(creator->expect("StateSnapshot"), snap);
  joiner->expect("StateSnapshot");
  for (const auto& b : snap.Buildings) {
    if (b.OwnerID != snap.YouID) continue;
    for (int d = 0; d < 6; ++d)
      creator->send(
          *protocol::Encode("PlaceBuilding", 0,
                            protocol::PlaceBuilding{types::BuildingType("SmallHouse"),
                                                    b.Hex.Add(hexmap::Direction(d).Scale(3))}));
  }
  clients.push_back(std::move(creator));
  clients.push_back(std::move(joiner));
}

double threadCpuSeconds(std::thread& t) {
  clockid_t id;
  if (pthread_getcpuclockid(t.native_handle(), &id) != 0) return 0;
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int loadRun(int seconds, int games) {
  server::SetLogQuiet(true);
  server::ServerOptions options;
  options.Net.Port = 0;
  // Every load client connects from this machine.
  options.Net.MaxConnectionsPerAddress = options.Net.MaxConnections;
  auto srv = server::GameServer::Create(options);
  if (!srv) return std::fprintf(stderr, "%s\n", srv.error().message.c_str()), 1;
  auto port = (*srv)->Listen();
  if (!port) return std::fprintf(stderr, "%s\n", port.error().message.c_str()), 1;
  std::thread serving([&] { (*srv)->Run(); });

  asio::io_context ioc;
  std::vector<std::unique_ptr<LoadClient>> clients;
  for (int g = 0; g < games; ++g) startGame(ioc, *port, false, clients);
  for (auto& c : clients) {
    c->measureFrom = Clock::now() + std::chrono::seconds(2);
    c->readLoop();
  }

  double cpuStart = threadCpuSeconds(serving);
  auto start = Clock::now();
  std::thread pinger([&] {
    // A ping per client every two seconds, as real clients do.
    for (int i = 0; i < seconds / 2; ++i) {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      asio::post(ioc, [&] {
        for (auto& c : clients) {
          auto text =
              std::make_shared<std::string>(*protocol::Encode("Ping", 0, protocol::Ping{1}));
          c->ws.async_write(asio::buffer(*text), [text](beast::error_code, size_t) {});
        }
      });
    }
  });
  ioc.run_for(std::chrono::seconds(seconds));
  pinger.join();
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  double cpu = threadCpuSeconds(serving) - cpuStart;

  double lo = 1e9, hi = 0, sum = 0;
  size_t messages = 0, bytes = 0;
  for (size_t i = 0; i < clients.size(); i += 2) {
    const LoadClient& c = *clients[i];
    double span = std::chrono::duration<double>(c.lastAt - c.firstAt).count();
    double rate = span > 0 ? static_cast<double>(c.lastTick - c.firstTick) / span : 0;
    lo = std::min(lo, rate);
    hi = std::max(hi, rate);
    sum += rate;
  }
  for (const auto& c : clients) {
    messages += c->messages;
    bytes += c->bytes;
  }
  std::printf(
      "load run: %zu clients in %d games for %.1f s\n"
      "  ticks per second per game: min %.2f, mean %.2f, max %.2f (goal 10.0)\n"
      "  serving thread CPU: %.2f s = %.1f%% of one core\n"
      "  received: %zu messages, %.1f MB\n",
      clients.size(), games, wall, lo, sum / games, hi, cpu, 100 * cpu / wall, messages,
      static_cast<double>(bytes) / 1e6);

  (*srv)->Stop();
  serving.join();
  return 0;
}

// One running game of two players, reached through a relay that counts what
// crosses the socket, once with permessage-deflate offered and once
// without. Only the steady state counts: the snapshot and the placement
// answers go by before the counting starts.
int wireRun(int seconds) {
  server::SetLogQuiet(true);
  std::printf("wire run: one game of 2 clients, %d s each way\n", seconds);
  for (bool deflate : {false, true}) {
    server::ServerOptions options;
    options.Net.Port = 0;
    auto srv = server::GameServer::Create(options);
    if (!srv) return std::fprintf(stderr, "%s\n", srv.error().message.c_str()), 1;
    auto port = (*srv)->Listen();
    if (!port) return std::fprintf(stderr, "%s\n", port.error().message.c_str()), 1;
    std::thread serving([&] { (*srv)->Run(); });
    {
      common::testing::ByteRelay relay(*port);
      asio::io_context ioc;
      std::vector<std::unique_ptr<LoadClient>> clients;
      startGame(ioc, relay.Port(), deflate, clients);
      for (auto& c : clients) c->readLoop();
      ioc.run_for(std::chrono::seconds(2));
      // Joining: the lobby's answers, the snapshot and the first deltas.
      const double joined = static_cast<double>(relay.FromTarget()) / double(clients.size());
      relay.Reset();
      for (auto& c : clients) c->bytes = 0;
      double cpuStart = threadCpuSeconds(serving);
      auto start = Clock::now();
      // A ping per client every two seconds, as real clients do.
      asio::steady_timer pings(ioc);
      std::function<void()> ping = [&] {
        for (auto& c : clients) {
          auto text =
              std::make_shared<std::string>(*protocol::Encode("Ping", 0, protocol::Ping{1}));
          c->ws.async_write(asio::buffer(*text), [text](beast::error_code, size_t) {});
        }
        pings.expires_after(std::chrono::seconds(2));
        pings.async_wait([&](beast::error_code ec) {
          if (!ec) ping();
        });
      };
      ping();
      ioc.run_for(std::chrono::seconds(seconds));
      double wall = std::chrono::duration<double>(Clock::now() - start).count();
      double cpu = threadCpuSeconds(serving) - cpuStart;
      double n = static_cast<double>(clients.size());
      size_t inflated = 0;
      for (const auto& c : clients) inflated += c->bytes;
      std::printf(
          "  %-13s joining %8.0f B/client, then down %8.0f B/client/s (messages %8.0f "
          "B/client/s)   up %6.0f B/client/s   serving thread CPU %.1f%% of one core\n",
          deflate ? "deflate:" : "uncompressed:", joined,
          static_cast<double>(relay.FromTarget()) / n / wall,
          static_cast<double>(inflated) / n / wall,
          static_cast<double>(relay.ToTarget()) / n / wall, 100 * cpu / wall);
      for (auto& c : clients) {
        beast::error_code ignored;
        beast::get_lowest_layer(c->ws).close(ignored);
      }
    }
    (*srv)->Stop();
    serving.join();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60, games = 25, economyTicks = 6000, wireSeconds = 20, hostileSeconds = 6,
      abandonedGames = 40;
  std::string hostileCase;
  bench::PoolRunOptions pool;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--load-seconds=", 15) == 0)
      seconds = std::atoi(argv[i] + 15);
    else if (std::strncmp(argv[i], "--load-games=", 13) == 0)
      games = std::atoi(argv[i] + 13);
    else if (std::strncmp(argv[i], "--economy-ticks=", 16) == 0)
      economyTicks = std::atoi(argv[i] + 16);
    else if (std::strncmp(argv[i], "--wire-seconds=", 15) == 0)
      wireSeconds = std::atoi(argv[i] + 15);
    else if (std::strncmp(argv[i], "--hostile-seconds=", 18) == 0)
      hostileSeconds = std::atoi(argv[i] + 18);
    else if (std::strncmp(argv[i], "--hostile-case=", 15) == 0)
      hostileCase = argv[i] + 15;
    else if (std::strncmp(argv[i], "--abandoned-games=", 18) == 0)
      abandonedGames = std::atoi(argv[i] + 18);
    else if (std::strncmp(argv[i], "--pool-seconds=", 15) == 0)
      pool.Seconds = std::atoi(argv[i] + 15);
    else if (std::sscanf(argv[i], "--pool-games=%d:%d", &pool.MinGames, &pool.MaxGames) == 2)
      continue;
    else if (std::strncmp(argv[i], "--pool-cores=", 13) == 0)
      pool.ServerCores = std::atoi(argv[i] + 13);
    else if (std::strncmp(argv[i], "--pool-grow-minutes=", 20) == 0)
      pool.GrowMinutes = std::atoi(argv[i] + 20);
    else if (std::strncmp(argv[i], "--pool-threads=", 15) == 0) {
      pool.TickThreads.clear();
      for (const char* p = argv[i] + 15; *p;) {
        pool.TickThreads.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p == ',') ++p;
      }
    } else
      rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (economyTicks > 0) economyRun(economyTicks);
  if (wireSeconds > 0)
    if (int failed = wireRun(wireSeconds)) return failed;
  if (seconds > 0 && games > 0)
    if (int failed = loadRun(seconds, games)) return failed;
  if (hostileSeconds > 0)
    if (int failed = bench::HostileRun(KOLTA_SERVER_BINARY, hostileSeconds, hostileCase))
      return failed;
  if (abandonedGames > 0)
    if (int failed = bench::AbandonedGamesRun(abandonedGames)) return failed;
  if (pool.Seconds > 0) return bench::PoolRun(KOLTA_SERVER_BINARY, pool);
  return 0;
}
