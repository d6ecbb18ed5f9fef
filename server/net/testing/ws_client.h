#pragma once
// For the tests: a real WebSocket client on loopback that speaks only text
// messages and knows nothing of their content. It can connect from another
// loopback address (127.0.0.2, …) so that tests can play several machines.
// Beast stays inside ws_client.cpp, so that the many tests that play the
// server through it compile without the WebSocket library.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server::testing {

// The close code of a connection closed on purpose, as WebSocket numbers it.
inline constexpr uint16_t kNormalClose = 1000;

// How a connection ended.
struct Ending {
  // The server sent a close frame and the close handshake completed; false
  // when the socket was simply dropped, or has not ended.
  bool CloseHandshake = false;
  // Why the connection ended, as the network layer says it, for messages.
  std::string Why;
  // The close frame the server sent, when it sent one.
  uint16_t CloseCode = 0;
  std::string CloseReason;
};

class WsClient {
 public:
  // Connects and completes the upgrade; throws a std::runtime_error when the
  // server refuses either. With `deflate` the client offers
  // permessage-deflate, as the game's client does. A `receiveBuffer` in bytes
  // shrinks the socket's receive window, so that a client that stops
  // reading holds up the server's writes after little data instead of
  // megabytes.
  explicit WsClient(uint16_t port, const std::string& from = "127.0.0.1", bool deflate = false,
                    int receiveBuffer = 0);
  ~WsClient();
  WsClient(const WsClient&) = delete;
  WsClient& operator=(const WsClient&) = delete;

  // The extensions the server agreed to in its answer to the upgrade.
  std::string Extensions() const;

  // Sends one text message; throws a std::runtime_error when the write fails.
  void SendRaw(const std::string& text);
  // Sends one text message and says whether the write went through, for a
  // client that writes until the server drops it.
  bool TrySendRaw(const std::string& text);

  // The next message within `timeout`, or nothing when none came or the
  // connection ended.
  std::optional<std::string> Next(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // True when the server closes the connection within `timeout`.
  bool ClosedWithin(std::chrono::milliseconds timeout);

  Ending EndedBy() const;

  // Every message received so far, as sent.
  const std::vector<std::string>& Seen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Asks for the upgrade from `from` and gives the HTTP status of the answer:
// 101 when the server took the WebSocket (the connection then ends at once),
// or the status of a refusal. The answer must arrive whole: a reset or a
// cut-off answer fails the test.
int UpgradeStatus(uint16_t port, const std::string& from);

}  // namespace server::testing
