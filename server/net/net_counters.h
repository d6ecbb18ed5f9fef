#pragma once
// What the network side counts for the metrics page. Plain integers: every
// one is written and read on the serving thread only.

#include <cstdint>

namespace server {

struct NetCounters {
  // Connections answered 503 because a cap on connections was reached.
  uint64_t Refused = 0;
  // Message payload bytes received from and sent to WebSocket clients.
  uint64_t BytesIn = 0;
  uint64_t BytesOut = 0;
  // Messages that were never sent: over the size limit, or still queued
  // when their connection ended.
  uint64_t MessagesDropped = 0;
  // Clients disconnected because their unsent messages exceeded the bounds.
  uint64_t DroppedBehind = 0;
  // Reads postponed by flood control.
  uint64_t ReadsDelayed = 0;
};

}  // namespace server
