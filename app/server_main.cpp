// kolta-server: the game server. One port serves the HTTP side and the
// WebSocket at /ws; games are saved under the data folder.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/base/log.h"
#include "server/bots/bot.h"
#include "server/bots/league.h"
#include "server/host/options.h"
#include "server/host/server.h"

namespace {

// Turns the command line and environment into options, then takes the first path that applies:
// report a parse error, print help, print the checked configuration, play a bot league, or serve
// games. The first four end the process without opening a port. Serving goes in a fixed order:
// create the server, listen, log the address, then run until stopped. Bad options exit with 2,
// while a failed start or a stalled league bot exits with 1.
void usage(std::FILE* out) {
  std::fprintf(
      out,
      "usage: kolta-server [--config FILE] [--check-config] [--listen HOST:PORT]\n"
      "                    [--allow-remote] [--data DIR] [--downloads DIR] [--seed N]\n"
      "                    [--max-connections N] [--max-per-address N] [--save-every SECONDS]\n"
      "                    [--tick-threads N|auto] [--bot-strength easy|middle|hard]\n"
      "                    [--game-seconds N]\n"
      "       kolta-server --league N [--minutes M] [--seed S] [--radius R]\n"
      "                    [--bot-strength LEVEL[,LEVEL...]]\n"
      "  --config     file of `key = value` lines, a key per long option without\n"
      "               its dashes (allow-remote = yes); also KOLTA_SERVER_CONFIG\n"
      "  --check-config  prints every option as the server would use it and exits\n"
      "  Every option also comes from KOLTA_SERVER_<KEY> (KOLTA_SERVER_SAVE_EVERY);\n"
      "  flags win over the environment, the environment over the file.\n"
      "  --listen     address to serve on (default 127.0.0.1:8420); an address\n"
      "               other than loopback needs --allow-remote (allow-remote = yes)\n"
      "  --data       folder of the saved games (default ./kolta-data)\n"
      "  --downloads  folder published under /downloads/ (default: none, 404)\n"
      "  --seed       seed of the first new world; later ones follow from it\n"
      "               (default: random)\n"
      "  --max-connections  open connections in all (default 1024)\n"
      "  --max-per-address  open connections from one address (default 64)\n"
      "  --save-every       seconds between two saves of the running games; a\n"
      "                     killed server loses at most this much (default 30)\n"
      "  --tick-threads     threads the games tick on, a game on one at a time\n"
      "                     (default auto: one per core)\n"
      "  --bot-strength     how well the server plays bot seats (default middle);\n"
      "                     in a league, a list is given out to the seats in turn\n"
      "  --game-seconds     game time a game lasts unless its creator chooses\n"
      "                     another length (default 3600)\n"
      "  --league     plays N bots against each other without clients, as fast\n"
      "               as the machine allows, prints each bot's progress every\n"
      "               game minute and a table at the end, and exits with 1 when\n"
      "               a bot stalled (--minutes: game minutes, default 30;\n"
      "               --radius: map radius, default the size for N players)\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> environment;
  // The environment is a list of NAME=value strings ended by a null pointer; it is handed over
  // whole, and ParseOptions picks out what it needs.
  for (char** e = environ; e && *e; ++e) environment.emplace_back(*e);
  auto parsed = server::ParseOptions(args, environment);
  if (!parsed) {
    std::fprintf(stderr, "kolta-server: %s\n", parsed.error().message.c_str());
    // Matches only at the start of the message, so other errors print one line without the long
    // help. This depends on ParseOptions' wording: change it there and the help no longer appears.
    if (parsed.error().message.rfind("unknown option", 0) == 0) usage(stderr);
    return 2;
  }
  server::HostOptions& o = *parsed;
  if (o.Help) {
    usage(stdout);
    return 0;
  }
  // Comes before the league, so --check-config together with --league only prints the options.
  if (o.CheckConfig) {
    std::fputs(server::FormatOptions(o).c_str(), stdout);
    return 0;
  }
  if (o.League.Bots > 0) {
    server::LeagueOptions league = o.League;
    // Zero counts as no seed and becomes 1, so leagues started without a seed all play from the
    // same one.
    league.Seed = o.Server.Lobby.Seed ? o.Server.Lobby.Seed : 1;
    league.Strengths = o.Strengths;
    server::LeagueResult result = server::RunLeague(league, stdout);
    server::PrintLeagueTable(result, stdout);
    // The table is already printed, so stopping at the first stalled bot loses no output.
    for (const auto& bot : result.Bots)
      if (bot.Stalled()) return 1;
    return 0;
  }
  server::ServerOptions options = o.Server;
  // Bot seats here take one strength, the first in the list: easy followed by hard would give
  // easy. The list must not be empty, as front() has no meaning then.
  options.Lobby.Bots = o.Strengths.front();
  auto srv = server::GameServer::Create(options);
  if (!srv) {
    server::Log(srv.error().message);
    return 1;
  }
  // Gives the port really bound, which differs from the requested one when that is 0 and the
  // system chooses.
  auto port = (*srv)->Listen();
  if (!port) {
    server::Log(port.error().message);
    return 1;
  }
  // The kill test finds the port by searching for this text and reading up to the next space, so
  // keep the wording and the space after the number. Logging after Listen means a reader can
  // connect at once.
  server::Log("listening on " + options.Net.Address + ":" + std::to_string(*port) +
              " (WebSocket at /ws), saves in " + options.DataDir);
  (*srv)->StopOnSignals();
  (*srv)->Run();
  return 0;
}
