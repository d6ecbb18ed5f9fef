// The network side on its own, on loopback: HTTP answers, and WebSocket
// sessions that echo what they receive.

#include "server/net/http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/testing/byte_relay.h"
#include "common/testing/wait.h"
#include "server/base/log.h"
#include "server/net/testing/ws_client.h"

namespace server {
namespace {

using common::testing::Eventually;
using testing::WsClient;

constexpr std::string_view kTrustMe = "trust me";
// Answered with this many numbered messages, all sent from one call.
constexpr std::string_view kBurst = "burst";
constexpr int kBurstSize = 40;

// A NetServer on a free loopback port, serving on its own thread. Every text
// a session sends comes back to it; the test reads what the handlers saw.
struct RunningNet {
  explicit RunningNet(NetOptions options = {}) {
    SetLogQuiet(true);
    options.Port = 0;
    NetHandlers handlers;
    handlers.Opened = [this](SessionId id, const std::string&) {
      std::lock_guard lock(mu);
      open.push_back(id);
    };
    // A session is a stranger, held to the greeting's size, until it says
    // the word; the game's lobby trusts it after its Hello.
    handlers.Message = [this](SessionId id, std::string_view text) {
      if (text == kTrustMe) net->Trust(id);
      if (text == kBurst) {
        for (int i = 0; i < kBurstSize; ++i)
          net->Send(id, std::make_shared<const std::string>("part " + std::to_string(i)));
        return;
      }
      net->Send(id, std::make_shared<const std::string>(text));
    };
    handlers.Closed = [this](SessionId id) {
      std::lock_guard lock(mu);
      std::erase(open, id);
    };
    net = std::make_unique<NetServer>(std::move(options), std::move(handlers));
    auto p = net->Listen();
    if (!p) throw std::runtime_error(p.error().message);
    port = *p;
    thread = std::thread([this] { net->Run(); });
  }
  ~RunningNet() {
    net->Stop();
    thread.join();
  }
  size_t Open() {
    std::lock_guard lock(mu);
    return open.size();
  }

  std::unique_ptr<NetServer> net;
  uint16_t port = 0;
  std::thread thread;
  std::mutex mu;
  std::vector<SessionId> open;
};

TEST(NetServer, SessionsAreReportedOpenAndClosed) {
  RunningNet server;
  {
    WsClient a(server.port), b(server.port);
    a.SendRaw("one");
    b.SendRaw("two");
    EXPECT_EQ(a.Next(), "one");
    EXPECT_EQ(b.Next(), "two");
    EXPECT_EQ(server.Open(), 2u);
  }
  EXPECT_TRUE(Eventually([&] { return server.Open() == 0; }));
}

TEST(NetServer, ConnectionsBeyondACapAreRefusedUntilOneCloses) {
  struct Case {
    const char* cap;
    size_t total, perAddress;
    std::vector<const char*> open;  // connections that stay open
    const char* refused;            // then one from here is turned away
    const char* stillAdmitted;      // while one from here is let in
  };
  // Every 127.x.y.z is this machine, so each stands for another player.
  const Case cases[] = {
      {"per address", 100, 2, {"127.0.0.1", "127.0.0.1"}, "127.0.0.1", "127.0.0.2"},
      {"in total", 3, 100, {"127.0.0.1", "127.0.0.2", "127.0.0.3"}, "127.0.0.4", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    NetOptions options;
    options.MaxConnections = c.total;
    options.MaxConnectionsPerAddress = c.perAddress;
    RunningNet server(options);
    std::vector<std::unique_ptr<WsClient>> open;
    for (const char* from : c.open) open.push_back(std::make_unique<WsClient>(server.port, from));
    if (c.stillAdmitted) {
      EXPECT_EQ(testing::UpgradeStatus(server.port, c.stillAdmitted), 101);
    }
    EXPECT_EQ(testing::UpgradeStatus(server.port, c.refused), 503);
    // The ones already in are not disturbed by the refusal.
    open.back()->SendRaw("still here");
    EXPECT_EQ(open.back()->Next(), "still here");
    // One closes, and its place is free again once the server has let go
    // of the connection.
    open.erase(open.begin());
    EXPECT_TRUE(Eventually([&] { return testing::UpgradeStatus(server.port, c.refused) == 101; }));
  }
}

// A game's tick sends its delta and its movement orders at once: they leave
// together, in order, instead of a TCP segment each, and the session goes on
// writing after them.
TEST(NetServer, MessagesSentAtOnceLeaveTogether) {
  RunningNet server;
  common::testing::ByteRelay relay(server.port);
  WsClient client(relay.Port());
  client.SendRaw("hello");
  EXPECT_EQ(client.Next(), "hello");
  relay.Reset();
  client.SendRaw(std::string(kBurst));
  for (int i = 0; i < kBurstSize; ++i) EXPECT_EQ(client.Next(), "part " + std::to_string(i));
  EXPECT_LE(relay.ReadsFromTarget(), 2u);
  client.SendRaw("after");
  EXPECT_EQ(client.Next(), "after");
}

// Text shaped like the game's JSON: the same keys over and over with
// numbers that change, as deflate meets it in snapshots and deltas.
std::string jsonLike(size_t size) {
  std::string text = "[";
  for (int i = 0; text.size() < size; ++i)
    text += R"({"q":)" + std::to_string(i % 97 - 48) + R"(,"r":)" + std::to_string(i % 89 - 44) +
            R"(,"terrain":"Meadow","trees":)" + std::to_string(i % 7) + "},";
  text.resize(size);
  return text;
}

TEST(NetServer, MessagesTravelCompressedOnlyWhenTheClientOffersDeflate) {
  struct Case {
    bool offer;
    bool compressed;
  };
  const size_t size = 1 << 20;
  const std::string text = jsonLike(size);
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.offer ? "offered" : "not offered");
    NetOptions options;
    options.MaxInboundBytes = 2 * size;
    options.ByteBurst = 4 * size;
    RunningNet server(options);
    common::testing::ByteRelay relay(server.port);
    WsClient client(relay.Port(), "127.0.0.1", c.offer);
    client.SendRaw(std::string(kTrustMe));
    EXPECT_EQ(client.Next(), kTrustMe);
    EXPECT_EQ(client.Extensions().find("permessage-deflate") != std::string::npos, c.compressed)
        << client.Extensions();
    relay.Reset();
    client.SendRaw(text);
    EXPECT_EQ(client.Next(), text);
    // Both ways: the client's message to the server and the echo back.
    for (uint64_t wire : {relay.ToTarget(), relay.FromTarget()}) {
      if (c.compressed)
        EXPECT_LT(wire, size / 10);
      else
        EXPECT_GT(wire, size);
    }
  }
}

TEST(NetServer, TheMessageLimitHoldsForTheInflatedSizeOfACompressedMessage) {
  // A stranger is held to the greeting's size and a trusted session to the
  // larger limit, each counted unpacked.
  struct Case {
    bool trusted;
    size_t size;
    bool echoed;
  };
  const NetOptions defaults;
  const Case cases[] = {
      {false, defaults.MaxGreetingBytes, true},
      {false, defaults.MaxGreetingBytes + 1, false},
      {true, defaults.MaxInboundBytes, true},
      {true, defaults.MaxInboundBytes + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.trusted ? "trusted, " : "stranger, ") << c.size);
    RunningNet server;
    common::testing::ByteRelay relay(server.port);
    WsClient client(relay.Port(), "127.0.0.1", true);
    WsClient bystander(server.port);
    if (c.trusted) {
      client.SendRaw(std::string(kTrustMe));
      EXPECT_EQ(client.Next(), kTrustMe);
    }
    const std::string text = jsonLike(c.size);
    client.SendRaw(text);
    if (c.echoed) {
      EXPECT_EQ(client.Next(), text);
    } else {
      EXPECT_TRUE(client.ClosedWithin(common::testing::kPatience));
    }
    // Far less than the limit went over the wire, so what the server held
    // against the limit was the unpacked message.
    EXPECT_LT(relay.ToTarget(), std::max<size_t>(c.size / 10, 1024));
    // Only that connection pays for it.
    bystander.SendRaw("still here");
    EXPECT_EQ(bystander.Next(), "still here");
  }
}

// The games' clock is such a timed call: one call that throws must not stop
// the calls after it.
TEST(NetServer, ATimedCallThatThrowsIsCalledAgain) {
  RunningNet server;
  std::atomic<int> calls{0};
  server.net->Every(std::chrono::milliseconds(1), [&] {
    const int call = ++calls;
    if (call == 1) throw std::runtime_error("a failing tick");
    // Not every throw is an exception of the standard library's.
    if (call == 2) throw 42;
  });
  EXPECT_TRUE(Eventually([&] { return calls >= 4; }));
}

TEST(Http, RootAnswersAndDownloadsAreServedFromTheFolder) {
  namespace http = boost::beast::http;
  auto dir =
      std::filesystem::temp_directory_path() / ("kolta-dl-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::FILE* f = std::fopen((dir / "version.txt").c_str(), "w");
    std::fputs("1.2.3\n", f);
    std::fclose(f);
  }
  NetOptions options;
  options.DownloadsDir = dir.string();
  RunningNet server(options);
  auto request = [&](http::verb verb, const std::string& target) {
    boost::asio::io_context ioc;
    boost::beast::tcp_stream stream(ioc);
    boost::asio::ip::tcp::resolver resolver(ioc);
    stream.connect(resolver.resolve("127.0.0.1", std::to_string(server.port)));
    http::request<http::empty_body> req(verb, target, 11);
    req.set(http::field::host, "127.0.0.1");
    http::write(stream, req);
    boost::beast::flat_buffer buf;
    http::response_parser<http::string_body> parser;
    parser.skip(verb == http::verb::head);
    http::read(stream, buf, parser);
    return parser.release();
  };
  EXPECT_EQ(request(http::verb::head, "/").result_int(), 200u);
  EXPECT_EQ(request(http::verb::get, "/").result_int(), 200u);
  auto version = request(http::verb::get, "/downloads/version.txt");
  EXPECT_EQ(version.result_int(), 200u);
  EXPECT_EQ(version.body(), "1.2.3\n");
  EXPECT_EQ(request(http::verb::get, "/downloads/missing").result_int(), 404u);
  EXPECT_EQ(request(http::verb::get, "/downloads/../net_server_test.cpp").result_int(), 404u);
  EXPECT_EQ(request(http::verb::get, "/ws").result_int(), 404u);  // not an upgrade
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace server
