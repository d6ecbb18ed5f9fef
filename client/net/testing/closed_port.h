#pragma once
// A port on 127.0.0.1 that nothing listens on, for tests of a server that is
// not there; apart from ws_server.h so that such tests compile without Beast.

#include <cstdint>

namespace net::testing {

uint16_t ClosedPort();

}  // namespace net::testing
