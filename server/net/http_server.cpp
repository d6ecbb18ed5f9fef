#include "server/net/http_server.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <csignal>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "server/base/log.h"
#include "server/net/connection_limits.h"
#include "server/net/ws_session.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A download name is one plain file name: no folders, nothing hidden.
bool plainFileName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// One plain HTTP connection: answers requests until it is upgraded to a
// WebSocket or closed.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  using Upgrade =
      std::function<void(beast::tcp_stream, http::request<http::string_body>, ConnectionSlot)>;
  using Pages = std::unordered_map<std::string, std::function<Page()>>;

  HttpSession(tcp::socket socket, const NetOptions& options, const Pages& pages,
              ConnectionSlot slot, Upgrade upgrade)
      : stream_(std::move(socket)),
        options_(options),
        pages_(pages),
        slot_(std::move(slot)),
        upgrade_(std::move(upgrade)) {}

  void Start() { read(); }

 private:
  void read() {
    parser_.emplace();
    parser_->header_limit(16 * 1024);
    parser_->body_limit(64 * 1024);
    stream_.expires_after(std::chrono::seconds(30));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) {
                       if (ec) return self->close();
                       self->handle(self->parser_->release());
                     });
  }

  void handle(http::request<http::string_body> req) {
    if (beast::websocket::is_upgrade(req) && req.target() == "/ws") {
      stream_.expires_never();
      return upgrade_(std::move(stream_), std::move(req), std::move(*slot_));
    }
    bool head = req.method() == http::verb::head;
    if (!head && req.method() != http::verb::get)
      return reply(req, http::status::method_not_allowed);
    std::string_view target(req.target().data(), req.target().size());
    if (target == "/") return reply(req, http::status::ok, "Kolta2D server\n");
    if (auto it = pages_.find(std::string(target)); it != pages_.end()) {
      Page page = it->second();
      return reply(req, static_cast<http::status>(page.Status), std::move(page.Body),
                   page.ContentType);
    }
    constexpr std::string_view prefix = "/downloads/";
    if (target.substr(0, prefix.size()) == prefix && !options_.DownloadsDir.empty()) {
      std::string_view name = target.substr(prefix.size());
      if (plainFileName(name)) {
        std::string path = options_.DownloadsDir + "/" + std::string(name);
        std::error_code fsErr;
        if (std::filesystem::is_regular_file(path, fsErr)) return sendFile(req, path, head);
      }
    }
    reply(req, http::status::not_found, "not found\n");
  }

  void reply(const http::request<http::string_body>& req, http::status status,
             std::string body = {}, std::string_view contentType = "text/plain; charset=utf-8") {
    auto res = std::make_shared<http::response<http::string_body>>(status, req.version());
    res->set(http::field::server, "kolta-server");
    res->set(http::field::content_type,
             boost::beast::string_view(contentType.data(), contentType.size()));
    res->keep_alive(req.keep_alive());
    res->content_length(body.size());
    if (req.method() != http::verb::head) res->body() = std::move(body);
    if (req.method() == http::verb::head) {
      auto sr = std::make_shared<http::response_serializer<http::string_body>>(*res);
      http::async_write_header(stream_, *sr,
                               [self = shared_from_this(), res, sr](beast::error_code ec, size_t) {
                                 self->after(ec, res->keep_alive());
                               });
      return;
    }
    http::async_write(stream_, *res,
                      [self = shared_from_this(), res](beast::error_code ec, size_t) {
                        self->after(ec, res->keep_alive());
                      });
  }

  void sendFile(const http::request<http::string_body>& req, const std::string& path, bool head) {
    http::file_body::value_type body;
    beast::error_code ec;
    body.open(path.c_str(), beast::file_mode::scan, ec);
    if (ec) return reply(req, http::status::not_found, "not found\n");
    auto size = body.size();
    auto res = std::make_shared<http::response<http::file_body>>(
        std::piecewise_construct, std::make_tuple(std::move(body)),
        std::make_tuple(http::status::ok, req.version()));
    res->set(http::field::server, "kolta-server");
    res->set(http::field::content_type, "application/octet-stream");
    res->content_length(size);
    res->keep_alive(req.keep_alive());
    stream_.expires_after(std::chrono::seconds(300));
    if (head) {
      auto sr = std::make_shared<http::response_serializer<http::file_body>>(*res);
      http::async_write_header(stream_, *sr,
                               [self = shared_from_this(), res, sr](beast::error_code e, size_t) {
                                 self->after(e, res->keep_alive());
                               });
      return;
    }
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code e, size_t) {
      self->after(e, res->keep_alive());
    });
  }

  void after(beast::error_code ec, bool keepAlive) {
    if (ec || !keepAlive) return close();
    read();
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  const NetOptions& options_;
  const Pages& pages_;
  // Handed on to the WebSocket session at the upgrade.
  std::optional<ConnectionSlot> slot_;
  Upgrade upgrade_;
};

// A connection beyond the caps is told so in plain HTTP and closed in order:
// the answer is written, the sending side shut, and whatever the client
// still sends is read and dropped until it closes too. Closing a socket with
// unread data would reset the connection, and the client might lose the
// answer with it.
class Refusal : public std::enable_shared_from_this<Refusal> {
 public:
  explicit Refusal(tcp::socket socket) : stream_(std::move(socket)) {
    answer_.set(http::field::server, "kolta-server");
    answer_.set(http::field::content_type, "text/plain; charset=utf-8");
    answer_.keep_alive(false);
    answer_.body() = "too many connections\n";
    answer_.prepare_payload();
  }

  void Start() {
    // A client that neither reads nor closes is not waited for long.
    stream_.expires_after(std::chrono::seconds(5));
    http::async_write(stream_, answer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->stream_.close();
      beast::error_code ignored;
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      self->drain();
    });
  }

 private:
  void drain() {
    stream_.async_read_some(asio::buffer(scratch_),
                            [self = shared_from_this()](beast::error_code ec, size_t) {
                              if (ec) return self->stream_.close();
                              self->drain();
                            });
  }

  beast::tcp_stream stream_;
  http::response<http::string_body> answer_{http::status::service_unavailable, 11};
  char scratch_[512];
};

// Calls a function at a steady rate on the serving thread.
struct Repeater {
  explicit Repeater(asio::io_context& ioc) : timer(ioc) {}

  void arm() {
    timer.expires_at(next);
    timer.async_wait([this](beast::error_code ec) {
      if (ec) return;
      // The timer is armed again whatever the call does: a throw that left
      // it unarmed would stop every game's clock for good.
      try {
        fn();
      } catch (const std::exception& e) {
        Log(std::string("a timed call failed: ") + e.what());
      } catch (...) {
        Log("a timed call failed with an exception of no known type");
      }
      next += period;
      // After a long stall start afresh instead of running a burst of
      // catch-up calls.
      auto now = std::chrono::steady_clock::now();
      if (next + 5 * period < now) next = now + period;
      arm();
    });
  }

  asio::steady_timer timer;
  std::chrono::nanoseconds period{};
  std::chrono::steady_clock::time_point next;
  std::function<void()> fn;
};

}  // namespace

struct NetServer::Impl {
  asio::io_context ioc{1};
  NetOptions options;
  NetHandlers handlers;
  tcp::acceptor acceptor{ioc};
  SessionHub hub;
  std::unordered_map<SessionId, std::weak_ptr<WsSession>> sessions;
  HttpSession::Pages pages;
  std::vector<std::unique_ptr<Repeater>> timers;
  std::unique_ptr<asio::signal_set> signals;
  std::function<void()> onStop;
  std::unique_ptr<ConnectionLimits> limits;
  // The size of `sessions`, for readers on other threads.
  std::atomic<size_t> open{0};
  SessionId nextId = 1;
  bool stopping = false;
  asio::steady_timer acceptRetry{ioc};
  asio::steady_timer drainTimer{ioc};
  std::chrono::milliseconds acceptBackoff{0};

  void accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) {
        if (!acceptor.is_open()) return;
        return backOff(ec);
      }
      acceptBackoff = std::chrono::milliseconds(0);
      admit(std::move(socket));
      accept();
    });
  }

  // An accept that fails (out of file descriptors, most often) would fail
  // again at once: trying again straight away would spin the serving thread
  // while the connection that failed still waits in the backlog. Waits grow
  // from 10 ms to a second and start afresh after a good accept.
  void backOff(beast::error_code ec) {
    if (acceptBackoff.count() == 0) Log("cannot accept connections: " + ec.message());
    acceptBackoff = std::clamp(acceptBackoff * 2, std::chrono::milliseconds(10),
                               std::chrono::milliseconds(1000));
    acceptRetry.expires_after(acceptBackoff);
    acceptRetry.async_wait([this](beast::error_code e) {
      if (!e && acceptor.is_open()) accept();
    });
  }

  void admit(tcp::socket socket) {
    beast::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return;  // gone already
    const std::string address = remote.address().to_string();
    // Every message goes out whole, and a small one (a pong, a delta) must
    // not wait behind unacknowledged data for the client's delayed
    // acknowledgement, some 40 ms.
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto slot = limits->Admit(address);
    if (!slot) {
      Log("refusing a connection from " + address + ": " + std::to_string(limits->From(address)) +
          " open from there, " + std::to_string(limits->Total()) + " in all");
      ++hub.Counters.Refused;
      return std::make_shared<Refusal>(std::move(socket))->Start();
    }
    auto upgrade = [this](beast::tcp_stream stream, http::request<http::string_body> req,
                          ConnectionSlot slot) {
      auto session = std::make_shared<WsSession>(std::move(stream), nextId++, hub, std::move(slot));
      session->Start(std::move(req));
    };
    std::make_shared<HttpSession>(std::move(socket), options, pages, std::move(*slot), upgrade)
        ->Start();
  }

  // A stop drains: nothing new is accepted, the stop handler says goodbye,
  // and every connection is closed in order, so that the goodbye and what
  // was queued before it reach the client. Serving ends once the last
  // connection is gone, or at the deadline for clients that do not answer.
  void stop() {
    if (stopping) return;
    stopping = true;
    beast::error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    for (auto& t : timers) t->timer.cancel();
    if (signals) signals->cancel(ignored);
    if (onStop) onStop();
    auto open = sessions;
    for (auto& [id, weak] : open)
      if (auto s = weak.lock()) s->Close("server stopping");
    if (sessions.empty()) return ioc.stop();
    drainTimer.expires_after(options.DrainTimeout);
    drainTimer.async_wait([this](beast::error_code ec) {
      if (ec) return;
      Log("dropping " + std::to_string(sessions.size()) +
          " connections that did not close in time");
      auto left = sessions;
      for (auto& [id, weak] : left)
        if (auto s = weak.lock()) s->Abort();
      ioc.stop();
    });
  }

  // The drain is over once the last connection has closed.
  void closedWhileStopping() {
    if (!stopping || !sessions.empty()) return;
    drainTimer.cancel();
    ioc.stop();
  }
};

NetServer::NetServer(NetOptions options, NetHandlers handlers) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->handlers = std::move(handlers);
  Impl* impl = impl_.get();
  impl->limits = std::make_unique<ConnectionLimits>(impl->options.MaxConnections,
                                                    impl->options.MaxConnectionsPerAddress);
  const NetOptions& o = impl->options;
  impl->hub.Limits.MaxMessageBytes = o.MaxMessageBytes;
  impl->hub.Limits.MaxGreetingBytes = o.MaxGreetingBytes;
  impl->hub.Limits.MaxInboundBytes = o.MaxInboundBytes;
  impl->hub.Limits.MaxQueuedBytes = o.MaxQueuedBytes;
  impl->hub.Limits.MaxQueuedMessages = o.MaxQueuedMessages;
  impl->hub.Limits.MessagesPerSecond = o.MessagesPerSecond;
  impl->hub.Limits.Burst = o.Burst;
  impl->hub.Limits.BytesPerSecond = o.BytesPerSecond;
  impl->hub.Limits.ByteBurst = o.ByteBurst;
  impl->hub.Limits.Deflate = o.Deflate;
  impl->hub.Opened = [impl](SessionId id, std::weak_ptr<WsSession> s) {
    std::string address;
    if (auto session = s.lock()) address = session->RemoteAddress();
    impl->sessions[id] = s;
    impl->open = impl->sessions.size();
    if (impl->handlers.Opened) impl->handlers.Opened(id, address);
    // An upgrade that completes during the drain is closed straight away.
    if (impl->stopping)
      if (auto session = s.lock()) session->Close("server stopping");
  };
  impl->hub.Message = [impl](SessionId id, std::string_view text) {
    if (impl->handlers.Message) impl->handlers.Message(id, text);
  };
  impl->hub.Closed = [impl](SessionId id) {
    impl->sessions.erase(id);
    impl->open = impl->sessions.size();
    if (impl->handlers.Closed) impl->handlers.Closed(id);
    impl->closedWhileStopping();
  };
}

NetServer::~NetServer() = default;

common::Result<uint16_t> NetServer::Listen() {
  beast::error_code ec;
  auto address = asio::ip::make_address(impl_->options.Address, ec);
  if (ec) return common::Fail("bad listen address " + impl_->options.Address);
  tcp::endpoint endpoint(address, impl_->options.Port);
  auto& a = impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return common::Fail("cannot listen on " + impl_->options.Address + ":" +
                        std::to_string(impl_->options.Port) + ": " + ec.message());
  impl_->accept();
  return a.local_endpoint().port();
}

void NetServer::Run() {
  for (;;) {
    try {
      impl_->ioc.run();
      return;
    } catch (const std::exception& e) {
      // A handler that throws must not take the server down with it.
      Log(std::string("unexpected error in a handler: ") + e.what());
    } catch (...) {
      Log("unexpected error of no known type in a handler");
    }
  }
}

void NetServer::Stop() {
  asio::post(impl_->ioc, [impl = impl_.get()] { impl->stop(); });
}

void NetServer::Post(std::function<void()> fn) {
  asio::post(impl_->ioc, std::move(fn));
}

void NetServer::StopOnSignals() {
  impl_->signals = std::make_unique<asio::signal_set>(impl_->ioc, SIGINT, SIGTERM);
  impl_->signals->async_wait([impl = impl_.get()](beast::error_code ec, int) {
    if (!ec) impl->stop();
  });
}

void NetServer::OnStop(std::function<void()> fn) {
  impl_->onStop = std::move(fn);
}

void NetServer::Send(SessionId id, std::shared_ptr<const std::string> text) {
  auto it = impl_->sessions.find(id);
  if (it == impl_->sessions.end()) return;
  if (auto s = it->second.lock()) s->Send(std::move(text));
}

void NetServer::Close(SessionId id, std::string reason) {
  auto it = impl_->sessions.find(id);
  if (it == impl_->sessions.end()) return;
  if (auto s = it->second.lock()) s->Close(std::move(reason));
}

void NetServer::Trust(SessionId id) {
  auto it = impl_->sessions.find(id);
  if (it == impl_->sessions.end()) return;
  if (auto s = it->second.lock()) s->Trust();
}

void NetServer::Every(std::chrono::nanoseconds period, std::function<void()> fn) {
  auto r = std::make_unique<Repeater>(impl_->ioc);
  r->period = period;
  r->next = std::chrono::steady_clock::now() + period;
  r->fn = std::move(fn);
  r->arm();
  impl_->timers.push_back(std::move(r));
}

size_t NetServer::Connections() const {
  return impl_->open;
}

void NetServer::Serve(std::string path, std::function<Page()> fn) {
  impl_->pages[std::move(path)] = std::move(fn);
}

size_t NetServer::OpenConnections() const {
  return impl_->limits->Total();
}

const NetCounters& NetServer::Counters() const {
  return impl_->hub.Counters;
}

}  // namespace server
