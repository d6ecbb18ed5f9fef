#include "hostile_bench.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server_process.h"
#include "ws_peer.h"

namespace bench {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
using hexmap::Hex;

// The honest player connects from 127.0.0.1 and every hostile client from
// other loopback addresses, so that the caps per address the server keeps do
// not mix the two.
constexpr const char* HostileAddress = "127.0.0.2";
constexpr const char* OversizedAddress = "127.0.0.3";
// Small enough that a client that stops reading holds only a few messages in
// its own kernel; the rest stays with the server, as with a client whose
// network has stalled.
constexpr int StalledReceiveBuffer = 4096;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The honest player: one Ping every 20 to 50 ms (a random gap, so that the
// pings do not keep step with the game's ticks), each timed until its Pong,
// while it takes in its game's deltas as the game's client does. A Ping
// carries its number rather than the time: the server only echoes it.
struct Honest {
  explicit Honest(asio::io_context& ioc) : peer(ioc.get_executor()) {}

  Peer peer;
  std::string gameId;
  std::vector<Clock::time_point> sent;  // by the Ping's number
  std::vector<double> rttMs;            // by the Ping's number; negative until answered
  std::vector<Clock::time_point> received, deltas, pauses;
};

Task<std::string> setUpHonest(Honest& h, uint16_t port) {
  const bool greeted = co_await h.peer.Join(port, "honest-player");
  if (!greeted) co_return "honest player: " + h.peer.Failure();
  // Four seats: the honest player and three bots, which hostile players
  // may take over.
  const std::string create = Message("CreateGame", protocol::CreateGame{"honest game", 4});
  co_await h.peer.Send(create);
  const auto room = co_await h.peer.Expect("LobbyState");
  protocol::LobbyState state;
  if (!room || !protocol::Decode(*room, state)) co_return "honest player: " + h.peer.Failure();
  h.gameId = state.GameID;
  const std::string start = Message("StartGame");
  co_await h.peer.Send(start);
  const auto snapshot = co_await h.peer.Expect("StateSnapshot");
  if (!snapshot) co_return "honest player: " + h.peer.Failure();
  co_return "";
}

Task<void> honestReads(Honest& h) {
  std::function<void(std::string_view)> seen = [&h](std::string_view text) {
    const auto now = Clock::now();
    h.received.push_back(now);
    const std::string_view type = TypeOf(text);
    if (type == "StateDelta") {
      h.deltas.push_back(now);
    } else if (type == "PauseState") {
      h.pauses.push_back(now);
    } else if (type == "Pong") {
      protocol::Pong pong;
      auto env = protocol::DecodeEnvelope(text);
      if (!env || !protocol::Decode(*env, pong)) return;
      const auto n = static_cast<size_t>(pong.T);
      if (pong.T >= 0 && n < h.sent.size() && h.rttMs[n] < 0) h.rttMs[n] = ms(now - h.sent[n]);
    }
  };
  co_await h.peer.Drain(seen);
}

Task<void> honestPings(Honest& h) {
  std::minstd_rand random(2024);
  std::uniform_int_distribution<int> gapMs(20, 50);
  for (;;) {
    const std::chrono::milliseconds gap(gapMs(random));
    co_await Sleep(gap);
    const auto n = static_cast<int64_t>(h.sent.size());
    const std::string ping = Message("Ping", protocol::Ping{n});
    h.sent.push_back(Clock::now());
    h.rttMs.push_back(-1);
    const bool sent = co_await h.peer.Send(ping);
    if (!sent) co_return;
  }
}

// The hostile side of one case: its clients, driven by one thread, and what
// they counted, read once that thread has stopped.
struct Hostile {
  Hostile(asio::io_context& c, uint16_t p, std::string game)
      : ioc(c), port(p), honestGame(std::move(game)) {}

  // Every hostile client connects from HostileAddress, and sends without
  // waiting for acknowledgements.
  Peer& add(int receiveBuffer = 0) {
    PeerOptions options;
    options.From = HostileAddress;
    options.ReceiveBuffer = receiveBuffer;
    options.NoDelay = true;
    peers.push_back(std::make_unique<Peer>(ioc.get_executor(), options));
    return *peers.back();
  }
  void spawn(Task<void> task) { asio::co_spawn(ioc, std::move(task), asio::detached); }

  asio::io_context& ioc;
  uint16_t port;
  std::string honestGame;
  std::vector<std::unique_ptr<Peer>> peers;
  std::map<std::string, int64_t> counts;
};

// Sends the messages of `cycle` in turn for as long as the connection takes
// them: the server's flood control, by reading less, sets the pace.
Task<void> pump(Peer& p, std::vector<std::string> cycle, int64_t& sent) {
  for (size_t i = 0;; ++i) {
    const std::string& next = cycle[i % cycle.size()];
    const bool written = co_await p.Send(next);
    if (!written) co_return;
    ++sent;
  }
}

// Reads everything `p` receives, counting messages by type and errors by
// their code.
Task<void> tally(Peer& p, Hostile& h, std::string who) {
  std::function<void(std::string_view)> seen = [&h, who](std::string_view text) {
    const std::string_view type = TypeOf(text);
    if (type != "Error") {
      ++h.counts[who + " got " + std::string(type)];
      return;
    }
    protocol::Error e;
    if (auto env = protocol::DecodeEnvelope(text)) (void)protocol::Decode(*env, e);
    ++h.counts[who + " got error " + e.Code];
  };
  co_await p.Drain(seen);
}

// Asks to join the honest game, which is running, and takes over its first
// bot.
Task<std::optional<protocol::WorldSnapshot>> takeOverBot(Peer& p, std::string gameId) {
  const std::string join = Message("JoinGame", protocol::JoinGame{gameId});
  co_await p.Send(join);
  const auto offer = co_await p.Expect("TakeoverOptions");
  protocol::TakeoverOptions options;
  if (!offer || !protocol::Decode(*offer, options) || options.Bots.empty()) co_return std::nullopt;
  const std::string take = Message("TakeOver", protocol::TakeOver{options.Bots.front().PlayerID});
  co_await p.Send(take);
  const auto snap = co_await p.Expect("StateSnapshot");
  protocol::WorldSnapshot world;
  if (!snap || !protocol::Decode(*snap, world)) co_return std::nullopt;
  co_return world;
}

Task<std::string> baseline(Hostile&) {
  co_return "";
}

// One member of a waiting room stops reading while another changes colour
// over and over and a third joins and leaves: every change is a LobbyState
// to every member, and the stalled one's pile up.
Task<std::string> waitingRoomStall(Hostile& h) {
  Peer& changer = h.add();
  Peer& stalled = h.add(StalledReceiveBuffer);
  Peer& joiner = h.add();
  // Colours: the stalled member 0, the joiner 1, the changer 4 and 5.
  const bool changerIn = co_await changer.Join(h.port, "hostile-changer", 4);
  if (!changerIn) co_return "changer: " + changer.Failure();
  const std::string create = Message("CreateGame", protocol::CreateGame{"stalled room", 6});
  co_await changer.Send(create);
  const auto room = co_await changer.Expect("LobbyState");
  protocol::LobbyState state;
  if (!room || !protocol::Decode(*room, state)) co_return "changer: " + changer.Failure();
  const std::string join = Message("JoinGame", protocol::JoinGame{state.GameID});
  const bool stalledIn = co_await stalled.Join(h.port, "hostile-stalled");
  if (!stalledIn) co_return "stalled: " + stalled.Failure();
  co_await stalled.Send(join);
  const auto joined = co_await stalled.Expect("LobbyState");
  if (!joined) co_return "stalled: " + stalled.Failure();
  const bool joinerIn = co_await joiner.Join(h.port, "hostile-joiner", 1);
  if (!joinerIn) co_return "joiner: " + joiner.Failure();
  h.spawn(tally(changer, h, "changer"));
  h.spawn(tally(joiner, h, "joiner"));
  h.spawn(
      pump(changer,
           {Message("SetColor", protocol::SetColor{5}), Message("SetColor", protocol::SetColor{6})},
           h.counts["changer wrote SetColor"]));
  h.spawn(pump(joiner, {join, Message("LeaveGame")}, h.counts["joiner wrote JoinGame/LeaveGame"]));
  co_return "";
}

// A player of the honest game stops reading in the middle of it.
Task<std::string> gameStall(Hostile& h) {
  Peer& stalled = h.add(StalledReceiveBuffer);
  const bool greeted = co_await stalled.Join(h.port, "hostile-stalled");
  if (!greeted) co_return "stalled: " + stalled.Failure();
  const auto world = co_await takeOverBot(stalled, h.honestGame);
  if (!world) co_return "stalled: " + stalled.Failure();
  co_return "";
}

// Two neighbouring tiles of the player's own land with nothing on them, or
// nothing.
std::optional<std::pair<Hex, Hex>> roadSpot(const protocol::WorldSnapshot& s) {
  std::unordered_map<Hex, bool> buildable;
  std::unordered_set<Hex> covered;
  for (const auto& t : s.Tiles) buildable[t.Hex] = t.Terrain.Buildable();
  for (const auto& b : s.Buildings)
    for (Hex h : b.Footprint()) covered.insert(h);
  auto it = s.Territory.find(s.YouID);
  if (it == s.Territory.end()) return std::nullopt;
  const std::unordered_set<Hex> mine(it->second.begin(), it->second.end());
  auto free = [&](Hex h) { return mine.count(h) && !covered.count(h) && buildable[h]; };
  for (Hex a : it->second)
    for (int d = 0; free(a) && d < 6; ++d)
      if (free(a.Neighbor(d))) return std::pair{a, a.Neighbor(d)};
  return std::nullopt;
}

// A player of the honest game sends one road over and over: the first may
// be laid, every one after it is refused.
Task<std::string> repeatedRoad(Hostile& h) {
  Peer& p = h.add();
  const bool greeted = co_await p.Join(h.port, "hostile-roads");
  if (!greeted) co_return "road builder: " + p.Failure();
  const auto world = co_await takeOverBot(p, h.honestGame);
  if (!world) co_return "road builder: " + p.Failure();
  const auto spot = roadSpot(*world);
  if (!spot) co_return "road builder: no two free neighbouring tiles of its own";
  h.spawn(tally(p, h, "builder"));
  h.spawn(pump(p, {Message("BuildRoad", protocol::BuildRoad{{spot->first, spot->second}})},
               h.counts["builder wrote BuildRoad"]));
  co_return "";
}

// One installation creates a game of six, starts it and leaves it running
// with its bots, again and again, well past its cap on games.
Task<std::string> abandonedGames(Hostile& h) {
  Peer& p = h.add();
  const bool greeted = co_await p.Join(h.port, "hostile-abandoner");
  if (!greeted) co_return "abandoner: " + p.Failure();
  h.spawn(tally(p, h, "abandoner"));
  h.spawn(pump(p,
               {Message("CreateGame", protocol::CreateGame{"abandoned", 6}), Message("StartGame"),
                Message("LeaveGame")},
               h.counts["abandoner wrote CreateGame/StartGame/LeaveGame"]));
  co_return "";
}

// A connection that ends if the server does not end it first.
struct Guarded {
  Guarded(const asio::any_io_executor& ex, const PeerOptions& options)
      : peer(ex, options), timer(ex) {}
  Peer peer;
  asio::steady_timer timer;
  bool timedOut = false;
};

Task<void> endAfter(std::shared_ptr<Guarded> g, Clock::duration limit) {
  g->timer.expires_after(limit);
  boost::system::error_code ec;
  co_await g->timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  if (ec || g->peer.Ended()) co_return;
  g->timedOut = true;
  g->peer.Abort();
}

// Connects again and again, each time sending one message over the limit:
// before Hello (over the greeting's 4 KiB), after it (over 256 KiB), and
// after it compressed, so that only its inflated size is over the limit.
Task<void> oversizedLoop(Hostile& h) {
  const std::string greeting =
      Message("Hello", protocol::NewHello(std::string(8 << 10, 'x'), "hostile-oversized", 0));
  auto padded = [](size_t bytes) {
    return "{\"type\":\"Ping\",\"payload\":{\"T\":1},\"pad\":\"" + std::string(bytes, 'x') + "\"}";
  };
  const std::string plain = padded(300 << 10);
  const std::string packed = padded(1 << 20);
  const std::string kinds[] = {"before Hello", "after Hello", "deflated after Hello"};
  const std::string clientId = "hostile-oversized";
  const std::chrono::milliseconds retry(100);
  const auto ex = co_await asio::this_coro::executor;
  for (int i = 0;; ++i) {
    const int kind = i % 3;
    const std::string& name = kinds[kind];
    PeerOptions options;
    options.From = OversizedAddress;
    options.Deflate = kind == 2;
    options.NoDelay = true;
    auto g = std::make_shared<Guarded>(ex, options);
    const bool connected = co_await g->peer.Connect(h.port);
    if (!connected) {
      ++h.counts[name + ": could not connect"];
      co_await Sleep(retry);
      continue;
    }
    ++h.counts[name + ": connections"];
    if (kind > 0) {
      const bool welcomed = co_await g->peer.Hello(clientId);
      if (!welcomed) {
        ++h.counts[name + ": no Welcome"];
        g->peer.Abort();
        continue;
      }
    }
    asio::co_spawn(ex, endAfter(g, std::chrono::seconds(2)), asio::detached);
    // The server may end the connection before the whole message is
    // written; either way the connection must end.
    const std::string& message = kind == 0 ? greeting : kind == 1 ? plain : packed;
    co_await g->peer.Send(message);
    const std::function<void(std::string_view)> ignore;
    co_await g->peer.Drain(ignore);
    g->timer.cancel();
    if (g->timedOut) ++h.counts[name + ": not ended by the server within 2 s"];
    g->peer.Abort();
  }
}

Task<std::string> oversizedFrames(Hostile& h) {
  h.spawn(oversizedLoop(h));
  co_return "";
}

// A player `who` takes a bot's seat in the honest game and then sends
// `cycle` over and over, as fast as the server reads from it; `what` names
// the messages in the counts.
Task<std::string> seatedFlood(Hostile& h, std::string who, std::vector<std::string> cycle,
                              std::string what) {
  Peer& p = h.add();
  const bool greeted = co_await p.Join(h.port, "hostile-" + who);
  if (!greeted) co_return who + ": " + p.Failure();
  const auto world = co_await takeOverBot(p, h.honestGame);
  if (!world) co_return who + ": " + p.Failure();
  h.spawn(tally(p, h, who));
  h.spawn(pump(p, std::move(cycle), h.counts[who + " wrote " + what]));
  co_return "";
}

// A player of the honest game toggles pause and pings.
Task<std::string> pauseAndPingFlood(Hostile& h) {
  return seatedFlood(h, "pauser", {Message("Pause"), Message("Ping", protocol::Ping{1})},
                     "Pause/Ping");
}

// A player of the honest game asks to join it again and again: each ask is
// a small message, and each answer the whole game's snapshot.
Task<std::string> rejoinFlood(Hostile& h) {
  return seatedFlood(h, "rejoiner", {Message("JoinGame", protocol::JoinGame{h.honestGame})},
                     "JoinGame");
}

struct Case {
  const char* name;
  Task<std::string> (*setUp)(Hostile&);
};

const Case cases[] = {
    {"baseline", baseline},
    {"waiting-room-stall", waitingRoomStall},
    {"game-stall", gameStall},
    {"repeated-road", repeatedRoad},
    {"abandoned-games", abandonedGames},
    {"oversized-frames", oversizedFrames},
    {"pause-and-ping-flood", pauseAndPingFlood},
    {"rejoin-flood", rejoinFlood},
};

// Lines of the server's log that show how it dealt with the hostile clients.
const char* logLines[] = {
    "dropping a client that fell too far behind",
    "dropping a client that sent too much",
    "set aside",
    "its last save stays for the next start",
};

// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

size_t countWithin(const std::vector<Clock::time_point>& times, Clock::time_point from,
                   Clock::time_point to) {
  return static_cast<size_t>(
      std::count_if(times.begin(), times.end(), [&](auto t) { return t >= from && t < to; }));
}

// One case against a server of its own. Returns false when the case could
// not be set up.
bool runCase(const Case& c, const std::string& serverBinary, const std::string& folder,
             int seconds) {
  std::filesystem::create_directories(folder);
  auto srv = ServerProcess::Start(serverBinary, folder);
  if (!srv) {
    std::printf("hostile: %-21s %s\n", c.name, srv.error().message.c_str());
    return false;
  }
  asio::io_context honestIoc;
  Honest honest(honestIoc);
  if (std::string failure = RunSetup(honestIoc, setUpHonest(honest, (*srv)->Port()));
      !failure.empty()) {
    std::printf("hostile: %-21s setup failed: %s\n", c.name, failure.c_str());
    return false;
  }
  asio::co_spawn(honestIoc, honestReads(honest), asio::detached);
  asio::co_spawn(honestIoc, honestPings(honest), asio::detached);
  std::thread honestThread([&] { honestIoc.run(); });

  asio::io_context hostileIoc;
  Hostile hostile(hostileIoc, (*srv)->Port(), honest.gameId);
  std::string failure = RunSetup(hostileIoc, c.setUp(hostile));
  if (!failure.empty()) {
    honestIoc.stop();
    honestThread.join();
    std::printf("hostile: %-21s setup failed: %s\n", c.name, failure.c_str());
    return false;
  }
  // The window opens as the hostile clients start, so that their first
  // burst counts too.
  std::thread hostileThread([&] { hostileIoc.run(); });
  const auto start = Clock::now();
  const std::time_t startTime = std::time(nullptr);
  const double cpuStart = (*srv)->CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const auto end = Clock::now();
  const double cpu = (*srv)->CpuSeconds() - cpuStart;
  const double resident = (*srv)->ResidentMB();
  const std::string ended = (*srv)->Ended();
  hostileIoc.stop();
  hostileThread.join();
  // The answers to the last pings are still on their way.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  honestIoc.stop();
  honestThread.join();

  const double wall = std::chrono::duration<double>(end - start).count();
  std::vector<double> rtts;
  size_t unanswered = 0;
  for (size_t i = 0; i < honest.sent.size(); ++i) {
    if (honest.sent[i] < start || honest.sent[i] >= end) continue;
    if (honest.rttMs[i] < 0)
      ++unanswered;
    else
      rtts.push_back(honest.rttMs[i]);
  }
  std::sort(rtts.begin(), rtts.end());
  std::printf(
      "hostile: %-21s cpu %5.1f %%  ping p50 %6.2f ms p99 %6.2f ms max %6.2f ms  (n=%zu)  "
      "rss %.0f MB  honest player got %.1f deltas/s, %zu messages",
      c.name, 100 * cpu / wall, percentile(rtts, 0.5), percentile(rtts, 0.99),
      rtts.empty() ? 0.0 : rtts.back(), rtts.size(), resident,
      static_cast<double>(countWithin(honest.deltas, start, end)) / wall,
      countWithin(honest.received, start, end));
  if (unanswered) std::printf(", %zu pings unanswered", unanswered);
  if (size_t pauses = countWithin(honest.pauses, start, end))
    std::printf(", %zu PauseState", pauses);
  if (honest.peer.Ended())
    std::printf(", its connection ended (%s)", honest.peer.Failure().c_str());
  std::printf("\n");
  for (const auto& [what, n] : hostile.counts)
    if (n)
      std::printf("           %s: %lld (%.0f/s)\n", what.c_str(), static_cast<long long>(n),
                  static_cast<double>(n) / wall);
  for (const char* line : logLines) {
    const auto times = (*srv)->LogTimes(line);
    if (!times.empty())
      std::printf("           server log \"%s\": %zu, the first %.0f s into the case\n", line,
                  times.size(), std::difftime(times.front(), startTime));
  }
  if (!ended.empty()) std::printf("           the server %s during the case\n", ended.c_str());
  if (std::string stop = (*srv)->Stop(); !stop.empty() && ended.empty())
    std::printf("           on SIGTERM the server %s\n", stop.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace

int HostileRun(const std::string& serverBinary, int seconds, const std::string& only) {
  const std::string root = MakeTempFolder("kolta-hostile");
  if (root.empty()) return std::fprintf(stderr, "hostile run: no temporary folder\n"), 1;
  std::printf(
      "hostile run: each case %d s against a kolta-server process of its own; cpu is that "
      "process's user and system time over the case's wall time (100 %% = one core);\n"
      "  the ping is an honest player's in a running game with bots (goal p99 under 50 ms);\n"
      "  rss is the server's resident memory at the end; what a hostile client 'wrote' went\n"
      "  into its socket, which the server empties at the pace its flood control allows\n",
      seconds);
  int failed = 0;
  for (const Case& c : cases)
    if (only.empty() || only == c.name)
      failed += !runCase(c, serverBinary, root + "/" + c.name, seconds);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return failed ? 1 : 0;
}

}  // namespace bench
