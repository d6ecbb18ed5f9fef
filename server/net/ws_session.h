#pragma once
// One WebSocket connection. Internal to the network layer: it pulls in the
// Beast headers, so only the network sources include it.

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "server/base/session_id.h"
#include "server/net/connection_limits.h"
#include "server/net/net_counters.h"
#include "server/net/token_bucket.h"

namespace server {

class WsSession;

struct SessionLimits {
  size_t MaxMessageBytes = 0;   // outbound, each
  size_t MaxGreetingBytes = 0;  // inbound, each, until the session is trusted
  size_t MaxInboundBytes = 0;   // inbound, each, once trusted
  size_t MaxQueuedBytes = 0;
  size_t MaxQueuedMessages = 0;
  double MessagesPerSecond = 0;
  double Burst = 0;
  double BytesPerSecond = 0;
  double ByteBurst = 0;
  bool Deflate = false;
};

// What the sessions report to the server that owns them. Closed is never
// called from inside Send, Close or Abort: a session's end is posted to the
// serving thread and reported after the call that caused it has returned, so
// whoever is iterating its connections when one overflows is not disturbed.
struct SessionHub {
  SessionLimits Limits;
  NetCounters Counters;
  std::function<void(SessionId, std::weak_ptr<WsSession>)> Opened;
  std::function<void(SessionId, std::string_view)> Message;
  std::function<void(SessionId)> Closed;
};

class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  // The session holds `slot` for as long as it lives.
  WsSession(boost::beast::tcp_stream stream, SessionId id, SessionHub& hub, ConnectionSlot slot);

  // Completes the upgrade of `request` and starts reading.
  void Start(boost::beast::http::request<boost::beast::http::string_body> request);
  void Send(std::shared_ptr<const std::string> text);
  // Ends the connection in order: what is queued is still sent, then a close
  // frame with `reason`; later messages are dropped.
  void Close(std::string reason);
  // Drops the connection at once; pending writes are abandoned.
  void Abort();
  // The peer has introduced itself: from the next message on it may send
  // messages up to the larger inbound limit.
  void Trust();
  // The peer's IP address as text; empty once the socket is gone.
  std::string RemoteAddress() const;

 private:
  void read();
  void onRead(boost::beast::error_code ec);
  void write();
  // Holds back partly filled TCP segments while a burst is written (see
  // Send); off again, the kernel sends what it holds.
  void cork(bool on);
  void closeNow();
  void finish();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  boost::asio::steady_timer throttle_;
  SessionId id_;
  SessionHub& hub_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  size_t queuedBytes_ = 0;
  bool writing_ = false;
  bool corked_ = false;
  bool open_ = false;
  bool finished_ = false;
  bool closing_ = false;
  std::string closeReason_;
  TokenBucket flood_;
  TokenBucket floodBytes_;
  ConnectionSlot slot_;
};

}  // namespace server
