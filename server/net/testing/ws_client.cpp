/*
 * Drives a Beast WebSocket stream from the calling thread: connecting, the upgrade and writes
 * block, while reads are asynchronous so that they can have a deadline. The io_context runs only
 * inside Next, which records each message and how reading ended. ClosedWithin and EndedBy report
 * from that record, so an ending shows only once a read has met it. UpgradeStatus stands apart,
 * speaking plain HTTP on a socket of its own.
 */
#include "server/net/testing/ws_client.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

struct WsClient::Impl {
  asio::io_context ioc;
  websocket::stream<asio::ip::tcp::socket> ws{ioc};
  websocket::response_type upgrade;
  beast::flat_buffer buffer;
  std::vector<std::string> seen;
  beast::error_code endedBy;
  bool ended = false;   // the server closed the connection
  bool broken = false;  // a read timed out
};

WsClient::WsClient(uint16_t port, const std::string& from, bool deflate, int receiveBuffer)
    : impl_(std::make_unique<Impl>()) {
  auto& socket = impl_->ws.next_layer();
  socket.open(asio::ip::tcp::v4());
  // Set before connecting, because TCP settles the window scale in its handshake.
  if (receiveBuffer > 0) socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
  socket.bind({asio::ip::make_address(from), 0});
  socket.connect({asio::ip::make_address("127.0.0.1"), port});
  // 64 MiB, above Beast's default of 16 MiB, so that large messages don't end the read with an
  // error.
  impl_->ws.read_message_max(64 << 20);
  if (deflate) {
    websocket::permessage_deflate pmd;
    pmd.client_enable = true;
    impl_->ws.set_option(pmd);
  }
  impl_->ws.handshake(impl_->upgrade, "127.0.0.1", "/ws");
}

WsClient::~WsClient() = default;

std::string WsClient::Extensions() const {
  return std::string(impl_->upgrade[beast::http::field::sec_websocket_extensions]);
}

void WsClient::SendRaw(const std::string& text) {
  impl_->ws.text(true);
  impl_->ws.write(asio::buffer(text));
}

bool WsClient::TrySendRaw(const std::string& text) {
  beast::error_code ec;
  impl_->ws.text(true);
  impl_->ws.write(asio::buffer(text), ec);
  return !ec;
}

// Once a read has failed or timed out, every later call returns nothing at once.
std::optional<std::string> WsClient::Next(std::chrono::milliseconds timeout) {
  Impl& c = *impl_;
  if (c.ended || c.broken) return std::nullopt;
  bool done = false;
  beast::error_code ec;
  c.buffer.clear();
  c.ws.async_read(c.buffer, [&](beast::error_code e, size_t) {
    done = true;
    ec = e;
  });
  // A context that has run out of work stays stopped, and run_for would return without reading.
  c.ioc.restart();
  c.ioc.run_for(timeout);
  if (!done) {
    // The handler writes to done and ec in this stack frame, so the cancelled read must complete
    // before the function returns.
    beast::get_lowest_layer(c.ws).cancel();
    c.ioc.restart();
    c.ioc.run();
    c.broken = true;  // a cancelled read leaves the stream unusable
    return std::nullopt;
  }
  if (ec) {
    c.ended = true;
    c.endedBy = ec;
    return std::nullopt;
  }
  std::string text = beast::buffers_to_string(c.buffer.data());
  c.seen.push_back(text);
  return text;
}

// Messages that arrive meanwhile are read and kept in seen, and all reads share one deadline: with
// 10 s given and a message after 4 s, the next read gets 6 s. A read that times out gives false,
// since it sets broken and not ended.
bool WsClient::ClosedWithin(std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (!Next(std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now())))
      return impl_->ended;
  }
  return false;
}

Ending WsClient::EndedBy() const {
  Ending e;
  e.CloseHandshake = impl_->ended && impl_->endedBy == websocket::error::closed;
  e.Why = impl_->ended ? impl_->endedBy.message() : "not ended";
  const websocket::close_reason& r = impl_->ws.reason();
  e.CloseCode = r.code;
  e.CloseReason.assign(r.reason.data(), r.reason.size());
  return e;
}

const std::vector<std::string>& WsClient::Seen() const { return impl_->seen; }

int UpgradeStatus(uint16_t port, const std::string& from) {
  namespace http = beast::http;
  asio::io_context ioc;
  asio::ip::tcp::socket socket(ioc);
  socket.open(asio::ip::tcp::v4());
  socket.bind({asio::ip::make_address(from), 0});
  socket.connect({asio::ip::make_address("127.0.0.1"), port});
  http::request<http::empty_body> req(http::verb::get, "/ws", 11);
  req.set(http::field::host, "127.0.0.1");
  req.set(http::field::upgrade, "websocket");
  req.set(http::field::connection, "upgrade");
  req.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
  req.set(http::field::sec_websocket_version, "13");
  http::write(socket, req);
  beast::flat_buffer buffer;
  // A 101 answer has no body, so the read completes at the end of the header although the
  // connection stays open.
  http::response_parser<http::string_body> parser;
  beast::error_code ec;
  http::read(socket, buffer, parser, ec);
  if (ec) {
    ADD_FAILURE() << "upgrade from " << from << " ended without an answer: " << ec.message();
    // Zero is no HTTP status, so it can't pass for an answer.
    return 0;
  }
  return parser.get().result_int();
}

}  // namespace server::testing
