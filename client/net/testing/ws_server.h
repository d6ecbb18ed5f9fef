#pragma once
// A one-connection WebSocket server on 127.0.0.1 for tests: it listens as soon
// as it is constructed, accepts one client, and hands the open stream to a
// session function that talks to it with Beast's blocking calls on the
// server's own thread. Errors inside a session (the client went away) simply
// end it.

// GCC 12 at -O2 reports a maybe-uninitialized optional inside Beast's HTTP
// parser once it is inlined here; the warning is about Boost's code, and
// clang does not know it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "client/net/testing/closed_port.h"
#include "client/net/testing/test_certs.h"

namespace net::testing {

using PlainStream = boost::beast::websocket::stream<boost::asio::ip::tcp::socket>;
using TlsStream =
    boost::beast::websocket::stream<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>>;

struct PeerOptions {
  // Accept permessage-deflate when the client offers it.
  bool Deflate = false;
  // Connections served one after another, each by its own call of the
  // session function, for clients that come back after a drop.
  int Sessions = 1;
};

class WsServer {
 public:
  explicit WsServer(std::function<void(PlainStream&)> session) : WsServer({}, std::move(session)) {}
  WsServer(PeerOptions options, std::function<void(PlainStream&)> session);
  WsServer(const Identity& identity, std::function<void(TlsStream&)> session);
  // Stops listening and waits for the session to end; declare the server
  // before the client so that the client's close ends the session first.
  ~WsServer();
  WsServer(const WsServer&) = delete;
  WsServer& operator=(const WsServer&) = delete;

  uint16_t Port() const { return port_; }
  // ws:// or wss:// address of the server under the given host name.
  std::string URL(std::string_view host = "127.0.0.1") const;

 private:
  void listen();
  void acceptPlain(PeerOptions options, std::function<void(PlainStream&)> session, int left);

  boost::asio::io_context ioc_;
  boost::asio::ip::tcp::acceptor acceptor_{ioc_};
  boost::asio::ssl::context tls_{boost::asio::ssl::context::tls_server};
  bool secure_ = false;
  uint16_t port_ = 0;
  std::thread thread_;
};

// Blocking helpers for sessions.
void SendText(PlainStream& ws, std::string_view text);
// Reads until the client closes or the connection fails; returns the close
// code and reason the client sent (0 and "" when it sent none).
std::pair<int, std::string> WaitForClose(PlainStream& ws);

}  // namespace net::testing
