/*
 * Builds a client's Hello; a negative colour index goes out as 1, like 0.
 */
#include "common/protocol/messages.h"

#include <utility>

namespace protocol {

Hello NewHello(std::string name, std::string clientId, int32_t colorIndex) {
  return Hello{std::move(name), std::move(clientId), ColorToWire(colorIndex), ProtocolVersion};
}

}  // namespace protocol
