/*
 * Runs a WebSocket peer on a thread of its own. Each constructor binds the listener and queues an
 * accept before starting the thread, so the io_context has work when run() begins and the port is
 * known on return. Sessions run inside the accept handler and block that thread, so nothing else
 * on the io_context proceeds until they return. Once no accept is pending, run() returns and the
 * thread ends.
 */
#include "client/net/testing/ws_server.h"

#include <boost/beast/core.hpp>
#include <exception>

namespace net::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// Port 0 lets the system pick a free port, so tests running side by side do not collide.
tcp::endpoint loopback() {
  return {asio::ip::make_address("127.0.0.1"), 0};
}

}  // namespace

void WsServer::listen() {
  acceptor_.open(tcp::v4());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(loopback());
  acceptor_.listen();
  // The chosen port can be read only after bind.
  port_ = acceptor_.local_endpoint().port();
}

WsServer::WsServer(PeerOptions options, std::function<void(PlainStream&)> session) {
  listen();
  acceptPlain(options, std::move(session), options.Sessions);
  thread_ = std::thread([this] { ioc_.run(); });
}

// Serves `left` connections in turn: with 2, the handler re-arms itself with 1, then with 0, which
// queues nothing.
void WsServer::acceptPlain(PeerOptions options, std::function<void(PlainStream&)> session,
                           int left) {
  if (left <= 0) return;
  acceptor_.async_accept([this, options, session, left](beast::error_code ec, tcp::socket socket) {
    if (ec) return;
    try {
      PlainStream ws(std::move(socket));
      if (options.Deflate) {
        beast::websocket::permessage_deflate pmd;
        pmd.server_enable = true;
        ws.set_option(pmd);
      }
      // Answers the HTTP upgrade. Compression is negotiated here, so the option has to be set
      // before it.
      ws.accept();
      session(ws);
    } catch (const std::exception&) {
      // The client went away or refused us; the session is over.
    }
    // The next connection waits in the listen queue until this one ended.
    acceptPlain(options, session, left - 1);
  });
}

WsServer::WsServer(const Identity& identity, std::function<void(TlsStream&)> session) {
  secure_ = true;
  // The chain is read leaf first, the order in which Issue joins the PEM texts.
  tls_.use_certificate_chain(asio::buffer(identity.CertPEM));
  tls_.use_private_key(asio::buffer(identity.KeyPEM), asio::ssl::context::pem);
  listen();
  acceptor_.async_accept([this, session](beast::error_code ec, tcp::socket socket) {
    if (ec) return;
    try {
      TlsStream ws(std::move(socket), tls_);
      // The TLS handshake must finish before the WebSocket upgrade can be read through it.
      ws.next_layer().handshake(asio::ssl::stream_base::server);
      ws.accept();
      session(ws);
    } catch (const std::exception&) {
    }
  });
  thread_ = std::thread([this] { ioc_.run(); });
}

WsServer::~WsServer() {
  // Posted so that the acceptor is touched only on the server thread, after a running session
  // returns. Closing it completes a pending accept with an error, and run() can end. If run() has
  // already ended, the join returns at once.
  asio::post(ioc_, [this] {
    beast::error_code ignored;
    acceptor_.close(ignored);
  });
  thread_.join();
}

std::string WsServer::URL(std::string_view host) const {
  return std::string(secure_ ? "wss://" : "ws://") + std::string(host) + ":" +
         std::to_string(port_) + "/ws";
}

uint16_t ClosedPort() {
  asio::io_context ioc;
  // Binding reserves a port the system considers free; closing the acceptor leaves nobody
  // listening on it.
  tcp::acceptor a(ioc, loopback());
  uint16_t port = a.local_endpoint().port();
  a.close();
  return port;
}

void SendText(PlainStream& ws, std::string_view text) {
  ws.text(true);
  ws.write(asio::buffer(text.data(), text.size()));
}

std::pair<int, std::string> WaitForClose(PlainStream& ws) {
  beast::flat_buffer buffer;
  beast::error_code ec;
  while (!ec) {
    ws.read(buffer, ec);
    // Messages are discarded, so the buffer does not grow while waiting for the close.
    buffer.consume(buffer.size());
  }
  // Beast reports error::closed after a proper close handshake; other errors mean the connection
  // broke, and there is no reason to return.
  if (ec != beast::websocket::error::closed) return {0, ""};
  return {ws.reason().code, std::string(ws.reason().reason.c_str())};
}

}  // namespace net::testing
