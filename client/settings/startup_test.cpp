/*
 * Tests option parsing, the frame limit, address conversion, probing and the combined start-up
 * decision. The parsing tests run tables of inputs and expected results. The probing test makes
 * real HTTP requests to FakeHttp, a small server on its own thread, and reads its counters to see
 * which servers were asked and which were given up on. The DecideStartup tests use no network:
 * they pass in function objects as probes, or empty ones where no probe may run.
 */
#include "client/settings/startup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/wait.h"

namespace settings {
namespace {

// The url column is compared only where parsing goes on (-1). For statuses 0 and 2 the test looks
// for the usage text in the message instead, so both help and errors must carry it.
TEST(ParseCommandLine, ServerOptionSpellingsHelpAndUnknownOptions) {
  const std::string def = "wss://example.org/ws";
  struct Case {
    std::vector<std::string> args;
    std::string url;
    int exit;
  };
  const Case cases[] = {
      {{}, def, -1},
      {{"-server", "ws://a/ws"}, "ws://a/ws", -1},
      {{"--server", "ws://b/ws"}, "ws://b/ws", -1},
      {{"-server=ws://c/ws"}, "ws://c/ws", -1},
      {{"--server=ws://d/ws"}, "ws://d/ws", -1},
      {{"-server"}, def, 2},
      {{"-h"}, def, 0},
      {{"-help"}, def, 0},
      {{"-fullscreen"}, def, 2},
      {{"extra", "-server", "ws://e/ws"}, def, -1},  // options end at the first argument
  };
  for (const Case& c : cases) {
    CommandLine r = ParseCommandLine(c.args, "kolta-client", def);
    EXPECT_EQ(r.exitCode, c.exit) << ::testing::PrintToString(c.args);
    if (c.exit == -1) {
      EXPECT_EQ(r.serverURL, c.url);
    } else {
      EXPECT_NE(r.message.find("server WebSocket URL (ws:// or wss://)"), std::string::npos);
    }
  }
}

// Text that is not a plain number falls back to 30, but a valid 0 or -1 is passed through
// unchanged. The last case is all digits and too large for an int.
TEST(ParseMaxFPS, DecimalIntegersOnly) {
  struct Case {
    const char* text;
    int want;
  };
  const Case cases[] = {{nullptr, 30}, {"", 30},   {"abc", 30},        {"60", 60},
                        {"+144", 144}, {"-1", -1}, {"0", 0},           {" 60", 30},
                        {"60fps", 30}, {"-", 30},  {"99999999999", 30}};
  for (const Case& c : cases) EXPECT_EQ(ParseMaxFPS(c.text), c.want) << (c.text ? c.text : "null");
}

// Only a trailing "ws" is dropped, so "/game" stays; text with neither scheme nor that ending
// comes back as it was.
TEST(TestAddress, DropsTheWsPathAndSwapsTheScheme) {
  EXPECT_EQ(TestAddress("wss://kolta.example/ws"), "https://kolta.example/");
  EXPECT_EQ(TestAddress("ws://127.0.0.1:8420/ws"), "http://127.0.0.1:8420/");
  EXPECT_EQ(TestAddress("ws://host/game"), "http://host/game");
  EXPECT_EQ(TestAddress("host:80"), "host:80");
}

// A loopback HTTP server that answers every request with one status line, or
// when status is 0 accepts connections and never answers. A silent server
// keeps each connection until the client hangs up, or gives up after far
// longer than any test waits, and counts the clients that hung up first.
class FakeHttp {
 public:
  explicit FakeHttp(int status) : status_(status) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    // The port was left 0 in the bind, so the system picks a free one and getsockname reads back
    // which. Several servers can therefore run side by side in one test.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // The thread starts last, once the socket listens and port_ is set. Clients that connect
    // before the first accept wait in the listen queue.
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeHttp() {
    // The flag is set before the shutdown, so that serve leaves its loop whether it is blocked in
    // accept or busy with a connection. The join then keeps the members alive until the thread has
    // finished with them.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string URL() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/ws"; }
  int requests() const { return requests_; }
  int abandoned() const { return abandoned_; }

 private:
  void serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[2048];
      ::recv(c, buf, sizeof buf, 0);
      // Counted once the first recv returns, before any reply is sent, so a client that has its
      // answer is already in the count.
      ++requests_;
      if (status_ == 0) {
        pollfd p{c, POLLIN, 0};
        // If poll runs out of time it returns 0 and the loop ends without adding to abandoned_.
        // Only a recv of 0 or less, meaning that the client closed or broke the connection, is
        // counted.
        const int giveUpMs = int(2 * common::testing::kPatience.count());
        while (::poll(&p, 1, giveUpMs) > 0) {
          if (::recv(c, buf, sizeof buf, 0) <= 0) {
            ++abandoned_;
            break;
          }
        }
      } else {
        // The reply has no body and announces the close, because serve reads one request per
        // connection and handles one connection at a time.
        const std::string r = "HTTP/1.1 " + std::to_string(status_) +
                              " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(c, r.data(), r.size(), MSG_NOSIGNAL);
      }
      ::close(c);
    }
  }
  int status_, fd_ = -1, port_ = 0;
  // These are atomic because the test thread and the serving thread both use them.
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> abandoned_{0};
  // Declared last, so the flag and counters above are initialised before the thread can touch
  // them.
  std::thread thread_;
};

TEST(PickReachable, StatusBelow500CountsOtherwiseTheFallbackIsTried) {
  using common::testing::Eventually;
  using common::testing::kPatience;
  using std::chrono::milliseconds;
  FakeHttp notFound(404), unavailable(503), silent(0), alsoFine(200);
  EXPECT_EQ(PickReachable(notFound.URL(), alsoFine.URL(), kPatience), notFound.URL());
  // The 404 was good enough, so the second server was never asked.
  EXPECT_EQ(alsoFine.requests(), 0);
  EXPECT_EQ(PickReachable(unavailable.URL(), alsoFine.URL(), kPatience), alsoFine.URL());
  // The silent server would hold the test far longer than this: the time
  // limit is what ended the try, so the client hung up on it.
  EXPECT_EQ(PickReachable(silent.URL(), notFound.URL(), milliseconds(300)), notFound.URL());
  // The server thread notices the hang-up some time after PickReachable has returned, so the count
  // is waited for rather than read once.
  EXPECT_TRUE(Eventually([&] { return silent.abandoned() == 1; }));
  // Neither answers: the primary stays.
  EXPECT_EQ(PickReachable(unavailable.URL(), silent.URL(), milliseconds(300)), unavailable.URL());
  // The count runs on from the earlier try: one more abandoned connection makes 2.
  EXPECT_TRUE(Eventually([&] { return silent.abandoned() == 2; }));
  EXPECT_FALSE(Reachable("ws://127.0.0.1:1/ws", milliseconds(300)));  // closed port
}

// Which server, whether it is probed and whether our own server starts, from
// the command line and KOLTA_SERVER_URL.
TEST(DecideStartup, ServerProbeAndSoloServer) {
  const std::string def = "wss://play.example/ws", fallback = "ws://127.0.0.1:8420/ws";
  const std::string other = "ws://other:1/ws", solo = "127.0.0.1:8420";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* env;
    bool haveSolo;
    std::string answering;  // what the probe finds, "" for nobody
    std::string wantURL, wantSolo;
    // How often pick must run: 0 shows that a server the player chose is not probed, 1 that the
    // default is probed just once.
    int wantPicks;
  };
  const Case cases[] = {
      {"nobody answers: our own server", {}, nullptr, true, "", fallback, solo, 1},
      {"the default answers", {}, nullptr, true, def, def, "", 1},
      {"no server of our own installed", {}, nullptr, false, "", fallback, "", 1},
      {"another server by option", {"-server", other}, nullptr, true, "", other, "", 0},
      {"the default by option", {"--server=" + def}, nullptr, true, "", fallback, solo, 1},
      {"another server by variable", {}, other.c_str(), true, "", other, "", 0},
      // Probed, but the player chose it: no server of our own.
      {"the default by variable", {}, def.c_str(), true, "", fallback, "", 1},
      {"the option before the variable", {"-server", other}, def.c_str(), true, "", other, "", 0},
  };
  for (const Case& c : cases) {
    int picks = 0;
    StartupProbes probes;
    probes.pick = [&](const std::string& primary, const std::string& fb) {
      ++picks;
      // The build's default must arrive here even in the rows that set the variable.
      EXPECT_EQ(primary, def);
      EXPECT_EQ(fb, fallback);
      return c.answering.empty() ? fb : c.answering;
    };
    // No URL in the table is empty, so an empty `answering` makes every server unreachable.
    probes.reachable = [&](const std::string& url) { return url == c.answering; };
    const Startup s = DecideStartup(c.args, c.env, nullptr, def, fallback, c.haveSolo, probes);
    EXPECT_EQ(s.line.exitCode, -1) << c.what;
    EXPECT_EQ(s.serverURL, c.wantURL) << c.what;
    EXPECT_EQ(s.soloListen, c.wantSolo) << c.what;
    EXPECT_EQ(picks, c.wantPicks) << c.what;
  }
}

// KOLTA_MAX_FPS above 0 sets the update rate; 0 or below leaves the loop's.
// Set at all, it wins over the settings' rate.
TEST(DecideStartup, FrameLimit) {
  const struct {
    const char* env;
    int wantFPS, wantRate;
    bool wantFromEnv;
  } cases[] = {{nullptr, 30, 30, false},
               {"", 30, 30, false},
               {"144", 144, 144, true},
               {"0", 0, 0, true},
               {"-5", -5, 0, true}};
  // Both functions are empty, and calling an empty std::function throws. The URL given below
  // differs from the default, so DecideStartup returns before it would use them.
  StartupProbes unused;
  for (const auto& c : cases) {
    const Startup s =
        DecideStartup({"-server", "ws://a:1/ws"}, nullptr, c.env, "ws://d/ws", "", true, unused);
    EXPECT_EQ(s.maxFPS, c.wantFPS) << (c.env ? c.env : "unset");
    EXPECT_EQ(s.updateRate, c.wantRate) << (c.env ? c.env : "unset");
    EXPECT_EQ(s.maxFPSFromEnv, c.wantFromEnv) << (c.env ? c.env : "unset");
  }
}

TEST(DecideStartup, HelpEndsTheProgramBeforeAnythingIsProbed) {
  StartupProbes never;
  // Any call fails the test. DecideStartup calls pick before reachable, so guarding this one is
  // enough.
  never.pick = [](const std::string&, const std::string&) -> std::string {
    ADD_FAILURE() << "probed";
    return "";
  };
  never.reachable = [](const std::string&) { return false; };
  const Startup help = DecideStartup({"-h"}, nullptr, nullptr, "ws://d/ws", "", true, never);
  EXPECT_EQ(help.line.exitCode, 0);
}

}  // namespace
}  // namespace settings
