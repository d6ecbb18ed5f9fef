// Arbitrary bytes as a received message: envelope decoding first, then the
// payload decoder of every message type, whatever the envelope's type says.
// Every record that decodes must also encode, and decode again to the same
// record, or the server could not pass on what it accepted.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/protocol/codec.h"
#include "common/protocol/entities.h"
#include "common/protocol/envelope.h"
#include "common/protocol/messages.h"

namespace {

template <typename T>
void decodeAs(const protocol::Envelope& env) {
  T record;
  if (!protocol::Decode(env, record)) return;
  auto text = protocol::ToJson(record);
  if (!text) {
    std::fprintf(stderr, "decoded record does not encode: %s\n", text.error().message.c_str());
    std::abort();
  }
  T again;
  if (!protocol::FromJson(*text, again) || !(again == record)) {
    std::fprintf(stderr, "record changed in a round trip: %s\n", text->c_str());
    std::abort();
  }
}

void decodeEveryPayload(const protocol::Envelope& env) {
  using namespace protocol;
  decodeAs<Hello>(env);
  decodeAs<Ping>(env);
  decodeAs<Pong>(env);
  decodeAs<Error>(env);
  decodeAs<LobbyList>(env);
  decodeAs<LobbyState>(env);
  decodeAs<CreateGame>(env);
  decodeAs<JoinGame>(env);
  decodeAs<DeleteGame>(env);
  decodeAs<SetColor>(env);
  decodeAs<TakeoverOptions>(env);
  decodeAs<TakeOver>(env);
  decodeAs<PauseState>(env);
  decodeAs<PlaceBuilding>(env);
  decodeAs<BuildRoad>(env);
  decodeAs<Demolish>(env);
  decodeAs<SetPriority>(env);
  decodeAs<ConfigureTrade>(env);
  decodeAs<WorldSnapshot>(env);
  decodeAs<StateDelta>(env);
  decodeAs<MovementOrder>(env);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto env = protocol::DecodeEnvelope(text);
  if (env) decodeEveryPayload(*env);
  // The same bytes as a bare payload reach the record readers directly, even
  // when they are no envelope.
  decodeEveryPayload(protocol::Envelope{"", 0, std::string(text)});
  return 0;
}
