#pragma once
// The number by which the network layer knows a connection. The lobby keys
// its conversations by the same number without knowing anything of sockets,
// so it lives below both.

#include <cstdint>

namespace server {

using SessionId = uint64_t;

}  // namespace server
