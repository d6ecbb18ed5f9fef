#pragma once
// kolta-server started as a child process on a free loopback port, with its
// data folder and its log in a folder of its own. Its processor time is read
// from /proc, so what it costs is counted apart from the clients that load
// it.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace bench {

class ServerProcess {
 public:
  // Starts `binary` with its data and log in `folder`, which must exist,
  // and `options` (flags and their values) besides, and waits until it
  // listens. With `cores` above 0 the server runs on that many processors
  // only, the first ones, as on a smaller machine.
  static common::Result<std::unique_ptr<ServerProcess>> Start(
      const std::string& binary, const std::string& folder,
      const std::vector<std::string>& options = {}, int cores = 0);
  // Stops the server as its service manager would, with SIGTERM.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  uint16_t Port() const { return port_; }
  // User and system time of every thread of the server so far, in seconds.
  double CpuSeconds() const;
  // The server's resident memory in megabytes.
  double ResidentMB() const;
  // Empty while the server runs; otherwise how it ended.
  std::string Ended();
  // Stops it with SIGTERM and says how it ended: empty for a clean exit.
  std::string Stop();
  // When each line of the server's log so far that contains `text` was
  // written, to the second.
  std::vector<std::time_t> LogTimes(const std::string& text) const;

 private:
  ServerProcess() = default;

  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string log_;
  std::string ended_;
};

// A new folder under the system's temporary folder whose name starts with
// `prefix`; empty when none could be made.
std::string MakeTempFolder(const std::string& prefix);

}  // namespace bench
