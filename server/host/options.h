#pragma once
// The options of kolta-server and where they come from: the command line,
// the environment (KOLTA_SERVER_<KEY>) and a configuration file of
// `key = value` lines. Each option has one key, the long flag without its
// dashes, and is read the same way from all three. A flag wins over the
// environment, and the environment over the file, so that an operator can
// override one setting of a shared file for one run.

#include <string>
#include <vector>

#include "common/result.h"
#include "server/bots/bot.h"
#include "server/bots/league.h"
#include "server/host/server.h"

namespace server {

struct HostOptions {
  ServerOptions Server;
  // Serving on an address other than loopback opens the server to the
  // network; that must be asked for in so many words.
  bool AllowRemote = false;
  // tick-threads = auto: one tick thread per core of the machine the server
  // runs on, which a shared configuration file cannot name as a number.
  bool TickThreadsAuto = true;
  // With Bots above 0, a league is played instead of serving.
  LeagueOptions League;
  std::vector<BotStrength> Strengths = {BotStrength::Middle};
  // Set by the flags of the same name; they are actions, not options, and
  // have no key in the file or the environment.
  bool Help = false;
  bool CheckConfig = false;
  // The file read, if any (from --config or KOLTA_SERVER_CONFIG).
  std::string ConfigPath;

  HostOptions();
};

// Reads the options from `args` (without the program name), `environment`
// (entries "NAME=value", as in environ) and the configuration file they
// name. Errors name the flag, the variable or the file and line at fault.
common::Result<HostOptions> ParseOptions(const std::vector<std::string>& args,
                                         const std::vector<std::string>& environment);

// Every option as a `key = value` line, defaults included, in a form that
// ParseOptions reads back as the same options.
std::string FormatOptions(const HostOptions& options);

}  // namespace server
