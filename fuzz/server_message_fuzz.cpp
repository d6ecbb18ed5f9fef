// Arbitrary bytes as one message from a player in a running game, the
// server's widest door: every command reaches the world through it. The
// server may refuse, never crash, and everything it sends in answer must be a
// well-formed message for the clients that read it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/protocol/envelope.h"
#include "server/base/log.h"
#include "server/lobby/lobby.h"

namespace {

bool sawSnapshot = false;

void checkSent(server::SessionId, std::shared_ptr<const std::string> text) {
  auto env = protocol::DecodeEnvelope(*text);
  if (!env) {
    std::fprintf(stderr, "the server sent a malformed message: %s\n", text->c_str());
    std::abort();
  }
  sawSnapshot |= env->Type == "StateSnapshot";
}

// One lobby with one started game (its other seats are bots), made once: a
// world is too costly to make per input, and commands piling up on it only
// reach more of the simulation. Every few inputs the world ticks on.
//
// Inputs may leave the game, create others and start them, all kept running
// by their bots. The lobby holds at most a handful here: at the server's own
// cap of 200 running worlds the fuzzer would spend its time and memory
// simulating them instead of reading messages, and end out of memory.
constexpr size_t kMaxGames = 4;

server::LobbyOptions fuzzOptions() {
  server::LobbyOptions o;
  o.MaxGames = kMaxGames;
  o.Seed = 7;
  return o;
}

struct Fixture {
  server::Lobby lobby{checkSent, nullptr, nullptr, fuzzOptions()};
  int inputs = 0;
  Fixture() {
    server::SetLogQuiet(true);
    lobby.Opened(1);
    lobby.Received(1,
                   R"({"type":"Hello","payload":{"name":"Fuzz","clientId":"fuzz-1","proto":4}})");
    lobby.Received(1, R"({"type":"CreateGame","payload":{"gameName":"fuzz","maxPlayers":3}})");
    lobby.Received(1, R"({"type":"StartGame"})");
    // Without a running game the inputs would only ever meet the lobby.
    if (!sawSnapshot) {
      std::fprintf(stderr, "the fuzz fixture did not reach a running game\n");
      std::abort();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  f.lobby.Received(1, std::string_view(reinterpret_cast<const char*>(data), size));
  if (++f.inputs % 16 == 0) f.lobby.Tick();
  return 0;
}
