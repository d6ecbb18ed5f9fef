#pragma once
// Solo play out of the box: when nothing answers at the default server URL
// and a kolta-server program stands next to the client, the client starts it
// on loopback with its saves in the user's data folder, and stops it on exit.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace settings {

class LocalServer {
 public:
  // Start runs `program` with `args` and waits until `probeURL` answers (at
  // most `wait`). On failure the process is stopped and an error returned.
  static common::Result<std::unique_ptr<LocalServer>> Start(const std::string& program,
                                                            const std::vector<std::string>& args,
                                                            const std::string& probeURL,
                                                            std::chrono::milliseconds wait);
  // Stops the server: SIGTERM (it saves its games), then SIGKILL after 5 s.
  ~LocalServer();
  pid_t Pid() const { return pid_; }

 private:
  explicit LocalServer(pid_t pid) : pid_(pid) {}
  pid_t pid_;
};

// DataHome is XDG_DATA_HOME, or ~/.local/share; empty when neither is known.
std::string DataHome();
// ExecutableDir is the folder of the running program.
std::string ExecutableDir();
// FindSoloServer is the first of `candidates` that is an executable file, or
// empty when none is: the server beside the client (a build folder) comes
// before the one a package installed.
std::string FindSoloServer(const std::vector<std::string>& candidates);
// ListenAddressOf turns "ws://127.0.0.1:8420/ws" into "127.0.0.1:8420"; empty
// for URLs that are not plain ws:// to a loopback address with a port.
std::string ListenAddressOf(const std::string& wsURL);

}  // namespace settings
