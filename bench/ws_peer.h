#pragma once
// A WebSocket client of the benchmarks, written as coroutines on one
// io_context: each peer is driven by the thread that runs its context, and
// at most one read and one write of a peer are under way at a time.
//
// g++ 12 miscompiles two things in coroutines: a co_await inside the
// condition of an if, and a temporary built with braces ({...}) in the
// expression of a co_await, which it destroys twice. So the coroutines here
// await into a local before testing it, and pass named values only. They
// take their arguments by value, since a spawned coroutine outlives its
// caller's temporaries.

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/protocol/envelope.h"

namespace bench {

template <typename T = void>
using Task = boost::asio::awaitable<T>;

struct PeerOptions {
  // The loopback address to connect from; the server counts connections and
  // games per address.
  std::string From = "127.0.0.1";
  // Offer permessage-deflate, as the game's client does.
  bool Deflate = false;
  // Bytes the kernel may hold for this peer unread; 0 leaves the system's
  // default. A client that stops reading with a small buffer leaves what it
  // does not take with the server (its socket's send buffer, then its queue)
  // rather than in its own kernel.
  int ReceiveBuffer = 0;
  // Send small messages at once instead of holding them until the server
  // has acknowledged what went before. The game's client leaves this off.
  bool NoDelay = false;
};

class Peer {
 public:
  explicit Peer(const boost::asio::any_io_executor& ex, PeerOptions options = {})
      : ws_(ex), options_(std::move(options)) {}

  // Connects and completes the upgrade; false when either fails (Failure
  // says why).
  Task<bool> Connect(uint16_t port);
  // Says Hello and waits for Welcome.
  Task<bool> Hello(std::string clientId, int32_t colorIndex = 0);
  // Connect, then Hello.
  Task<bool> Join(uint16_t port, std::string clientId, int32_t colorIndex = 0);
  // False once the connection has ended.
  Task<bool> Send(std::string text);
  // The next message, or nothing once the connection has ended.
  Task<std::optional<std::string>> Next();
  // Reads until a message of `type` arrives, passing over the others (a
  // running game's deltas); nothing when the connection ends or an Error
  // comes first, with its code in Failure.
  Task<std::optional<protocol::Envelope>> Expect(std::string_view type);
  // Reads until the connection ends, handing every message to `seen`.
  Task<void> Drain(std::function<void(std::string_view)> seen);
  // Drops the connection without a close handshake.
  void Abort();

  bool Ended() const { return ended_; }
  const std::string& Failure() const { return failure_; }

 private:
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::beast::flat_buffer buffer_;
  PeerOptions options_;
  bool ended_ = false;
  std::string failure_;
};

// The "type" of an encoded message without parsing it: the writer puts it
// first, and snapshots are too large to parse only to be passed over.
std::string_view TypeOf(std::string_view text);

// An encoded message; the payloads used here always encode.
std::string Message(std::string_view type);
template <typename T>
std::string Message(std::string_view type, const T& payload) {
  return *protocol::Encode(type, 0, payload);
}

// Waits `d` on the current coroutine's executor.
Task<void> Sleep(std::chrono::steady_clock::duration d);

// Runs `setup` on `ioc` from this thread until it finishes or `limit` has
// passed, and gives its text: empty on success, otherwise what failed. The
// context can be run again afterwards.
std::string RunSetup(boost::asio::io_context& ioc, Task<std::string> setup,
                     std::chrono::steady_clock::duration limit = std::chrono::seconds(60));

}  // namespace bench
