#pragma once
// Start-up choices made before the window opens: the command line, the frame
// rate limit from the environment and which server to talk to.

#include <chrono>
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

}  // namespace settings
