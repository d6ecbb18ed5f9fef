#pragma once
// The figures of a running server and their page in the Prometheus text
// format. The page names no connection, client id or address: only sums.
// Gathered and formatted on the serving thread when the page is asked for.

#include <cstdint>
#include <string>

#include "server/base/histogram.h"
#include "server/lobby/lobby.h"
#include "server/net/net_counters.h"

namespace server {

struct ProcessFigures {
  double CpuSeconds = 0;       // user and system time
  uint64_t ResidentBytes = 0;  // 0 where the system does not say
};

// This process's CPU time and resident memory.
ProcessFigures ReadProcess();

struct ServerFigures {
  size_t ConnectionsOpen = 0;
  NetCounters Net;
  LobbyFigures Lobby;
  Histogram::Reading Ticks;
  Histogram::Reading GameTicks;
  Histogram::Reading Saves;
  uint64_t SaveFailures = 0;
  ProcessFigures Process;
};

std::string FormatMetrics(const ServerFigures& f);

}  // namespace server
