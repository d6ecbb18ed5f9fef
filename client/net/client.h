#pragma once
// One WebSocket connection to the game server. A reader on the connection's
// own thread turns every received message into an Envelope and queues it; the
// game thread takes them without ever waiting on the network.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "client/net/inbox.h"
#include "common/protocol/envelope.h"
#include "common/result.h"

namespace net {

// A received message above this size ends the connection with an error.
inline constexpr size_t MaxMessageBytes = 4 * 1024 * 1024;
// Received envelopes waiting for the game thread; when full the reader stops
// reading, so a flooding server is slowed down instead of losing messages.
inline constexpr size_t InboundCapacity = 256;
// The bytes those envelopes may hold together (type and payload texts). The
// count alone would let 256 messages of the largest size park a gigabyte in
// the client. Four of the largest messages fit, which is far above what a game
// sends at once: a snapshot of a large map measured 1.7 MB, and the updates
// between snapshots are much smaller.
inline constexpr size_t InboundByteCapacity = 4 * MaxMessageBytes;
// The bytes of sent messages that may wait for the network at once, the one
// being written included. The largest message a game sends, a road path or a
// trade configuration, is a few KiB, and a player sends a few a second: this
// is a thousand of those, minutes of play, far more than the write time limit
// ever lets pile up behind a slow server. It is also a trifle of memory, so a
// stalled server cannot make the client hoard; the socket's own buffers hold
// a few MiB more on top. Going over it ends the connection.
inline constexpr size_t OutboundByteCapacity = 4 << 20;

struct DialOptions {
  // A stop request abandons the dial; it then fails with "dial cancelled".
  std::stop_token Cancel;
  // The whole dial (name lookup, TCP, TLS and WebSocket handshakes) must end
  // within this time, so that a server that accepts but never answers cannot
  // keep the player on the connecting screen for ever. Zero: no limit.
  std::chrono::milliseconds Timeout{30000};
  // How long one queued message may take to be handed to the network once
  // its write has begun. A server that stops reading fills the socket
  // buffers, and a write that then stays unfinished this long ends the
  // connection; the connection's thread keeps this time, the game thread
  // never waits for it. Zero: no limit, only OutboundByteCapacity then bounds
  // what waits.
  std::chrono::milliseconds WriteTimeout{2000};
  // A server silent for this long, even after a WebSocket ping at half the
  // time, is taken to be gone, so that a vanished host is noticed instead of
  // waited for in silence. Zero: wait for ever.
  std::chrono::milliseconds IdleTimeout{30000};
  // Offer permessage-deflate. A server that takes it sends its JSON
  // compressed, a fraction of the bytes; one that does not is talked to
  // uncompressed. The message limit holds for the inflated size either way.
  bool Deflate = true;
  // PEM certificates trusted for wss:// in addition to the system's store,
  // for servers with a private certificate authority.
  std::string ExtraRootsPEM;
};

class Client {
 public:
  // Opens the WebSocket to a ws:// or wss:// address. For wss:// the server's
  // certificate must chain to a trusted root and name the address's host.
  // Blocks the calling thread (a dial task, never the game thread) until the
  // connection is open, fails, times out or is cancelled; the error text
  // names the step and carries the transport's own message.
  static common::Result<std::unique_ptr<Client>> Dial(std::string_view url,
                                                      const DialOptions& options = {});

  // Closes the connection if still open and ends the reader. Waits at most a
  // quarter of a second for the queued messages to go out and the server to
  // answer the close; whatever is still unsent then is dropped.
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Queues one envelope to be sent as a WebSocket text message and returns
  // at once, without waiting for the network; messages go out in the order
  // they were queued. It fails on a connection that is already finished, and
  // when the queue would go over OutboundByteCapacity, which ends the
  // connection. A write that fails or runs past WriteTimeout later ends the
  // connection too: Err and Closed report it. Game thread only.
  common::Result<void> Send(std::string_view type);
  template <typename T>
  common::Result<void> Send(std::string_view type, const T& payload) {
    auto text = protocol::Encode(type, 0, payload);
    if (!text) return common::Unexpected{text.error()};
    return sendText(std::move(*text));
  }

  // The first error that ended the connection; none after a normal Close.
  std::optional<common::Error> Err() const;
  // The connection is finished, by an error or by Close.
  bool Closed() const;
  // Ends the connection with close code 1000 and reason "bye". Returns at
  // once; the close handshake runs on the connection's thread after the
  // messages queued before it were written. A write that fails on the way
  // is then reported by Err, since those messages were lost.
  void Close();

  // Takes the next received envelope without waiting. Reports Closed only
  // after the reader has ended and every envelope it queued was taken.
  Take TryTake(protocol::Envelope& out);
  // The reader found the queue full and has stopped reading until takes
  // make room. Read-only, from any thread; tests wait for it instead of
  // hoping a pause was long enough.
  bool ReaderWaiting() const;
  // The bytes of queued messages the network has not yet taken, the one
  // being written included. Read-only, from any thread; tests wait for the
  // queue to drain or to back up with it.
  size_t UnsentBytes() const;

 private:
  struct Impl;
  explicit Client(std::unique_ptr<Impl> impl);
  common::Result<void> sendText(std::string text);

  std::unique_ptr<Impl> impl_;
};

}  // namespace net
