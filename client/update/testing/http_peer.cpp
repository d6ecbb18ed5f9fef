/*
 * Runs a small scripted web server on one background thread. Each accepted socket becomes a
 * Connection, its request is read and counted, the answer callback picks a Reply, and render turns
 * that into raw bytes to send. Asio handlers do all this one at a time on the io_context thread;
 * only the request counts are shared with callers, under a mutex. The destructor posts the
 * shutdown to that same thread and then joins it.
 */
#include "client/update/testing/http_peer.h"

// GCC 12 at -O2 reports a maybe-uninitialized optional inside Beast's HTTP
// parser once it is inlined here; the warning is about Boost's code, and
// clang does not know it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace update::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Handlers hold this by shared_ptr, which keeps the socket and buffers alive while an asynchronous
// read or write still uses them.
struct Connection {
  explicit Connection(tcp::socket s) : socket(std::move(s)) {}
  tcp::socket socket;
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  std::string out;
};

std::string hexSize(size_t n) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string s;
  // The body runs at least once, so 0 gives "0"; 65536 gives "10000".
  do {
    s.insert(s.begin(), digits[n % 16]);
    n /= 16;
  } while (n);
  return s;
}

// The bytes of an answer, written by hand so that broken ones can be sent too.
std::string render(const Reply& r) {
  const auto reason = http::obsolete_reason(http::int_to_status(unsigned(r.Status)));
  std::string out = "HTTP/1.1 " + std::to_string(r.Status) + " " +
                    std::string(reason.data(), reason.size()) + "\r\nConnection: close\r\n";
  if (r.Send == Reply::How::Chunked) {
    out += "Transfer-Encoding: chunked\r\n\r\n";
    // A body of 70000 bytes goes out as chunks of 65536 and 4464 bytes, with sizes "10000" and
    // "1170". An empty body skips the loop, since a chunk of size 0 would mark the end.
    for (size_t at = 0; at < r.Body.size(); at += 64 * 1024) {
      const size_t n = std::min<size_t>(64 * 1024, r.Body.size() - at);
      out += hexSize(n) + "\r\n" + r.Body.substr(at, n) + "\r\n";
    }
    return out + "0\r\n\r\n";
  }
  out += "Content-Length: " + std::to_string(r.Body.size()) + "\r\n\r\n";
  // The header above already gave the full length: a 5-byte body is announced as 5 and only 2
  // bytes follow.
  if (r.Send == Reply::How::CutShort) return out + r.Body.substr(0, r.Body.size() / 2);
  return out + r.Body;
}

}  // namespace

struct HttpPeer::Impl {
  // Declared before the acceptor and the held connections, so it is destroyed after them; their
  // sockets depend on it.
  asio::io_context ioc;
  tcp::acceptor acceptor{ioc};
  std::function<Reply(const std::string&)> answer;
  // Connections that never get an answer; closed when the peer ends.
  std::vector<std::shared_ptr<Connection>> held;
  // Guards `counts` alone. `held` needs no lock while the server runs, as only handlers on its
  // thread touch it.
  mutable std::mutex mu;
  std::map<std::string, int> counts;
  std::thread thread;
  uint16_t port = 0;

  void accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket s) {
      if (ec) return;
      serve(std::make_shared<Connection>(std::move(s)));
      // Each accept takes one connection, so the next must be started here.
      accept();
    });
  }

  void serve(std::shared_ptr<Connection> c) {
    http::async_read(c->socket, c->buffer, c->request, [this, c](beast::error_code ec, size_t) {
      if (ec) return;
      const std::string target(c->request.target());
      {
        // Counted before the answer is sent, so a client that has its reply finds the request
        // already counted. The lock ends with this block, which lets `answer` call Requests()
        // without a deadlock.
        std::lock_guard<std::mutex> lock(mu);
        ++counts[target];
      }
      const Reply r = answer(target);
      // Without this reference the connection would be destroyed with the handler, and the client
      // would see a close instead of silence.
      if (r.Send == Reply::How::Silent) return held.push_back(c);
      // Kept in the connection because async_write does not copy the bytes it is given.
      c->out = render(r);
      asio::async_write(c->socket, asio::buffer(c->out), [c](beast::error_code, size_t) {
        beast::error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_both, ignored);
        c->socket.close(ignored);
      });
    });
  }
};

HttpPeer::HttpPeer(std::function<Reply(const std::string&)> answer)
    : impl_(std::make_unique<Impl>()) {
  impl_->answer = std::move(answer);
  auto& a = impl_->acceptor;
  a.open(tcp::v4());
  a.set_option(asio::socket_base::reuse_address(true));
  // Port 0 lets the system choose a free port, which is read back below.
  a.bind({asio::ip::make_address("127.0.0.1"), 0});
  a.listen();
  impl_->port = a.local_endpoint().port();
  // An accept must be pending before the thread starts, because run() returns at once when there
  // is no work.
  impl_->accept();
  impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

HttpPeer::~HttpPeer() {
  // Sockets are not to be used from two threads at once, so closing them is left to the server
  // thread. Stopping the context makes run() return, and the join below can then finish.
  asio::post(impl_->ioc, [impl = impl_.get()] {
    beast::error_code ignored;
    impl->acceptor.close(ignored);
    for (auto& c : impl->held) c->socket.close(ignored);
    impl->ioc.stop();
  });
  impl_->thread.join();
}

uint16_t HttpPeer::Port() const {
  return impl_->port;
}

std::string HttpPeer::URL(const std::string& path) const {
  return "ws://127.0.0.1:" + std::to_string(Port()) + path;
}

int HttpPeer::Requests(const std::string& target) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // find leaves the map unchanged, so asking about an unseen target adds no entry.
  auto it = impl_->counts.find(target);
  return it == impl_->counts.end() ? 0 : it->second;
}

int HttpPeer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  int n = 0;
  for (const auto& [target, count] : impl_->counts) n += count;
  return n;
}

}  // namespace update::testing
