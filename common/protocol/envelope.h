#pragma once
// The envelope every message travels in: {"type": …, "seq": …, "payload": …},
// one WebSocket text message each.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/protocol/codec.h"
#include "common/protocol/entities.h"
#include "common/protocol/messages.h"
#include "common/result.h"

namespace protocol {

struct Envelope {
  std::string Type;
  // Sequence number; clients send 0, which leaves the key out, and ignore it.
  int64_t Seq = 0;
  // The payload's JSON text exactly as received; empty when the message has
  // none (a null payload counts as none).
  std::string Payload;

  friend bool operator==(const Envelope&, const Envelope&) = default;
};

// A message without payload: only "type", and "seq" when it is not 0.
common::Result<std::string> Encode(std::string_view type, int64_t seq);

// A message with the payload written as a JSON value (not as a string). When
// the payload cannot be written the error is returned and no text is made.
template <typename T>
common::Result<std::string> Encode(std::string_view type, int64_t seq, const T& payload);

// Splits one received text into its envelope fields. Fails when the text is
// not JSON or not an object; a wrongly typed "type" or "seq" reads as empty/0.
common::Result<Envelope> DecodeEnvelope(std::string_view text);

// Decodes the payload into `target` (see FromJson). Without a payload it does
// nothing and succeeds.
template <typename T>
common::Result<void> Decode(const Envelope& envelope, T& target) {
  if (envelope.Payload.empty()) return {};
  return FromJson(envelope.Payload, target);
}

}  // namespace protocol
