/*
 * Starts a server for a test and talks to it as a player would. RunningServer creates the server,
 * listens and then runs it on its own thread, so the port is known before a client needs it.
 * TestClient turns typed payloads into envelopes, and its Expect calls build on one another down
 * to Next, which takes messages in order of arrival.
 */
#pragma once
// For the tests: the whole server running in-process on a free loopback
// port, and a client that speaks its messages over a real WebSocket.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/protocol/envelope.h"
#include "server/base/log.h"
#include "server/host/server.h"
#include "server/net/testing/ws_client.h"

namespace server::testing {

struct RunningServer {
  explicit RunningServer(ServerOptions options = {}) {
    SetLogQuiet(true);
    // Port 0 lets the system pick a free one; Listen returns which.
    options.Net.Port = 0;
    auto s = GameServer::Create(std::move(options));
    // A constructor cannot use gtest's ASSERT macros, so failures are thrown.
    if (!s) throw std::runtime_error(s.error().message);
    srv = std::move(*s);
    auto p = srv->Listen();
    if (!p) throw std::runtime_error(p.error().message);
    port = *p;
    // Started last, once srv and port are set. The thread uses this, so the object must stay in
    // place until Shutdown has joined it.
    thread = std::thread([this] {
      srv->Run();
      returned = true;
    });
  }
  ~RunningServer() { Shutdown(); }
  void Shutdown() {
    // Lets a test shut down early: the destructor's second call finds nothing to join.
    if (!thread.joinable()) return;
    srv->Stop();
    thread.join();
  }

  std::unique_ptr<GameServer> srv;
  uint16_t port = 0;
  std::thread thread;
  // Run has returned.
  std::atomic<bool> returned{false};
};

class TestClient {
 public:
  explicit TestClient(uint16_t port, const std::string& from = "127.0.0.1", bool deflate = false,
                      int receiveBuffer = 0)
      : ws_(port, from, deflate, receiveBuffer) {}

  // Connects and says Hello; expects Welcome.
  static std::unique_ptr<TestClient> Hello(uint16_t port, const std::string& name,
                                           const std::string& clientId, int32_t colorIndex = 0) {
    auto c = std::make_unique<TestClient>(port);
    c->Send("Hello", protocol::NewHello(name, clientId, colorIndex));
    c->Expect("Welcome");
    return c;
  }

  void Send(std::string_view type) { SendRaw(*protocol::Encode(type, 0)); }
  template <typename T>
  void Send(std::string_view type, const T& payload) {
    SendRaw(*protocol::Encode(type, 0, payload));
  }

  // Reads until a message of `type` arrives, passing over the others (the
  // running game's deltas and movements).
  protocol::Envelope Expect(std::string_view type) {
    for (;;) {
      auto text = Next();
      if (!text) {
        ADD_FAILURE() << "connection ended waiting for " << type;
        return {};
      }
      auto env = protocol::DecodeEnvelope(*text);
      if (!env) {
        ADD_FAILURE() << "undecodable message " << *text;
        return {};
      }
      // Checked before the error case, so that waiting for "Error" itself returns it.
      if (env->Type == type) return *env;
      // Fails at once and shows the server's reason, instead of waiting for a message that may
      // never come.
      if (env->Type == "Error" && type != "Error") {
        ADD_FAILURE() << "unexpected error waiting for " << type << ": " << *text;
        return *env;
      }
    }
  }

  template <typename T>
  T ExpectPayload(std::string_view type) {
    T out;
    auto env = Expect(type);
    // A failed decode is recorded but does not stop the test; the caller gets out as it stands.
    EXPECT_TRUE(protocol::Decode(env, out).has_value());
    return out;
  }

  // The code of the next "Error".
  std::string ExpectError() { return ExpectPayload<protocol::Error>("Error").Code; }

  void SendRaw(const std::string& text) { ws_.SendRaw(text); }
  // The timeout counts for one message, so Expect starts it afresh with each one it passes over.
  std::optional<std::string> Next(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return ws_.Next(timeout);
  }
  bool ClosedWithin(std::chrono::milliseconds timeout) { return ws_.ClosedWithin(timeout); }
  bool TrySendRaw(const std::string& text) { return ws_.TrySendRaw(text); }
  Ending EndedBy() const { return ws_.EndedBy(); }
  const std::vector<std::string>& Seen() const { return ws_.Seen(); }

 private:
  WsClient ws_;
};

}  // namespace server::testing
