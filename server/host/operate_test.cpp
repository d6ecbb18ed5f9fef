// What an operator sees of a running server: its health and its figures over
// HTTP on the server's own port.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "server/host/testing/http_get.h"
#include "server/host/testing/running_server.h"

namespace server {
namespace {

using testing::HttpGet;
using testing::RunningServer;
using testing::TestClient;

// Checks the page against the text exposition format and returns its
// samples by name with labels, such as `kolta_games{state="waiting"}`.
std::map<std::string, double> ParseMetrics(const std::string& page) {
  static const std::regex help(R"(# HELP (kolta_[a-z_]+) \S.*)");
  static const std::regex type(R"(# TYPE (kolta_[a-z_]+) (counter|gauge|histogram))");
  static const std::regex sample(
      R"((kolta_[a-z_]+)(\{[a-z]+="[^"]*"(,[a-z]+="[^"]*")*\})? (-?[0-9.]+(e[+-]?[0-9]+)?))");
  std::map<std::string, double> out;
  std::set<std::string> helped, typed;
  std::map<std::string, std::string> types;
  std::istringstream in(page);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, help)) {
      EXPECT_TRUE(helped.insert(m[1]).second) << "second HELP: " << line;
    } else if (std::regex_match(line, m, type)) {
      EXPECT_TRUE(helped.count(m[1])) << "TYPE before HELP: " << line;
      EXPECT_TRUE(typed.insert(m[1]).second) << "second TYPE: " << line;
      types[m[1]] = m[2];
    } else if (std::regex_match(line, m, sample)) {
      std::string family = m[1];
      for (const char* suffix : {"_bucket", "_sum", "_count"})
        if (!typed.count(family) && family.size() > std::strlen(suffix) &&
            family.compare(family.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
          family.resize(family.size() - std::strlen(suffix));
      EXPECT_TRUE(typed.count(family)) << "sample without TYPE: " << line;
      if (types[family] == "counter") {
        EXPECT_EQ(family.substr(family.size() - 6), "_total") << line;
      }
      out[std::string(m[1]) + std::string(m[2])] = std::stod(m[4]);
    } else {
      ADD_FAILURE() << "not in the exposition format: " << line;
    }
  }
  return out;
}

std::map<std::string, double> Metrics(uint16_t port) {
  auto res = HttpGet(port, "/metrics");
  EXPECT_EQ(res.result_int(), 200u);
  EXPECT_EQ(std::string(res[boost::beast::http::field::content_type])
                .rfind("text/plain; version=0.0.4", 0),
            0u);
  return ParseMetrics(res.body());
}

// Polls until `pred` holds or ten seconds have passed.
template <typename Pred>
bool Eventually(Pred pred) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return pred();
}

std::filesystem::path TempDir(const char* what) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("kolta-") + what + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

TEST(Operate, MetricsFollowConnectionsGamesAndTicks) {
  const auto dir = TempDir("metrics-test");
  ServerOptions options;
  options.DataDir = dir.string();
  options.Lobby.SaveEveryTicks = 1;
  RunningServer server(options);

  auto before = Metrics(server.port);
  for (const char* name :
       {"kolta_connections_open", "kolta_connections_refused_total", "kolta_players_connected",
        "kolta_tick_duration_seconds_count", "kolta_received_bytes_total", "kolta_sent_bytes_total",
        "kolta_messages_dropped_total", "kolta_clients_dropped_behind_total",
        "kolta_reads_delayed_total", "kolta_save_duration_seconds_count",
        "kolta_save_failures_total", "kolta_process_cpu_seconds_total",
        "kolta_process_resident_memory_bytes", "kolta_tick_duration_seconds_bucket{le=\"+Inf\"}",
        "kolta_games{state=\"waiting\"}", "kolta_games{state=\"running\"}",
        "kolta_games{state=\"sleeping\"}"})
    EXPECT_TRUE(before.count(name)) << name;
  EXPECT_EQ(before["kolta_players_connected"], 0);
  EXPECT_EQ(before["kolta_games{state=\"waiting\"}"], 0);
  EXPECT_GT(before["kolta_process_resident_memory_bytes"], 0);

  auto ann = TestClient::Hello(server.port, "Ann", "id-ann-secret");
  ann->Send("CreateGame", protocol::CreateGame{"Ann's", 2});
  ann->Expect("LobbyState");
  auto during = Metrics(server.port);
  // Ann's WebSocket and this request.
  EXPECT_EQ(during["kolta_connections_open"], before["kolta_connections_open"] + 1);
  EXPECT_EQ(during["kolta_players_connected"], 1);
  EXPECT_EQ(during["kolta_games{state=\"waiting\"}"], 1);
  EXPECT_GT(during["kolta_received_bytes_total"], before["kolta_received_bytes_total"]);
  EXPECT_GT(during["kolta_sent_bytes_total"], before["kolta_sent_bytes_total"]);

  ann->Send("StartGame");
  ann->Expect("StateSnapshot");
  std::map<std::string, double> later;
  EXPECT_TRUE(Eventually([&] {
    later = Metrics(server.port);
    return later["kolta_games{state=\"running\"}"] == 1 &&
           later["kolta_tick_duration_seconds_count"] >
               during["kolta_tick_duration_seconds_count"] &&
           later["kolta_save_duration_seconds_count"] > 0;
  }));
  // Buckets count up to the total.
  EXPECT_LE(later["kolta_tick_duration_seconds_bucket{le=\"0.001\"}"],
            later["kolta_tick_duration_seconds_bucket{le=\"+Inf\"}"]);
  EXPECT_EQ(later["kolta_tick_duration_seconds_bucket{le=\"+Inf\"}"],
            later["kolta_tick_duration_seconds_count"]);

  // Nothing on the pages tells one client or address from another.
  for (const char* page : {"/metrics", "/healthz"}) {
    const std::string body = HttpGet(server.port, page).body();
    EXPECT_EQ(body.find("127.0.0.1"), std::string::npos) << page;
    EXPECT_EQ(body.find("id-ann"), std::string::npos) << page;
    EXPECT_EQ(body.find("Ann"), std::string::npos) << page;
  }
  ann.reset();
  server.Shutdown();
  std::filesystem::remove_all(dir);
}

// The guards' counters count: a connection over its address's cap is
// refused, and a client faster than flood control allows is read later.
TEST(Operate, TheGuardsCountersCountWhatTheyDid) {
  ServerOptions options;
  options.Net.MaxConnectionsPerAddress = 1;
  options.Net.MessagesPerSecond = 20;
  options.Net.Burst = 5;
  RunningServer server(options);
  const auto before = Metrics(server.port);
  // From an address of its own, so that the metrics requests are not over
  // the same cap.
  TestClient ann(server.port, "127.0.0.2");
  ann.Send("Hello", protocol::NewHello("Ann", "id-ann", 0));
  ann.Expect("Welcome");
  EXPECT_ANY_THROW(TestClient(server.port, "127.0.0.2")) << "a second one from the address";
  for (int64_t i = 0; i < 30; ++i) ann.Send("Ping", protocol::Ping{i});
  for (int i = 0; i < 30; ++i) ann.Expect("Pong");
  const auto after = Metrics(server.port);
  EXPECT_GE(after.at("kolta_connections_refused_total"),
            before.at("kolta_connections_refused_total") + 1);
  EXPECT_GE(after.at("kolta_reads_delayed_total"), before.at("kolta_reads_delayed_total") + 1);
}

TEST(Operate, HealthIsReadyAndFailsWhileSavesCannotBeWritten) {
  const auto dir = TempDir("health-test");
  ServerOptions options;
  options.DataDir = dir.string();
  options.Lobby.SaveEveryTicks = 1;
  RunningServer server(options);
  auto ready = HttpGet(server.port, "/healthz");
  EXPECT_EQ(ready.result_int(), 200u);
  EXPECT_EQ(ready.body(), "ready\n");

  // Another writer holds the database, so every save gives up once its wait
  // for the lock runs out.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "games.sqlite").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
  ann->Send("CreateGame", protocol::CreateGame{"Ann's", 2});
  ann->Expect("LobbyState");
  boost::beast::http::response<boost::beast::http::string_body> failing;
  EXPECT_TRUE(Eventually([&] {
    failing = HttpGet(server.port, "/healthz");
    return failing.result_int() == 503u;
  }));
  EXPECT_EQ(failing.body().rfind("failing: save store: ", 0), 0u) << failing.body();
  EXPECT_GE(Metrics(server.port)["kolta_save_failures_total"], 1);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(Eventually([&] { return HttpGet(server.port, "/healthz").result_int() == 200u; }));
  ann.reset();
  server.Shutdown();
  std::filesystem::remove_all(dir);
}

// A stop tells every client why before it closes them, saves the games as
// they are at that moment, and then returns from Run.
TEST(Operate, AStopSaysGoodbyeSavesAndEnds) {
  const auto dir = TempDir("drain-test");
  ServerOptions options;
  options.DataDir = dir.string();
  // No save on the clock: what is on disk at the end is the stop's.
  options.Lobby.SaveEveryTicks = 1000000;
  RunningServer server(options);
  auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
  auto bob = TestClient::Hello(server.port, "Bob", "id-bob");
  ann->Send("CreateGame", protocol::CreateGame{"Ann's", 2});
  const std::string gameId = ann->ExpectPayload<protocol::LobbyState>("LobbyState").GameID;
  ann->Send("StartGame");
  ann->Expect("StateSnapshot");
  int64_t seen = 0;
  while (seen < 5) seen = ann->ExpectPayload<protocol::StateDelta>("StateDelta").Tick;

  // A keep-alive HTTP connection from before the stop, to ask while draining.
  boost::asio::io_context ioc;
  boost::beast::tcp_stream http(ioc);
  http.expires_after(std::chrono::seconds(10));
  http.connect(
      boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server.port));
  // Asynchronous, so that the stream's deadline holds: a server that has
  // already closed this connection fails the test instead of hanging it.
  auto ask = [&] {
    namespace bh = boost::beast::http;
    bh::request<bh::empty_body> req(bh::verb::get, "/healthz", 11);
    req.set(bh::field::host, "127.0.0.1");
    boost::beast::flat_buffer buf;
    bh::response<bh::string_body> res;
    boost::beast::error_code failed;
    http.expires_after(std::chrono::seconds(10));
    bh::async_write(http, req, [&](boost::beast::error_code ec, size_t) {
      if (ec) return void(failed = ec);
      bh::async_read(http, buf, res, [&](boost::beast::error_code e, size_t) { failed = e; });
    });
    ioc.restart();
    ioc.run();
    EXPECT_FALSE(failed) << failed.message();
    return res;
  };
  EXPECT_EQ(ask().body(), "ready\n");

  server.srv->Stop();
  // Both clients get the goodbye; deltas may come before it, nothing after.
  for (TestClient* c : {ann.get(), bob.get()}) {
    protocol::Error bye;
    for (;;) {
      auto text = c->Next();
      ASSERT_TRUE(text) << "connection ended before the goodbye";
      auto env = protocol::DecodeEnvelope(*text);
      ASSERT_TRUE(env);
      if (env->Type == "StateDelta") {
        protocol::StateDelta d;
        ASSERT_TRUE(protocol::Decode(*env, d));
        seen = std::max(seen, d.Tick);
        continue;
      }
      ASSERT_EQ(env->Type, "Error") << *text;
      ASSERT_TRUE(protocol::Decode(*env, bye));
      break;
    }
    EXPECT_EQ(bye.Code, "server_stopping");
    EXPECT_FALSE(bye.Message.empty());
  }
  // The clients have not answered the close yet, so the server still drains.
  auto draining = ask();
  EXPECT_EQ(draining.result_int(), 503u);
  EXPECT_EQ(draining.body(), "draining\n");
  EXPECT_FALSE(server.returned);

  for (TestClient* c : {ann.get(), bob.get()}) {
    EXPECT_TRUE(c->ClosedWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(c->EndedBy().CloseHandshake) << c->EndedBy().Why;
    EXPECT_EQ(c->EndedBy().CloseReason, "server stopping");
  }
  EXPECT_TRUE(Eventually([&] { return server.returned.load(); }));
  server.Shutdown();

  auto store = SaveStore::Open((dir / "games.sqlite").string());
  ASSERT_TRUE(store) << store.error().message;
  auto saved = (*store)->LoadAll();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 1u);
  EXPECT_EQ((*saved)[0].ID, gameId);
  EXPECT_TRUE((*saved)[0].Running);
  protocol::WorldSnapshot world;
  ASSERT_TRUE(protocol::FromJson((*saved)[0].WorldJson, world));
  EXPECT_GE(world.Tick, seen);
  store->reset();
  std::filesystem::remove_all(dir);
}

// A game whose tick hangs on its tick thread holds up neither another
// game's ticks nor the answers to anyone's Ping, its own player's included,
// and the metrics show the game that is behind.
TEST(Operate, AHangingGameTickHoldsUpNeitherAnotherGameNorAPing) {
  struct Hold {
    std::mutex mu;
    std::condition_variable changed;
    std::string game;  // the one to hold
    bool held = false, released = false;
  } hold;
  ServerOptions options;
  options.TickThreads = 2;
  options.Lobby.BeforeTick = [&](const std::string& id, World&) {
    std::unique_lock lock(hold.mu);
    if (id != hold.game) return;
    hold.held = true;
    hold.changed.notify_all();
    hold.changed.wait(lock, [&] { return hold.released; });
  };
  RunningServer server(options);
  // Released before the server goes, whose tick threads must not stay held.
  struct ReleaseOnExit {
    Hold& h;
    ~ReleaseOnExit() {
      std::lock_guard lock(h.mu);
      h.released = true;
      h.changed.notify_all();
    }
  } release{hold};

  auto start = [&](const char* name) {
    auto c = TestClient::Hello(server.port, name, std::string("id-") + name);
    c->Send("CreateGame", protocol::CreateGame{name, 1});
    const std::string id = c->ExpectPayload<protocol::LobbyState>("LobbyState").GameID;
    c->Send("StartGame");
    c->Expect("StateSnapshot");
    return std::pair(std::move(c), id);
  };
  auto [ann, held] = start("Ann");
  auto [bob, other] = start("Bob");
  {
    std::unique_lock lock(hold.mu);
    hold.game = held;
    ASSERT_TRUE(hold.changed.wait_for(lock, std::chrono::seconds(60), [&] { return hold.held; }));
  }

  int64_t last = bob->ExpectPayload<protocol::StateDelta>("StateDelta").Tick;
  for (int i = 0; i < 30; ++i) {
    const int64_t tick = bob->ExpectPayload<protocol::StateDelta>("StateDelta").Tick;
    EXPECT_EQ(tick, last + 1);
    last = tick;
  }
  for (TestClient* c : {ann.get(), bob.get()}) {
    c->Send("Ping", protocol::Ping{42});
    EXPECT_EQ(c->ExpectPayload<protocol::Pong>("Pong").T, 42);
  }
  auto behind = Metrics(server.port);
  EXPECT_EQ(behind["kolta_tick_threads"], 2);
  EXPECT_GE(behind["kolta_games_ticking"], 1);
  EXPECT_GE(behind["kolta_game_ticks_behind"], 1);
  EXPECT_GT(behind["kolta_game_tick_duration_seconds_count"], 30);

  {
    std::lock_guard lock(hold.mu);
    hold.released = true;
    hold.changed.notify_all();
  }
  // Back, the held game sends its ticks again.
  ann->ExpectPayload<protocol::StateDelta>("StateDelta");
  EXPECT_TRUE(Eventually([&] { return Metrics(server.port)["kolta_game_ticks_behind"] == 0; }));
}

}  // namespace
}  // namespace server
