#pragma once
// For the tests: a server running in-process on a free loopback port, and a
// real WebSocket client that talks to it.

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/protocol/envelope.h"
#include "server/log.h"
#include "server/server.h"

namespace server::testing {

struct RunningServer {
  explicit RunningServer(ServerOptions options = {}) {
    SetLogQuiet(true);
    options.Net.Port = 0;
    auto s = GameServer::Create(std::move(options));
    if (!s) throw std::runtime_error(s.error().message);
    srv = std::move(*s);
    auto p = srv->Listen();
    if (!p) throw std::runtime_error(p.error().message);
    port = *p;
    thread = std::thread([this] { srv->Run(); });
  }
  ~RunningServer() { Shutdown(); }
  void Shutdown() {
    if (!thread.joinable()) return;
    srv->Stop();
    thread.join();
  }

  std::unique_ptr<GameServer> srv;
  uint16_t port = 0;
  std::thread thread;
};

class TestClient {
 public:
  explicit TestClient(uint16_t port) : ws_(ioc_) {
    namespace asio = boost::asio;
    asio::ip::tcp::resolver resolver(ioc_);
    asio::connect(ws_.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
    ws_.read_message_max(64 << 20);
    ws_.handshake("127.0.0.1", "/ws");
  }

  // Connects and says Hello; expects Welcome.
  static std::unique_ptr<TestClient> Hello(uint16_t port, const std::string& name,
                                           const std::string& clientId, int32_t colorIndex = 0) {
    auto c = std::make_unique<TestClient>(port);
    c->Send("Hello", protocol::NewHello(name, clientId, colorIndex));
    c->Expect("Welcome");
    return c;
  }

  void SendRaw(const std::string& text) {
    ws_.text(true);
    ws_.write(boost::asio::buffer(text));
  }
  void Send(std::string_view type) { SendRaw(*protocol::Encode(type, 0)); }
  template <typename T>
  void Send(std::string_view type, const T& payload) {
    SendRaw(*protocol::Encode(type, 0, payload));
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
      return std::nullopt;
    }
    std::string text = boost::beast::buffers_to_string(buffer_.data());
    seen_.push_back(text);
    return text;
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
      if (env->Type == type) return *env;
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
    EXPECT_TRUE(protocol::Decode(env, out).has_value());
    return out;
  }

  // The code of the next "Error".
  std::string ExpectError() { return ExpectPayload<protocol::Error>("Error").Code; }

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

  // Every message received so far, as sent.
  const std::vector<std::string>& Seen() const { return seen_; }

  boost::beast::websocket::stream<boost::asio::ip::tcp::socket>& Stream() { return ws_; }

 private:
  boost::asio::io_context ioc_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::beast::flat_buffer buffer_;
  std::vector<std::string> seen_;
  bool ended_ = false;   // the server closed the connection
  bool broken_ = false;  // a read timed out
};

}  // namespace server::testing
