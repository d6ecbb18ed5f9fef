#pragma once
// The parts of a ws:// or wss:// server address that dialling needs.

#include <string>
#include <string_view>

#include "common/result.h"

namespace net {

struct ServerURL {
  bool Tls = false;
  // Host name or IP literal without brackets: what is resolved, and what the
  // server certificate must name.
  std::string Host;
  std::string Port;
  // Path and query sent in the upgrade request; "/" when the address has none.
  std::string Target;
  // The Host header: the address's authority as written, port included when
  // the address gives one.
  std::string HostHeader;

  friend bool operator==(const ServerURL&, const ServerURL&) = default;
};

// Accepts ws:// and wss:// addresses (the scheme in any case). Rejects other
// schemes, user information, empty hosts and ports outside 1…65535.
common::Result<ServerURL> ParseURL(std::string_view url);

}  // namespace net
