#include "client/net/client.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include "client/net/url.h"

namespace net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using beast::error_code;

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// How long the destructor lets the close handshake run before it drops the
// socket. The close frame itself is written first, so the server normally
// learns the code even when its answer comes later than this.
constexpr std::chrono::milliseconds closeGrace{250};
// Limit Beast puts on the close handshake it runs after Close.
constexpr std::chrono::seconds closeTimeout{1};

std::string millis(std::chrono::milliseconds d) {
  return std::to_string(d.count()) + " ms";
}

// A failed TLS handshake says only "certificate verify failed"; the verify
// result says why (untrusted root, wrong host name, expired …).
std::string tlsDetail(SSL* ssl) {
  long result = SSL_get_verify_result(ssl);
  if (result == X509_V_OK) return "";
  return std::string(" (") + X509_verify_cert_error_string(result) + ")";
}

}  // namespace

struct Client::Impl {
  Impl(ServerURL u, const DialOptions& o)
      : url(std::move(u)),
        writeTimeout(o.WriteTimeout),
        dialTimeout(o.Timeout),
        idleTimeout(o.IdleTimeout) {}

  ~Impl() { shutdown(); }

  // ---- Used from any thread.
  const ServerURL url;
  const std::chrono::milliseconds writeTimeout;
  const std::chrono::milliseconds dialTimeout;
  const std::chrono::milliseconds idleTimeout;
  // Declared before everything that lives in it, so that it is destroyed last.
  asio::io_context ioc;
  asio::executor_work_guard<asio::io_context::executor_type> work{ioc.get_executor()};
  Inbox in{InboundCapacity, InboundByteCapacity};
  // Guards err and closed; never held while waiting for anything.
  mutable std::mutex mu;
  std::optional<common::Error> err;
  bool closed = false;
  std::atomic<bool> closeRequested{false};
  // Bytes handed to Send and not yet taken by the network. The game thread
  // adds before it posts a write, so that it can refuse one over the cap
  // without asking the connection's thread; that thread takes them off.
  std::atomic<size_t> unsent{0};
  std::mutex threadMu;
  std::condition_variable threadCv;
  bool threadDone = false;
  std::thread thread;

  // ---- Used only on the connection's thread (after construction).
  std::optional<ssl::context> tls;
  std::variant<std::unique_ptr<PlainWs>, std::unique_ptr<TlsWs>> ws;
  tcp::resolver resolver{ioc};
  asio::steady_timer dialTimer{ioc};
  std::function<void(common::Result<void>)> dialDone;
  beast::flat_buffer buffer;
  // The envelope the reader holds while the inbox is full.
  std::optional<protocol::Envelope> parked;
  bool readerEnded = false;
  bool broken = false;  // ended by an error: no close handshake is possible
  // Texts waiting to be written, oldest first; while writing, the front one
  // is with Beast, which holds on to its bytes until the write completes.
  std::deque<std::string> writes;
  bool writing = false;
  // Counts the writes begun, so that a time-out whose handler was already
  // queued when its write completed does not end the next write.
  uint64_t writesBegun = 0;
  asio::steady_timer writeTimer{ioc};
  // Close came while messages were still queued: it goes out after them.
  bool closeAfterWrites = false;

  template <typename F>
  void withWs(F&& f) {
    std::visit(
        [&](auto& p) {
          if (p) f(*p);
        },
        ws);
  }

  void start() {
    thread = std::thread([this] {
      // Handlers do not throw; should one ever, the connection ends with an
      // error instead of the process.
      for (;;) {
        try {
          ioc.run();
          break;
        } catch (const std::exception& e) {
          end(std::string("connection: ") + e.what());
          in.Close();
        }
      }
      std::lock_guard lock(threadMu);
      threadDone = true;
      threadCv.notify_all();
    });
  }

  bool waitThread(std::chrono::milliseconds limit) {
    std::unique_lock lock(threadMu);
    return threadCv.wait_for(lock, limit, [this] { return threadDone; });
  }

  // Ends the connection's thread. Without work left it ends by itself; a close
  // handshake still running after closeGrace is abandoned by stopping the
  // context, whose destruction then drops the unfinished operations.
  void shutdown() {
    if (!thread.joinable()) return;
    work.reset();
    if (!waitThread(closeGrace)) ioc.stop();
    thread.join();
  }

  void setErr(std::string text) {
    std::lock_guard lock(mu);
    if (!err) err = common::Error{std::move(text)};
    closed = true;
  }

  void closeSocket() {
    error_code ignored;
    withWs([&](auto& s) { beast::get_lowest_layer(s).socket().close(ignored); });
  }

  // Ends the connection for the reason given, on the connection's thread.
  // Closing the socket makes a write or read still running complete with an
  // error, which then finds the connection broken and the reason recorded.
  void end(std::string why) {
    broken = true;
    setErr(std::move(why));
    closeSocket();
  }

  // ---- Dialling.

  common::Result<void> prepare(const DialOptions& o) {
    if (auto r = prepareStream(o); !r) return r;
    if (o.Deflate) {
      websocket::permessage_deflate pmd;
      pmd.client_enable = true;
      withWs([&](auto& s) { s.set_option(pmd); });
    }
    return {};
  }

  common::Result<void> prepareStream(const DialOptions& o) {
    if (!url.Tls) {
      ws = std::make_unique<PlainWs>(ioc);
      return {};
    }
    tls.emplace(ssl::context::tls_client);
    error_code ec;
    tls->set_default_verify_paths(ec);
    if (ec) return common::Fail("loading the system's trusted certificates: " + ec.message());
    if (!o.ExtraRootsPEM.empty()) {
      tls->add_certificate_authority(asio::buffer(o.ExtraRootsPEM), ec);
      if (ec) return common::Fail("reading the extra trusted certificates: " + ec.message());
    }
    tls->set_verify_mode(ssl::verify_peer, ec);
    SSL_CTX_set_min_proto_version(tls->native_handle(), TLS1_2_VERSION);

    auto s = std::make_unique<TlsWs>(ioc, *tls);
    SSL* handle = s->next_layer().native_handle();
    // The certificate must name the host we meant to reach, not merely chain
    // to a trusted root: an IP literal is checked against the certificate's
    // addresses, a name against its DNS names (and sent for SNI).
    error_code notAddress;
    asio::ip::make_address(url.Host, notAddress);
    bool ok;
    if (!notAddress) {
      ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(handle), url.Host.c_str()) == 1;
    } else {
      ok = SSL_set1_host(handle, url.Host.c_str()) == 1 &&
           SSL_set_tlsext_host_name(handle, url.Host.c_str()) == 1;
    }
    if (!ok) return common::Fail("cannot check certificates for host " + url.Host);
    ws = std::move(s);
    return {};
  }

  std::string where() const { return url.Host + ":" + url.Port; }

  void startDial() {
    if (dialTimeout.count() > 0) {
      dialTimer.expires_after(dialTimeout);
      dialTimer.async_wait([this](error_code ec) {
        if (!ec) abortDial("dial " + where() + ": timed out after " + millis(dialTimeout));
      });
    }
    resolver.async_resolve(url.Host, url.Port,
                           [this](error_code ec, tcp::resolver::results_type r) {
                             if (!dialDone) return;  // abandoned
                             if (ec) return dialFailed("resolve " + url.Host, ec);
                             withWs([&](auto& s) {
                               beast::get_lowest_layer(s).async_connect(
                                   r, [this](error_code ec, const tcp::endpoint&) {
                                     if (!dialDone) return;
                                     if (ec) return dialFailed("connect " + where(), ec);
                                     noDelay();
                                     if (url.Tls) return tlsHandshake();
                                     wsHandshake();
                                   });
                             });
                           });
  }

  // Commands and pings are small and each is sent whole: held back until
  // the server has acknowledged earlier data, one would wait for its delayed
  // acknowledgement, some 40 ms.
  void noDelay() {
    withWs([](auto& s) {
      error_code ignored;
      beast::get_lowest_layer(s).socket().set_option(tcp::no_delay(true), ignored);
    });
  }

  void tlsHandshake() {
    auto& s = *std::get<std::unique_ptr<TlsWs>>(ws);
    s.next_layer().async_handshake(ssl::stream_base::client, [this, &s](error_code ec) {
      if (!dialDone) return;
      if (ec) {
        std::string detail = tlsDetail(s.next_layer().native_handle());
        return dialFailed("TLS handshake with " + where(), ec, detail);
      }
      wsHandshake();
    });
  }

  void wsHandshake() {
    withWs([&](auto& s) {
      s.async_handshake(url.HostHeader, url.Target, [this](error_code ec) {
        if (!dialDone) return;
        if (ec) return dialFailed("WebSocket handshake with " + where(), ec);
        opened();
        finishDial({});
      });
    });
  }

  void dialFailed(const std::string& step, error_code ec, const std::string& detail = "") {
    finishDial(common::Fail(step + ": " + ec.message() + detail));
  }

  // Answers the dial at once; the cancelled steps finish in the background
  // and find nobody waiting.
  void abortDial(std::string why) {
    if (!dialDone) return;
    resolver.cancel();
    closeSocket();
    finishDial(common::Fail(std::move(why)));
  }

  void finishDial(common::Result<void> r) {
    if (!dialDone) return;
    dialTimer.cancel();
    auto done = std::move(dialDone);
    dialDone = nullptr;
    done(std::move(r));
  }

  // ---- The open connection.

  void opened() {
    withWs([&](auto& s) {
      // With permessage-deflate Beast checks this against the inflated
      // message as it unpacks it, so a small compressed frame cannot grow
      // past the limit in memory.
      s.read_message_max(MaxMessageBytes);
      // Beast's own timer takes over from the TCP stream's.
      beast::get_lowest_layer(s).expires_never();
      websocket::stream_base::timeout t;
      t.handshake_timeout = closeTimeout;  // bounds the close handshake
      if (idleTimeout.count() > 0) {
        t.idle_timeout = idleTimeout;
        t.keep_alive_pings = true;
      } else {
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
      }
      s.set_option(t);
      s.text(true);
    });
    readNext();
  }

  void readNext() {
    withWs([&](auto& s) { s.async_read(buffer, [this](error_code ec, size_t) { onRead(ec); }); });
  }

  void onRead(error_code ec) {
    if (ec) return endReader(ec);
    auto data = buffer.cdata();
    auto env = protocol::DecodeEnvelope(
        std::string_view(static_cast<const char*>(data.data()), data.size()));
    buffer.consume(buffer.size());
    // Text that is not a JSON object is ignored; the server may still send
    // something useful next.
    if (!env) return readNext();
    deliver(std::move(*env));
  }

  void deliver(protocol::Envelope e) {
    if (closeRequested) return endReaderQuietly();
    if (in.PutOrWait(e, [this] { asio::post(ioc, [this] { resume(); }); })) return readNext();
    // Full: stop reading until the game thread makes room. Not reading lets
    // the socket buffers fill, which slows the server down.
    parked = std::move(e);
  }

  void resume() {
    if (!parked) return;
    protocol::Envelope e = std::move(*parked);
    parked.reset();
    deliver(std::move(e));
  }

  std::string describe(error_code ec) {
    if (ec == websocket::error::closed) {
      websocket::close_reason r;
      withWs([&](auto& s) { r = s.reason(); });
      std::string text = "server closed the connection (code " + std::to_string(r.code);
      if (!r.reason.empty()) text += ", reason \"" + std::string(r.reason.c_str()) + "\"";
      return text + ")";
    }
    return "read: " + ec.message();
  }

  void endReader(error_code ec) {
    if (closeRequested) return endReaderQuietly();
    readerEnded = true;
    // The error becomes visible before the inbox reports closed, so that the
    // game thread can tell a lost connection from a normal close.
    end(describe(ec));
    in.Close();
  }

  void endReaderQuietly() {
    readerEnded = true;
    parked.reset();
    in.Close();
  }

  void closeOnThread() {
    // A reader waiting for room will never be woken now.
    if (parked) endReaderQuietly();
    if (broken) return closeSocket();
    // The close frame must follow what the game sent before it: a close
    // started now would make the writes still queued fail.
    if (writing) {
      closeAfterWrites = true;
      return;
    }
    startClose();
  }

  void startClose() {
    withWs([&](auto& s) {
      s.async_close(websocket::close_reason(websocket::close_code::normal, "bye"),
                    [this](error_code) { closeSocket(); });
    });
  }

  void queueWrite(std::string text) {
    // The connection ended after Send looked at it; the reason is recorded
    // already, so dropping the message loses nothing unreported.
    if (broken) {
      unsent -= text.size();
      return;
    }
    writes.push_back(std::move(text));
    if (!writing) startWrite();
  }

  void startWrite() {
    writing = true;
    const uint64_t id = ++writesBegun;
    if (writeTimeout.count() > 0) {
      // Setting the expiry cancels the previous write's wait, if still queued.
      writeTimer.expires_after(writeTimeout);
      writeTimer.async_wait([this, id](error_code ec) {
        if (ec || broken || !writing || id != writesBegun) return;
        end("write: timed out after " + millis(writeTimeout));
      });
    }
    withWs([&](auto& s) {
      s.async_write(asio::buffer(writes.front()), [this](error_code ec, size_t) { onWritten(ec); });
    });
  }

  void onWritten(error_code ec) {
    writing = false;
    writeTimer.cancel();
    if (ec && !broken) end("write: " + ec.message());
    if (broken) {
      // Nothing more can go out; what is queued is dropped with the
      // connection, whose error says why.
      for (const std::string& w : writes) unsent -= w.size();
      writes.clear();
      return;
    }
    unsent -= writes.front().size();
    writes.pop_front();
    if (!writes.empty()) return startWrite();
    if (closeAfterWrites) startClose();
  }
};

common::Result<std::unique_ptr<Client>> Client::Dial(std::string_view address,
                                                     const DialOptions& options) {
  auto url = ParseURL(address);
  if (!url) return common::Unexpected{url.error()};
  auto impl = std::make_unique<Impl>(std::move(*url), options);
  if (auto ready = impl->prepare(options); !ready) return common::Unexpected{ready.error()};

  std::promise<common::Result<void>> result;
  auto dialled = result.get_future();
  Impl* c = impl.get();
  impl->dialDone = [&result](common::Result<void> r) { result.set_value(std::move(r)); };
  impl->start();
  asio::post(impl->ioc, [c] { c->startDial(); });
  {
    // Constructed after the dial was posted, so that a stop requested before
    // the call arrives after the dial started and still cancels it.
    std::stop_callback onStop(options.Cancel, [c] {
      asio::post(c->ioc, [c] { c->abortDial("dial " + c->where() + ": cancelled"); });
    });
    dialled.wait();
  }
  auto r = dialled.get();
  if (!r) return common::Unexpected{r.error()};  // impl shuts its thread down
  return std::unique_ptr<Client>(new Client(std::move(impl)));
}

Client::Client(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Client::~Client() {
  Close();
}

common::Result<void> Client::Send(std::string_view type) {
  auto text = protocol::Encode(type, 0);
  if (!text) return common::Unexpected{text.error()};
  return sendText(std::move(*text));
}

common::Result<void> Client::sendText(std::string text) {
  Impl& c = *impl_;
  if (c.closeRequested || Closed()) return common::Fail("connection closed");
  const size_t size = text.size();
  const size_t waiting = c.unsent.fetch_add(size) + size;
  if (waiting > OutboundByteCapacity) {
    c.unsent -= size;
    std::string why = "write: " + std::to_string(waiting) +
                      " bytes would wait for the network, above the limit of " +
                      std::to_string(OutboundByteCapacity) + " (the server is not taking them)";
    // Recorded here, before the post, so that this and every later Send
    // already see the connection finished.
    c.setErr(why);
    asio::post(c.ioc, [&c, why] { c.end(why); });
    return common::Fail(why);
  }
  asio::post(c.ioc, [&c, text = std::move(text)]() mutable { c.queueWrite(std::move(text)); });
  return {};
}

std::optional<common::Error> Client::Err() const {
  std::lock_guard lock(impl_->mu);
  return impl_->err;
}

bool Client::Closed() const {
  std::lock_guard lock(impl_->mu);
  return impl_->closed;
}

void Client::Close() {
  Impl& c = *impl_;
  {
    std::lock_guard lock(c.mu);
    c.closed = true;
  }
  if (c.closeRequested.exchange(true)) return;
  asio::post(c.ioc, [&c] { c.closeOnThread(); });
}

Take Client::TryTake(protocol::Envelope& out) {
  return impl_->in.TryTake(out);
}

bool Client::ReaderWaiting() const {
  return impl_->in.ReaderWaiting();
}

size_t Client::UnsentBytes() const {
  return impl_->unsent;
}

}  // namespace net
