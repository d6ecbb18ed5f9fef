// kolta-server: the game server. One port serves the HTTP side and the
// WebSocket at /ws; games are saved under the data folder.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/base/log.h"
#include "server/bots/bot.h"
#include "server/bots/league.h"
#include "server/host/server.h"

namespace {

void usage(std::FILE* out) {
  std::fprintf(
      out,
      "usage: kolta-server [--listen HOST:PORT] [--data DIR] [--downloads DIR] [--seed N]\n"
      "                    [--max-connections N] [--max-per-address N] [--save-every SECONDS]\n"
      "                    [--bot-strength easy|middle|hard]\n"
      "       kolta-server --league N [--minutes M] [--seed S] [--radius R]\n"
      "                    [--bot-strength LEVEL[,LEVEL...]]\n"
      "  --listen     address to serve on (default 127.0.0.1:8420; loopback only)\n"
      "  --data       folder of the saved games (default ./kolta-data)\n"
      "  --downloads  folder published under /downloads/ (default: none, 404)\n"
      "  --seed       seed of the first new world; later ones follow from it\n"
      "               (default: random)\n"
      "  --max-connections  open connections in all (default 1024)\n"
      "  --max-per-address  open connections from one address (default 64)\n"
      "  --save-every       seconds between two saves of the running games; a\n"
      "                     killed server loses at most this much (default 30)\n"
      "  --bot-strength     how well the server plays bot seats (default middle);\n"
      "                     in a league, a list is given out to the seats in turn\n"
      "  --league     plays N bots against each other without clients, as fast\n"
      "               as the machine allows, prints each bot's progress every\n"
      "               game minute and a table at the end, and exits with 1 when\n"
      "               a bot stalled (--minutes: game minutes, default 30;\n"
      "               --radius: map radius, default the size for N players)\n");
}

bool splitHostPort(std::string_view text, std::string& host, uint16_t& port) {
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  host = std::string(text.substr(0, colon));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  std::string digits(text.substr(colon + 1));
  if (digits.empty() || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  unsigned long p = std::strtoul(digits.c_str(), nullptr, 10);
  if (p > 65535) return false;
  port = static_cast<uint16_t>(p);
  return !host.empty();
}

// A positive count, as the connection caps take.
bool parseCount(const char* text, size_t& out) {
  if (!text || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 10);
  if (*end != '\0' || n == 0) return false;
  out = static_cast<size_t>(n);
  return true;
}


// A list of strengths, "middle" or "easy,hard,middle".
bool parseStrengths(const char* text, std::vector<server::BotStrength>& out) {
  if (!text) return false;
  out.clear();
  std::string_view rest = text;
  while (true) {
    size_t comma = rest.find(',');
    server::BotStrength s;
    if (!server::ParseStrength(rest.substr(0, comma), s)) return false;
    out.push_back(s);
    if (comma == std::string_view::npos) return true;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  server::ServerOptions options;
  options.DataDir = "kolta-data";
  server::LeagueOptions league;
  bool playLeague = false;
  std::vector<server::BotStrength> strengths = {server::BotStrength::Middle};
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "-h" || arg == "--help" || arg == "-help") {
      usage(stdout);
      return 0;
    } else if (arg == "--listen") {
      const char* v = value();
      if (!v || !splitHostPort(v, options.Net.Address, options.Net.Port)) {
        std::fprintf(stderr, "kolta-server: --listen needs HOST:PORT\n");
        return 2;
      }
    } else if (arg == "--data") {
      const char* v = value();
      if (!v) return usage(stderr), 2;
      options.DataDir = v;
    } else if (arg == "--seed") {
      // A fixed seed makes every new world the same, for tests and for
      // comparing games.
      const char* v = value();
      char* end = nullptr;
      const unsigned long long seed = v ? std::strtoull(v, &end, 10) : 0;
      if (!v || *v == '\0' || *end != '\0' || seed == 0) {
        std::fprintf(stderr, "kolta-server: --seed needs a positive number\n");
        return 2;
      }
      options.Lobby.Seed = seed;
    } else if (arg == "--max-connections" || arg == "--max-per-address") {
      size_t& cap = arg == "--max-connections" ? options.Net.MaxConnections
                                               : options.Net.MaxConnectionsPerAddress;
      if (!parseCount(value(), cap)) {
        std::fprintf(stderr, "kolta-server: %s needs a positive number\n",
                     std::string(arg).c_str());
        return 2;
      }
    } else if (arg == "--save-every") {
      size_t seconds = 0;
      if (!parseCount(value(), seconds) || seconds > 3600) {
        std::fprintf(stderr, "kolta-server: --save-every needs 1 to 3600 seconds\n");
        return 2;
      }
      options.Lobby.SaveEveryTicks = static_cast<int64_t>(seconds) * server::TickHz;
    } else if (arg == "--bot-strength") {
      if (!parseStrengths(value(), strengths)) {
        std::fprintf(stderr, "kolta-server: --bot-strength needs easy, middle or hard\n");
        return 2;
      }
    } else if (arg == "--league" || arg == "--minutes" || arg == "--radius") {
      size_t n = 0;
      if (!parseCount(value(), n) || n > 1000) {
        std::fprintf(stderr, "kolta-server: %s needs a number from 1 to 1000\n",
                     std::string(arg).c_str());
        return 2;
      }
      if (arg == "--league") {
        playLeague = true;
        league.Bots = static_cast<int32_t>(n);
      } else if (arg == "--minutes") {
        league.Minutes = static_cast<int32_t>(n);
      } else {
        league.Radius = static_cast<int32_t>(n);
      }
    } else if (arg == "--downloads") {
      const char* v = value();
      if (!v) return usage(stderr), 2;
      options.Net.DownloadsDir = v;
    } else {
      std::fprintf(stderr, "kolta-server: unknown option %s\n", argv[i]);
      usage(stderr);
      return 2;
    }
  }
  if (playLeague) {
    league.Seed = options.Lobby.Seed ? options.Lobby.Seed : 1;
    league.Strengths = strengths;
    server::LeagueResult result = server::RunLeague(league, stdout);
    server::PrintLeagueTable(result, stdout);
    for (const auto& bot : result.Bots)
      if (bot.Stalled()) return 1;
    return 0;
  }
  options.Lobby.Bots = strengths.front();
  auto srv = server::GameServer::Create(options);
  if (!srv) {
    server::Log(srv.error().message);
    return 1;
  }
  auto port = (*srv)->Listen();
  if (!port) {
    server::Log(port.error().message);
    return 1;
  }
  server::Log("listening on " + options.Net.Address + ":" + std::to_string(*port) +
              " (WebSocket at /ws), saves in " + options.DataDir);
  (*srv)->StopOnSignals();
  (*srv)->Run();
  return 0;
}
