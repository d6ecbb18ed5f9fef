#pragma once
// Start-up choices made before the window opens: the command line, the frame
// rate limit from the environment and which server to talk to.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace settings {

struct CommandLine {
  std::string serverURL;
  // -1 to go on; otherwise the process ends at once with this status after
  // printing `message` (usage on -h is normal output, errors go to stderr).
  int exitCode = -1;
  std::string message;
};

// ParseCommandLine understands -server URL, --server URL, -server=URL and
// --server=URL, -h/-help/--help; any other option is an error (status 2). The
// first argument that is not an option ends option parsing.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& program,
                             const std::string& defaultURL);

// ParseMaxFPS reads a decimal integer with an optional sign; anything else
// (including nothing) gives 30.
int ParseMaxFPS(const char* text);

// TestAddress turns a WebSocket URL into the HTTP address probed for
// reachability: a trailing "ws" is dropped and the scheme becomes http(s).
std::string TestAddress(const std::string& wsURL);

// PickReachable returns the first candidate whose test address answers a HEAD
// request with a status below 500 within the time-out, else the primary.
std::string PickReachable(const std::string& primary, const std::string& fallback,
                          std::chrono::milliseconds timeout = std::chrono::seconds(3));
// Reachable performs one such probe.
bool Reachable(const std::string& wsURL, std::chrono::milliseconds timeout);

// What the client decides before its window opens.
struct Startup {
  // The command line's verdict: go on (exitCode −1) or end at once.
  CommandLine line;
  // The server to play on.
  std::string serverURL;
  // Not empty when nothing answers at serverURL, the player named no server
  // and a server of our own can be run: the address it should listen on.
  std::string soloListen;
  // KOLTA_MAX_FPS: above 0, the update rate and the frame cap.
  int maxFPS = 30;
  // KOLTA_MAX_FPS was set: its rate wins over the one the settings choose.
  bool maxFPSFromEnv = false;
  // The loop's updates per second with vertical sync off, or 0 to leave the
  // framework's rate and vertical sync as they are.
  int updateRate = 0;
};

// How the decision looks at the network; tests give their own.
struct StartupProbes {
  // Which of the two servers answers (PickReachable).
  std::function<std::string(const std::string& primary, const std::string& fallback)> pick;
  // Whether a server answers now (Reachable, with a short time-out).
  std::function<bool(const std::string& url)> reachable;
};

// DecideStartup makes the start-up decisions from the arguments after the
// program name and the two environment variables (null when unset):
// KOLTA_SERVER_URL, then -server, choose the server; only the build's own
// default is probed, so that a server the player named is used as it is,
// while the same default named through the variable is still probed; when
// the probe finds nobody, the player named nothing and `haveSoloServer`, a
// server of our own is to listen on the address of that URL, when it is one
// this machine can listen on.
Startup DecideStartup(const std::vector<std::string>& args, const char* envServerURL,
                      const char* envMaxFPS, const std::string& defaultURL,
                      const std::string& fallbackURL, bool haveSoloServer,
                      const StartupProbes& probes);

}  // namespace settings
