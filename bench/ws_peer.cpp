/*
 * Drives one WebSocket client from TCP connect through the upgrade and the Hello exchange to plain
 * reading and writing. Join runs Connect and then Hello, which sends its message and waits in
 * Expect, a loop over Next. Next and Drain read into the same buffer_, so only one of them may be
 * under way at a time. A failed read or write sets ended_ and puts the reason in failure_, after
 * which Send, Next and Drain leave the socket alone. RunSetup drives such coroutines from ordinary
 * code.
 */
#include "ws_peer.h"

namespace bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// Coroutine steps report errors through `ec` instead of throwing, so that a
// connection the server drops ends a loop rather than the benchmark.
auto withError(beast::error_code& ec) {
  // The token keeps a reference to ec, so ec must live until the awaited operation completes; the
  // callers hold it in their coroutine frame.
  return asio::redirect_error(asio::use_awaitable, ec);
}

}  // namespace

Task<bool> Peer::Connect(uint16_t port) {
  beast::error_code ec;
  auto& socket = ws_.next_layer();
  // The socket is opened by hand because the receive buffer must be set before the connection is
  // made, when TCP settles its window scaling. Each step runs only while ec is clear, so failure_
  // names the first error.
  socket.open(asio::ip::tcp::v4(), ec);
  if (!ec && options_.ReceiveBuffer > 0)
    socket.set_option(asio::socket_base::receive_buffer_size(options_.ReceiveBuffer), ec);
  if (!ec && options_.NoDelay) socket.set_option(asio::ip::tcp::no_delay(true), ec);
  // Port 0 lets the system choose the local port; only the source address is fixed.
  if (!ec) socket.bind({asio::ip::make_address(options_.From), 0}, ec);
  if (ec) {
    failure_ = "socket: " + ec.message();
    co_return false;
  }
  const asio::ip::tcp::endpoint server(asio::ip::make_address("127.0.0.1"), port);
  co_await socket.async_connect(server, withError(ec));
  if (ec) {
    failure_ = "connect: " + ec.message();
    co_return false;
  }
  // Snapshots of the largest maps are several megabytes.
  ws_.read_message_max(64 << 20);
  // The extension is negotiated in the upgrade request, so it has to be set before the handshake.
  if (options_.Deflate) {
    websocket::permessage_deflate pmd;
    pmd.client_enable = true;
    ws_.set_option(pmd);
  }
  co_await ws_.async_handshake("127.0.0.1", "/ws", withError(ec));
  if (ec) {
    failure_ = "upgrade: " + ec.message();
    co_return false;
  }
  ws_.text(true);
  co_return true;
}

Task<bool> Peer::Hello(std::string clientId, int32_t colorIndex) {
  const std::string hello = Message("Hello", protocol::NewHello(clientId, clientId, colorIndex));
  const bool sent = co_await Send(hello);
  if (!sent) co_return false;
  const auto welcome = co_await Expect("Welcome");
  co_return welcome.has_value();
}

Task<bool> Peer::Join(uint16_t port, std::string clientId, int32_t colorIndex) {
  const bool connected = co_await Connect(port);
  if (!connected) co_return false;
  co_return co_await Hello(clientId, colorIndex);
}

Task<bool> Peer::Send(std::string text) {
  if (ended_) co_return false;
  beast::error_code ec;
  // The buffer only refers to text, which stays alive during the write because the coroutine owns
  // its copy.
  co_await ws_.async_write(asio::buffer(text), withError(ec));
  if (ec) {
    ended_ = true;
    failure_ = "write: " + ec.message();
  }
  co_return !ec;
}

Task<std::optional<std::string>> Peer::Next() {
  if (ended_) co_return std::nullopt;
  beast::error_code ec;
  // A read appends to the buffer, so without this the text would begin with the previous message.
  buffer_.clear();
  co_await ws_.async_read(buffer_, withError(ec));
  if (ec) {
    ended_ = true;
    failure_ = "read: " + ec.message();
    co_return std::nullopt;
  }
  co_return beast::buffers_to_string(buffer_.data());
}

// The type is a view that is compared after each wait, so the characters behind it must outlive
// the whole call.
Task<std::optional<protocol::Envelope>> Peer::Expect(std::string_view type) {
  for (;;) {
    auto text = co_await Next();
    if (!text) co_return std::nullopt;
    const std::string_view got = TypeOf(*text);
    // Only the wanted type and "Error" get past this line, so passed-over messages are never
    // decoded.
    if (got != type && got != "Error") continue;
    auto env = protocol::DecodeEnvelope(*text);
    if (!env) {
      failure_ = "undecodable " + std::string(got);
      co_return std::nullopt;
    }
    // Tested before the error handling, so a caller that waits for "Error" itself receives the
    // envelope.
    if (got == type) co_return *env;
    protocol::Error e;
    (void)protocol::Decode(*env, e);
    failure_ = "error " + e.Code + " waiting for " + std::string(type);
    co_return std::nullopt;
  }
}

Task<void> Peer::Drain(std::function<void(std::string_view)> seen) {
  while (!ended_) {
    beast::error_code ec;
    buffer_.clear();
    co_await ws_.async_read(buffer_, withError(ec));
    if (ec) {
      ended_ = true;
      failure_ = "read: " + ec.message();
      co_return;
    }
    // The view points into buffer_ and is valid only during the call, since the next round clears
    // it; seen must copy what it wants to keep. An empty function discards the messages.
    if (seen) seen({static_cast<const char*>(buffer_.data().data()), buffer_.size()});
  }
}

void Peer::Abort() {
  // Errors are ignored because the socket may already be closed.
  beast::error_code ignored;
  ws_.next_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  ws_.next_layer().close(ignored);
  ended_ = true;
}

// For a text that starts {"type":"Welcome" the result is Welcome, as a view into that text. Any
// other beginning, even an added space, gives an empty view.
std::string_view TypeOf(std::string_view text) {
  constexpr std::string_view head = "{\"type\":\"";
  if (text.substr(0, head.size()) != head) return {};
  text.remove_prefix(head.size());
  return text.substr(0, text.find('"'));
}

std::string Message(std::string_view type) {
  return *protocol::Encode(type, 0);
}

Task<void> Sleep(std::chrono::steady_clock::duration d) {
  asio::steady_timer timer(co_await asio::this_coro::executor, d);
  beast::error_code ignored;
  co_await timer.async_wait(withError(ignored));
}

std::string RunSetup(asio::io_context& ioc, Task<std::string> setup,
                     std::chrono::steady_clock::duration limit) {
  bool done = false;
  std::string failure;
  asio::co_spawn(ioc, std::move(setup), [&](std::exception_ptr e, std::string result) {
    done = true;
    failure = e ? "the setup threw" : std::move(result);
  });
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Each turn waits at most 100 ms for a handler, so the limit is noticed even when nothing
  // happens on the context.
  while (!done && std::chrono::steady_clock::now() < deadline)
    ioc.run_one_for(std::chrono::milliseconds(100));
  // A context that ran out of work counts as stopped, and a later run would return at once without
  // this.
  ioc.restart();
  return done ? failure : "the setup did not finish in time";
}

}  // namespace bench
