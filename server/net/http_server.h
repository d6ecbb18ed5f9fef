#pragma once
// The network side of the server: one listening port that answers plain
// HTTP (the reachability check and the downloads) and upgrades "/ws" to a
// WebSocket. Everything runs on the one thread that calls Run, so the
// handlers given here never run concurrently with each other or with the
// timers.
//
// Each WebSocket has its own bounded write queue. A client that does not read
// fills only its own queue and is disconnected once it is too far behind; a
// client that sends too fast is slowed down by reading from it less often.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"
#include "server/base/session_id.h"
#include "server/net/net_counters.h"

namespace server {

struct NetOptions {
  std::string Address = "127.0.0.1";
  uint16_t Port = 8420;  // 0 picks a free one
  // Folder served under /downloads/; empty answers 404 there.
  std::string DownloadsDir;
  // Largest WebSocket message the server sends (a whole world's snapshot).
  size_t MaxMessageBytes = 4 << 20;
  // Largest message a client may send: before it is trusted (see Trust),
  // room for a Hello with its longest name and id; after that, room for a
  // road through every tile of the largest map several times over, the
  // largest message a client has reason to send. A compressed message
  // counts with its inflated size, so a small frame cannot unpack into a
  // huge one. A message over the limit ends that connection.
  size_t MaxGreetingBytes = 4 << 10;
  size_t MaxInboundBytes = 256 << 10;
  // Accept permessage-deflate from clients that offer it. JSON shrinks to a
  // fraction on the wire for some CPU time on the serving thread; clients
  // that do not offer it are served uncompressed either way.
  bool Deflate = true;
  // A connection whose unsent messages exceed either bound is dropped.
  size_t MaxQueuedBytes = 16 << 20;
  size_t MaxQueuedMessages = 20000;
  // Messages a client may send per second on average, and in one burst;
  // and the same in bytes, so that large messages cost more than small ones.
  // The byte burst lets a client send its largest message at once.
  double MessagesPerSecond = 100;
  double Burst = 200;
  double BytesPerSecond = 64 << 10;
  double ByteBurst = 512 << 10;
  // Open connections, HTTP and WebSocket alike, in all and from one address.
  // A connection beyond either is answered 503 and closed. Players behind
  // one router share an address, so the second cap leaves room for a
  // household or a small LAN party.
  size_t MaxConnections = 1024;
  size_t MaxConnectionsPerAddress = 64;
  // How long a stop waits for the connections to take their last messages
  // and close; those still open then are dropped.
  std::chrono::milliseconds DrainTimeout{5000};
};

// A page the server answers besides its own, made afresh for each request.
struct Page {
  int Status = 200;
  std::string ContentType = "text/plain; charset=utf-8";
  std::string Body;
};

// Closed is reported after the call that ended a connection has returned
// (never from inside Send or Close), so a handler may iterate its own
// records of connections while it sends.
struct NetHandlers {
  // With the peer's IP address.
  std::function<void(SessionId, const std::string&)> Opened;
  std::function<void(SessionId, std::string_view)> Message;
  std::function<void(SessionId)> Closed;
};

class NetServer {
 public:
  NetServer(NetOptions options, NetHandlers handlers);
  ~NetServer();
  NetServer(const NetServer&) = delete;
  NetServer& operator=(const NetServer&) = delete;

  // Binds and listens; returns the port.
  common::Result<uint16_t> Listen();
  // Serves until Stop; returns after the stop handler has run and every
  // connection is closed, or the drain's time is up.
  void Run();
  // Safe from any thread and from a signal's handler thread.
  void Stop();
  // Runs `fn` on the serving thread soon; safe from any thread. What comes
  // after Run has returned is never run.
  void Post(std::function<void()> fn);
  // SIGINT and SIGTERM stop the server.
  void StopOnSignals();
  // Runs on the serving thread once Stop is asked for, after the server
  // stopped accepting and before the connections are closed. What it sends
  // still goes out: each connection is closed in order, after its queue.
  void OnStop(std::function<void()> fn);

  // Queues a message for one connection; unknown ids are ignored. Serving
  // thread only.
  void Send(SessionId id, std::shared_ptr<const std::string> text);
  // Ends a connection in order: what is queued for it is still sent, then a
  // close frame with `reason`. Serving thread only.
  void Close(SessionId id, std::string reason);
  // Lets the connection send messages up to MaxInboundBytes from now on,
  // once it has introduced itself. Serving thread only.
  void Trust(SessionId id);
  // Calls `fn` every `period` on the serving thread, keeping to the period
  // on average (a late call is followed by earlier ones). A call that throws
  // is logged and the next one still comes.
  void Every(std::chrono::nanoseconds period, std::function<void()> fn);

  // Answers GET and HEAD of `path` with what `fn` makes; `fn` runs on the
  // serving thread. Call before Run.
  void Serve(std::string path, std::function<Page()> fn);

  // Open WebSocket sessions; safe from any thread.
  size_t Connections() const;
  // Open connections, HTTP and WebSocket; serving thread only.
  size_t OpenConnections() const;
  // Serving thread only.
  const NetCounters& Counters() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
