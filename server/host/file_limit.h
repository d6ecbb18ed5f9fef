#pragma once
// The open-file limit against the cap on connections. Every connection holds
// a socket, and a server that runs out of file descriptors can accept no one,
// not even to refuse them politely. So at start the soft limit is raised as
// far as the hard limit allows, and where even that is too low the cap on
// connections comes down to fit, with a log line.

#include <cstddef>
#include <cstdint>

#include "server/net/http_server.h"

namespace server {

// Files the server needs besides its connections: the database with its
// journal, the listening socket, the event loop's own, logs, a download
// being read.
inline constexpr uint64_t ReservedFiles = 64;

struct FileLimits {
  uint64_t Soft = 0;
  uint64_t Hard = 0;
};

struct FileLimitPlan {
  uint64_t Soft = 0;          // the soft limit to ask for (unchanged when enough)
  size_t MaxConnections = 0;  // the cap on connections that fits it
};

// What to do with `limits` for `connections` connections.
FileLimitPlan PlanFileLimit(FileLimits limits, size_t connections);

// Reads the process's limit, raises it and lowers the caps in `options` as
// planned, logging what it changed.
void FitConnectionsToFileLimit(NetOptions& options);

}  // namespace server
