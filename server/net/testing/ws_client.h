#pragma once
// For the tests: a real WebSocket client on loopback that speaks only text
// messages and knows nothing of their content. It can connect from another
// loopback address (127.0.0.2, …) so that tests can play several machines.

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace server::testing {

class WsClient {
 public:
  // Connects and completes the upgrade; throws boost::system::system_error
  // when the server refuses either. With `deflate` the client offers
  // permessage-deflate, as the game's client does. A `receiveBuffer` in bytes
  // shrinks the socket's receive window, so that a client that stops
  // reading holds up the server's writes after little data instead of
  // megabytes.
  explicit WsClient(uint16_t port, const std::string& from = "127.0.0.1", bool deflate = false,
                    int receiveBuffer = 0)
      : ws_(ioc_) {
    namespace asio = boost::asio;
    auto& socket = ws_.next_layer();
    socket.open(asio::ip::tcp::v4());
    if (receiveBuffer > 0) socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
    socket.bind({asio::ip::make_address(from), 0});
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    ws_.read_message_max(64 << 20);
    if (deflate) {
      boost::beast::websocket::permessage_deflate pmd;
      pmd.client_enable = true;
      ws_.set_option(pmd);
    }
    ws_.handshake(upgrade_, "127.0.0.1", "/ws");
  }

  // The extensions the server agreed to in its answer to the upgrade.
  std::string Extensions() const {
    return std::string(upgrade_[boost::beast::http::field::sec_websocket_extensions]);
  }

  void SendRaw(const std::string& text) {
    ws_.text(true);
    ws_.write(boost::asio::buffer(text));
  }

  // The next message within `timeout`, or nothing when none came or the
  // connection ended.
  std::optional<std::string> Next(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    if (ended_ || broken_) return std::nullopt;
    bool done = false;
    boost::beast::error_code ec;
    buffer_.clear();
    ws_.async_read(buffer_, [&](boost::beast::error_code e, size_t) {
      done = true;
      ec = e;
    });
    ioc_.restart();
    ioc_.run_for(timeout);
    if (!done) {
      boost::beast::get_lowest_layer(ws_).cancel();
      ioc_.restart();
      ioc_.run();
      broken_ = true;  // a cancelled read leaves the stream unusable
      return std::nullopt;
    }
    if (ec) {
      ended_ = true;
      endedBy_ = ec;
      return std::nullopt;
    }
    std::string text = boost::beast::buffers_to_string(buffer_.data());
    seen_.push_back(text);
    return text;
  }

  // True when the server closes the connection within `timeout`.
  bool ClosedWithin(std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      if (!Next(std::chrono::duration_cast<std::chrono::milliseconds>(
              until - std::chrono::steady_clock::now())))
        return ended_;
    }
    return false;
  }

  // How the connection ended: websocket::error::closed after a close
  // handshake, something else when the socket was simply dropped.
  boost::beast::error_code EndedBy() const { return endedBy_; }
  // The close frame the server sent, when it sent one.
  const boost::beast::websocket::close_reason& CloseReason() const { return ws_.reason(); }

  // Every message received so far, as sent.
  const std::vector<std::string>& Seen() const { return seen_; }

  boost::beast::websocket::stream<boost::asio::ip::tcp::socket>& Stream() { return ws_; }

 private:
  boost::asio::io_context ioc_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::beast::websocket::response_type upgrade_;
  boost::beast::flat_buffer buffer_;
  std::vector<std::string> seen_;
  boost::beast::error_code endedBy_;
  bool ended_ = false;   // the server closed the connection
  bool broken_ = false;  // a read timed out
};

// Asks for the upgrade from `from` and gives the HTTP status of the answer:
// 101 when the server took the WebSocket (the connection then ends at once),
// or the status of a refusal. The answer must arrive whole: a reset or a
// cut-off answer fails the test.
inline int UpgradeStatus(uint16_t port, const std::string& from) {
  namespace asio = boost::asio;
  namespace http = boost::beast::http;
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
  boost::beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  boost::beast::error_code ec;
  http::read(socket, buffer, parser, ec);
  if (ec) {
    ADD_FAILURE() << "upgrade from " << from << " ended without an answer: " << ec.message();
    return 0;
  }
  return parser.get().result_int();
}

}  // namespace server::testing
