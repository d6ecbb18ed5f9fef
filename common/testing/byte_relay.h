#pragma once
// For tests and benchmarks: a TCP relay on 127.0.0.1 that passes every
// connection on to a target port and counts the bytes it carries each way.
// What it counts is what travelled on the socket, after any compression and
// framing, which no counter inside a WebSocket stream can tell. Header only,
// so that only the programs that use it need Boost.Asio.

#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <cstdint>
#include <memory>
#include <thread>

namespace common::testing {

class ByteRelay {
 public:
  // Listens at once; connections are accepted and relayed on the relay's
  // own thread until it is destroyed.
  explicit ByteRelay(uint16_t targetPort) : target_(targetPort) {
    namespace asio = boost::asio;
    acceptor_.open(asio::ip::tcp::v4());
    acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { ioc_.run(); });
  }
  ~ByteRelay() {
    boost::asio::post(ioc_, [this] {
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      ioc_.stop();
    });
    thread_.join();
  }
  ByteRelay(const ByteRelay&) = delete;
  ByteRelay& operator=(const ByteRelay&) = delete;

  uint16_t Port() const { return port_; }
  // Bytes carried so far from the connecting side to the target, and back.
  uint64_t ToTarget() const { return toTarget_; }
  uint64_t FromTarget() const { return fromTarget_; }
  // How many reads brought those bytes back from the target: what the target
  // wrote in one go comes in one read, what it wrote piece by piece in many.
  uint64_t ReadsFromTarget() const { return readsFromTarget_; }
  // Starts the counts again from zero, to measure a steady state.
  void Reset() { toTarget_ = fromTarget_ = readsFromTarget_ = 0; }

 private:
  using tcp = boost::asio::ip::tcp;

  // One direction of one connection. Both pumps of a connection share its
  // sockets; when either side ends, both sockets close and the other pump
  // ends with them.
  struct Pair {
    explicit Pair(boost::asio::io_context& ioc) : client(ioc), server(ioc) {}
    tcp::socket client, server;
    void closeBoth() {
      boost::system::error_code ignored;
      client.close(ignored);
      server.close(ignored);
    }
  };
  struct Pump : std::enable_shared_from_this<Pump> {
    Pump(std::shared_ptr<Pair> p, tcp::socket& f, tcp::socket& t, std::atomic<uint64_t>& c,
         std::atomic<uint64_t>* r)
        : pair(std::move(p)), from(f), to(t), count(c), reads(r) {}
    std::shared_ptr<Pair> pair;
    tcp::socket& from;
    tcp::socket& to;
    std::atomic<uint64_t>& count;
    std::atomic<uint64_t>* reads;
    std::array<char, 64 * 1024> buf;

    void run() {
      from.async_read_some(boost::asio::buffer(buf), [self = shared_from_this()](
                                                         boost::system::error_code ec, size_t n) {
        if (ec) return self->pair->closeBoth();
        self->count += n;
        if (self->reads) ++*self->reads;
        boost::asio::async_write(self->to, boost::asio::buffer(self->buf.data(), n),
                                 [self](boost::system::error_code ec, size_t) {
                                   if (ec) return self->pair->closeBoth();
                                   self->run();
                                 });
      });
    }
  };

  void accept() {
    auto pair = std::make_shared<Pair>(ioc_);
    acceptor_.async_accept(pair->client, [this, pair](boost::system::error_code ec) {
      if (ec) return;
      accept();
      pair->server.async_connect(
          {boost::asio::ip::make_address("127.0.0.1"), target_},
          [this, pair](boost::system::error_code ec) {
            if (ec) return pair->closeBoth();
            std::make_shared<Pump>(pair, pair->client, pair->server, toTarget_, nullptr)->run();
            std::make_shared<Pump>(pair, pair->server, pair->client, fromTarget_,
                                   &readsFromTarget_)
                ->run();
          });
    });
  }

  boost::asio::io_context ioc_;
  tcp::acceptor acceptor_{ioc_};
  uint16_t target_;
  uint16_t port_ = 0;
  std::atomic<uint64_t> toTarget_{0}, fromTarget_{0}, readsFromTarget_{0};
  std::thread thread_;
};

}  // namespace common::testing
