// One WebSocket session driven directly, without the server around it, to
// reach the moments in between its steps.

#include "server/net/ws_session.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <future>
#include <thread>

#include "server/base/log.h"
#include "server/net/testing/ws_client.h"

namespace server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// A session on the server's side of a fresh loopback connection whose
// client end is driven by `client` on its own thread. `opened` runs on the
// session's thread once the upgrade is done, with the I/O context it runs
// on; the I/O runs until the session is gone.
void WithSession(
    const std::function<void(testing::WsClient&)>& client,
    const std::function<void(std::shared_ptr<WsSession>, asio::io_context&)>& opened,
    std::function<void(SessionId)> closed = [](SessionId) {}) {
  SetLogQuiet(true);
  asio::io_context ioc;
  tcp::acceptor acceptor(ioc, {asio::ip::make_address("127.0.0.1"), 0});
  const uint16_t port = acceptor.local_endpoint().port();
  std::thread peer([&] {
    testing::WsClient c(port);
    client(c);
  });
  SessionHub hub;
  hub.Limits.MaxMessageBytes = 1 << 20;
  hub.Limits.MaxGreetingBytes = 1 << 20;
  hub.Limits.MaxQueuedBytes = 1 << 20;
  hub.Limits.MaxQueuedMessages = 100;
  hub.Limits.MessagesPerSecond = 100;
  hub.Limits.Burst = 100;
  hub.Limits.BytesPerSecond = 1 << 20;
  hub.Limits.ByteBurst = 1 << 20;
  hub.Opened = [&](SessionId, std::weak_ptr<WsSession> s) { opened(s.lock(), ioc); };
  hub.Message = [](SessionId, std::string_view) {};
  hub.Closed = std::move(closed);
  ConnectionLimits limits(1, 1);
  {
    beast::tcp_stream stream(acceptor.accept());
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::read(stream, buffer, request);
    auto session = std::make_shared<WsSession>(std::move(stream), 1, hub, *limits.Admit("peer"));
    session->Start(std::move(request));
  }
  ioc.run();
  peer.join();
}

TEST(WsSession, AnAbortedWriteKeepsItsBufferUntilItsHandlerRan) {
  std::weak_ptr<const std::string> message;
  bool aliveAfterAbort = false;
  WithSession([](testing::WsClient& c) { c.ClosedWithin(std::chrono::seconds(10)); },
              [&](std::shared_ptr<WsSession> s, asio::io_context& ioc) {
                auto text = std::make_shared<const std::string>(64 << 10, 'x');
                message = text;
                s->Send(std::move(text));
                // The write starts once this handler is done; the abort comes
                // right after it, before the write's own handler can have run.
                asio::post(ioc, [&, s] {
                  s->Abort();
                  aliveAfterAbort = !message.expired();
                });
              });
  EXPECT_TRUE(aliveAfterAbort) << "the buffer of a write in flight was freed";
  EXPECT_TRUE(message.expired()) << "the message outlived its session";
}

// The lobby sends to a game's members while iterating them; a member whose
// queue overflows must not be reported gone in the middle of that loop.
TEST(WsSession, AnOverflowIsReportedAfterTheSendThatCausedItReturns) {
  int closedReports = 0;
  int reportsDuringSends = -1;
  WithSession([](testing::WsClient& c) { c.ClosedWithin(std::chrono::seconds(10)); },
              [&](std::shared_ptr<WsSession> s, asio::io_context&) {
                for (int i = 0; i < 200; ++i) s->Send(std::make_shared<const std::string>("x"));
                reportsDuringSends = closedReports;
              },
              [&](SessionId) { ++closedReports; });
  EXPECT_EQ(reportsDuringSends, 0);
  EXPECT_EQ(closedReports, 1);
}

TEST(WsSession, ClosingSendsWhatIsQueuedThenACloseFrame) {
  std::vector<std::string> got;
  testing::Ending ending;
  WithSession(
      [&](testing::WsClient& c) {
        while (auto text = c.Next()) got.push_back(*text);
        ending = c.EndedBy();
      },
      [](std::shared_ptr<WsSession> s, asio::io_context&) {
        s->Send(std::make_shared<const std::string>("first"));
        s->Send(std::make_shared<const std::string>("second"));
        s->Close("replaced");
        s->Send(std::make_shared<const std::string>("after the close"));
      });
  EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(ending.CloseHandshake) << ending.Why;
  EXPECT_EQ(ending.CloseCode, testing::kNormalClose);
  EXPECT_EQ(ending.CloseReason, "replaced");
}

}  // namespace
}  // namespace server
