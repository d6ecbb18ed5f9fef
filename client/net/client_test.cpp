#include "client/net/client.h"

#include <gtest/gtest.h>

#include <boost/beast/core.hpp>
#include <future>
#include <thread>

#include "client/net/testing/ws_server.h"
#include "common/testing/byte_relay.h"
#include "common/testing/wait.h"

namespace net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using common::testing::Eventually;
using common::testing::kPatience;
using protocol::Envelope;
using testing::PlainStream;
using testing::SendText;
using testing::WaitForClose;
using testing::WsServer;

std::string envelope(std::string_view type, int64_t seq = 0) {
  return protocol::Encode(type, seq).value();
}

// Polls like a game thread that runs an update every millisecond.
Take takeWithin(Client& c, Envelope& out, std::chrono::milliseconds limit = kPatience) {
  Take t = Take::Empty;
  Eventually([&] { return (t = c.TryTake(out)) != Take::Empty; }, limit);
  return t;
}

std::unique_ptr<Client> dial(const WsServer& server, const DialOptions& options = {}) {
  auto c = Client::Dial(server.URL(), options);
  EXPECT_TRUE(c) << c.error().message;
  return c ? std::move(*c) : nullptr;
}

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(Client, SkipsMessagesThatAreNotJsonObjects) {
  WsServer server([](PlainStream& ws) {
    SendText(ws, "not json");
    SendText(ws, envelope("A"));
    ws.binary(true);
    const std::string garbage{'\xff', '\0', 'z', '{', '"'};
    ws.write(asio::buffer(garbage));
    SendText(ws, "[1,2,3]");
    SendText(ws, "");
    SendText(ws, R"({"type":)");
    SendText(ws, "42");
    // The kind of message is not checked: JSON in a binary message counts.
    ws.binary(true);
    ws.write(asio::buffer(std::string_view(R"({"type":"B","payload":{"t":5}})")));
    SendText(ws, envelope("C"));
    WaitForClose(ws);
  });
  auto c = dial(server);
  ASSERT_NE(c, nullptr);
  Envelope e;
  for (const char* want : {"A", "B", "C"}) {
    ASSERT_EQ(takeWithin(*c, e), Take::Envelope) << want;
    EXPECT_EQ(e.Type, want);
  }
  EXPECT_EQ(e.Payload, "");
  EXPECT_EQ(takeWithin(*c, e, 100ms), Take::Empty);
  EXPECT_FALSE(c->Closed());
  EXPECT_FALSE(c->Err());
}

TEST(Client, ServerEndingTheConnectionIsAnErrorSeenBeforeTheQueueCloses) {
  struct Case {
    const char* name;
    std::function<void(PlainStream&)> end;
    std::string wantErr;
  };
  const Case cases[] = {
      {"close frame with reason",
       [](PlainStream& ws) {
         ws.close({websocket::close_code::going_away, "maintenance"});
       },
       R"(server closed the connection (code 1001, reason "maintenance"))"},
      {"close frame without reason",
       [](PlainStream& ws) { ws.close(websocket::close_code::normal); },
       "server closed the connection (code 1000)"},
      {"socket dropped", [](PlainStream& ws) { ws.next_layer().close(); }, "read: "},
      // WebSocket requires text messages to be UTF-8; a server that breaks
      // the protocol is disconnected rather than skipped.
      {"text that is not UTF-8", [](PlainStream& ws) { SendText(ws, "{\"type\":\"\xff\xfe\"}"); },
       "read: "},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    WsServer server([&](PlainStream& ws) {
      for (int i = 1; i <= 3; ++i) SendText(ws, envelope("N", i));
      cs.end(ws);
    });
    auto c = dial(server);
    ASSERT_NE(c, nullptr);
    // Nothing is taken yet: the failure shows while envelopes still wait.
    ASSERT_TRUE(Eventually([&] { return c->Closed(); }));
    ASSERT_TRUE(c->Err());
    EXPECT_TRUE(contains(c->Err()->message, cs.wantErr)) << c->Err()->message;
    Envelope e;
    for (int i = 1; i <= 3; ++i) {
      ASSERT_EQ(takeWithin(*c, e), Take::Envelope);
      EXPECT_EQ(e.Seq, i);
    }
    // The error is recorded just before the queue is closed, so the close
    // may show an instant later.
    EXPECT_EQ(takeWithin(*c, e), Take::Closed);
    EXPECT_EQ(c->TryTake(e), Take::Closed);
    auto sent = c->Send("Ping", protocol::Ping{1});
    EXPECT_FALSE(sent);
  }
}

TEST(Client, CloseSendsNormalClosureAndRecordsNoError) {
  // The second case closes while the reader waits for room in a full queue.
  for (int messages : {1, 400}) {
    SCOPED_TRACE(messages);
    std::promise<std::pair<int, std::string>> seen;
    WsServer server([&](PlainStream& ws) {
      for (int i = 1; i <= messages; ++i) SendText(ws, envelope("N", i));
      seen.set_value(WaitForClose(ws));
    });
    auto c = dial(server);
    ASSERT_NE(c, nullptr);
    Envelope e;
    ASSERT_EQ(takeWithin(*c, e), Take::Envelope);
    if (messages > 1) {
      ASSERT_TRUE(Eventually([&] { return c->ReaderWaiting(); }));
    }

    c->Close();
    EXPECT_TRUE(c->Closed());
    auto peer = seen.get_future();
    ASSERT_EQ(peer.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(peer.get(), (std::pair<int, std::string>{1000, "bye"}));

    int taken = 1;
    Take t;
    while ((t = takeWithin(*c, e)) == Take::Envelope) ++taken;
    EXPECT_EQ(t, Take::Closed);
    EXPECT_LE(taken, messages);
    EXPECT_FALSE(c->Err());
    auto sent = c->Send("Ping", protocol::Ping{1});
    EXPECT_FALSE(sent);
    c->Close();  // a second Close changes nothing
    EXPECT_FALSE(c->Err());
  }
}

TEST(Client, FloodWhileTheGameThreadIsBusyArrivesCompleteAndInOrder) {
  constexpr int count = 10000;
  WsServer server([](PlainStream& ws) {
    for (int i = 1; i <= count; ++i) SendText(ws, envelope("N", i));
    beast::flat_buffer b;
    ws.read(b);
    SendText(ws, R"({"type":"Echo","payload":)" + beast::buffers_to_string(b.data()) + "}");
    WaitForClose(ws);
  });
  // A write held up by the reader waiting on the full queue would run into
  // its time limit and end the connection; the limit is raised far above
  // what a busy machine needs for one write.
  DialOptions o;
  o.WriteTimeout = kPatience;
  auto c = dial(server, o);
  ASSERT_NE(c, nullptr);
  // A long frame: nothing is taken until the queue is full and the reader waits.
  ASSERT_TRUE(Eventually([&] { return c->ReaderWaiting(); }));

  // The reader waiting on a full queue must not hold up writing: the Ping
  // leaves while nothing has been taken yet.
  auto sent = c->Send("Ping", protocol::Ping{42});
  EXPECT_TRUE(sent) << sent.error().message;
  ASSERT_TRUE(Eventually([&] { return c->UnsentBytes() == 0; }));
  EXPECT_TRUE(c->ReaderWaiting());

  Envelope e;
  for (int i = 1; i <= count; ++i) {
    ASSERT_EQ(takeWithin(*c, e), Take::Envelope) << i;
    ASSERT_EQ(e.Type, "N");
    ASSERT_EQ(e.Seq, i);
  }
  ASSERT_EQ(takeWithin(*c, e), Take::Envelope);
  EXPECT_EQ(e.Type, "Echo");
  auto inner = protocol::DecodeEnvelope(e.Payload);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->Type, "Ping");
  EXPECT_EQ(inner->Payload, R"({"t":42})");
  EXPECT_FALSE(c->Closed());
}

std::string bigEnvelope(size_t total) {
  const std::string head = R"({"type":"Big","payload":")";
  const std::string tail = R"("})";
  return head + std::string(total - head.size() - tail.size(), 'x') + tail;
}

TEST(Client, MessagesAboveFourMebibytesEndTheConnection) {
  for (size_t size : {MaxMessageBytes, MaxMessageBytes + 1}) {
    SCOPED_TRACE(size);
    WsServer server([&](PlainStream& ws) {
      SendText(ws, bigEnvelope(size));
      SendText(ws, envelope("After"));
      WaitForClose(ws);
    });
    auto c = dial(server);
    ASSERT_NE(c, nullptr);
    Envelope e;
    if (size == MaxMessageBytes) {
      ASSERT_EQ(takeWithin(*c, e), Take::Envelope);
      EXPECT_EQ(e.Type, "Big");
      EXPECT_EQ(e.Payload.size(), size - 25);  // the quoted text after "payload":
      ASSERT_EQ(takeWithin(*c, e), Take::Envelope);
      EXPECT_EQ(e.Type, "After");
      EXPECT_FALSE(c->Err());
    } else {
      EXPECT_EQ(takeWithin(*c, e), Take::Closed);
      EXPECT_TRUE(c->Closed());
      ASSERT_TRUE(c->Err());
      EXPECT_TRUE(contains(c->Err()->message, "read: ")) << c->Err()->message;
    }
  }
}

// A message of the game's usual shape: the same words over and over with
// numbers that change.
protocol::Error jsonLikePayload(size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "settler-" + std::to_string(i % 211) + " walks to " + std::to_string(i % 37) + ";";
  text.resize(size);
  return {"filler", text};
}

TEST(Client, JsonTravelsCompressedOnlyWhenBothSidesTakeDeflate) {
  struct Case {
    bool server, client, compressed;
  };
  const size_t size = 1 << 20;
  const protocol::Error payload = jsonLikePayload(size);
  for (const Case c :
       {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    SCOPED_TRACE(std::string("server ") + (c.server ? "deflates" : "plain") + ", client " +
                 (c.client ? "offers" : "does not offer"));
    // The peer sends back what it received.
    WsServer server({.Deflate = c.server}, [](PlainStream& ws) {
      beast::flat_buffer buf;
      ws.read(buf);
      SendText(ws, beast::buffers_to_string(buf.data()));
      WaitForClose(ws);
    });
    common::testing::ByteRelay relay(server.Port());
    DialOptions options;
    options.Deflate = c.client;
    // The test's peer and relay are built for the tests, not for speed: a
    // mebibyte inflated and deflated again through them under both
    // sanitizers may take longer than the game's write deadline.
    options.WriteTimeout = std::chrono::seconds(30);
    auto dialled = Client::Dial("ws://127.0.0.1:" + std::to_string(relay.Port()) + "/ws", options);
    ASSERT_TRUE(dialled) << dialled.error().message;
    Client& client = **dialled;
    relay.Reset();
    ASSERT_TRUE(client.Send("Big", payload));
    Envelope e;
    ASSERT_EQ(takeWithin(client, e), Take::Envelope)
        << (client.Err() ? client.Err()->message : "no error");
    protocol::Error back;
    ASSERT_TRUE(protocol::Decode(e, back));
    EXPECT_EQ(back.Message, payload.Message);
    for (uint64_t wire : {relay.ToTarget(), relay.FromTarget()}) {
      if (c.compressed)
        EXPECT_LT(wire, size / 4);
      else
        EXPECT_GT(wire, size);
    }
  }
}

TEST(Client, TheMessageLimitHoldsForTheInflatedSizeOfACompressedMessage) {
  for (size_t size : {MaxMessageBytes, MaxMessageBytes + 1}) {
    SCOPED_TRACE(size);
    WsServer server({.Deflate = true}, [&](PlainStream& ws) {
      SendText(ws, bigEnvelope(size));
      SendText(ws, envelope("After"));
      WaitForClose(ws);
    });
    common::testing::ByteRelay relay(server.Port());
    auto c = Client::Dial("ws://127.0.0.1:" + std::to_string(relay.Port()) + "/ws");
    ASSERT_TRUE(c) << c.error().message;
    Envelope e;
    if (size == MaxMessageBytes) {
      ASSERT_EQ(takeWithin(**c, e), Take::Envelope);
      EXPECT_EQ(e.Payload.size(), size - 25);
      ASSERT_EQ(takeWithin(**c, e), Take::Envelope);
      EXPECT_EQ(e.Type, "After");
      EXPECT_FALSE((*c)->Err());
    } else {
      EXPECT_EQ(takeWithin(**c, e), Take::Closed);
      ASSERT_TRUE((*c)->Err());
      EXPECT_TRUE(contains((*c)->Err()->message, "read: ")) << (*c)->Err()->message;
    }
    // Far less than the limit went over the wire: the client held the
    // unpacked message against the limit, not the frames it received.
    EXPECT_LT(relay.FromTarget(), MaxMessageBytes / 10);
  }
}

TEST(Client, DialFailuresCarryTheTransportsText) {
  uint16_t port = testing::ClosedPort();
  auto start = Clock::now();
  auto refused = Client::Dial("ws://127.0.0.1:" + std::to_string(port) + "/ws");
  // Nothing of the failed dial lingers, such as its 30 s time limit.
  EXPECT_LT(Clock::now() - start, kPatience);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "connect 127.0.0.1:" + std::to_string(port) + ": Connection refused");

  auto badAddress = Client::Dial("http://127.0.0.1/ws");
  ASSERT_FALSE(badAddress);
  EXPECT_TRUE(contains(badAddress.error().message, "scheme")) << badAddress.error().message;
}

TEST(Client, DialToAServerThatNeverAnswersIsTimeLimitedAndCancellable) {
  // The kernel completes the TCP handshake for the listening socket, but
  // nobody ever answers the WebSocket upgrade.
  asio::io_context ioc;
  asio::ip::tcp::acceptor silent(ioc, {asio::ip::make_address("127.0.0.1"), 0});
  std::string url = "ws://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/ws";

  // Without its limit this dial would wait for ever.
  DialOptions limited;
  limited.Timeout = 200ms;
  auto timedOut = Client::Dial(url, limited);
  ASSERT_FALSE(timedOut);
  EXPECT_TRUE(contains(timedOut.error().message, "timed out after 200 ms"))
      << timedOut.error().message;

  // Another silent server, whose accept queue shows when the dial has
  // reached it; the stop comes while the dial waits for the upgrade.
  asio::ip::tcp::acceptor silent2(ioc, {asio::ip::make_address("127.0.0.1"), 0});
  silent2.non_blocking(true);
  asio::ip::tcp::socket reached(ioc);
  std::stop_source stop;
  DialOptions cancellable;
  cancellable.Cancel = stop.get_token();
  cancellable.Timeout = 0ms;
  std::thread canceller([&] {
    boost::system::error_code ec;
    Eventually([&] {
      silent2.accept(reached, ec);
      return !ec;
    });
    EXPECT_FALSE(ec) << "the dial never reached the server: " << ec.message();
    stop.request_stop();
  });
  auto cancelled = Client::Dial(
      "ws://127.0.0.1:" + std::to_string(silent2.local_endpoint().port()) + "/ws", cancellable);
  canceller.join();
  ASSERT_FALSE(cancelled);
  EXPECT_TRUE(contains(cancelled.error().message, "cancelled")) << cancelled.error().message;

  // A stop requested before the dial starts still ends it.
  auto already = Client::Dial(url, cancellable);
  ASSERT_FALSE(already);
  EXPECT_TRUE(contains(already.error().message, "cancelled")) << already.error().message;
}

// A server that sends one envelope and then neither reads nor writes until
// the test lets it go.
struct StalledServer {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  WsServer server{[f = released](PlainStream& ws) {
    SendText(ws, envelope("Hi"));
    f.wait();
  }};
  ~StalledServer() { release.set_value(); }
};

// A message of the given text size whose code carries its number, so that
// the peer can check the order it arrives in.
protocol::Error numbered(int i, size_t size) {
  return {std::to_string(i), std::string(size, 'y')};
}

std::vector<std::string> numbersBelow(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(std::to_string(i));
  return out;
}

// What a peer read: the codes of the numbered messages in the order they
// came, and the code and reason of the client's close after them.
struct Received {
  std::vector<std::string> codes;
  std::pair<int, std::string> close;
};

Received readUntilClose(PlainStream& ws) {
  Received r;
  beast::flat_buffer b;
  beast::error_code ec;
  for (;;) {
    ws.read(b, ec);
    if (ec) break;
    auto env = protocol::DecodeEnvelope(beast::buffers_to_string(b.data()));
    b.consume(b.size());
    protocol::Error e;
    r.codes.push_back(env && protocol::Decode(*env, e) ? e.Code : "not a numbered message");
  }
  if (ec == websocket::error::closed) r.close = {ws.reason().code, ws.reason().reason.c_str()};
  return r;
}

// After a stalled server ended the connection: later sends are refused, and
// what the server said before it stopped reading still arrives, then the end.
void expectEndedAfterHi(Client& c) {
  auto again = c.Send("Ping", protocol::Ping{1});
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, "connection closed");
  Envelope e;
  ASSERT_EQ(takeWithin(c, e), Take::Envelope);
  EXPECT_EQ(e.Type, "Hi");
  EXPECT_EQ(takeWithin(c, e), Take::Closed);
}

TEST(Client, SendsToAServerThatStopsReadingReturnAtOnceUntilTheQueueOverflows) {
  StalledServer stalled;
  DialOptions o;
  // No time limit: a Send that waited for the network would never return,
  // and only the queue's cap can end this connection.
  o.WriteTimeout = 0ms;
  auto c = dial(stalled.server, o);
  ASSERT_NE(c, nullptr);

  const size_t size = 64 << 10;
  int accepted = 0;
  common::Result<void> sent;
  // Far more than the socket buffers and the queue hold together.
  for (int i = 0; i < 2000 && sent; ++i) {
    sent = c->Send("Error", numbered(i, size));
    if (sent) ++accepted;
  }
  ASSERT_FALSE(sent) << "the server never stopped taking data";
  EXPECT_TRUE(contains(sent.error().message, "above the limit of 4194304")) << sent.error().message;
  // The queue held up to its cap before it refused.
  EXPECT_GT((accepted + 1) * size, OutboundByteCapacity);
  EXPECT_TRUE(c->Closed());
  ASSERT_TRUE(c->Err());
  EXPECT_EQ(c->Err()->message, sent.error().message);
  ASSERT_NO_FATAL_FAILURE(expectEndedAfterHi(*c));
  EXPECT_TRUE(Eventually([&] { return c->UnsentBytes() == 0; }));
}

// Sends large messages to a server that stopped reading, each once the
// network has taken the one before, until the connection ends. The queue
// never holds more than one message, so only the write time limit can end
// it; every Send, that of the write which stalled too, returns at once.
void sendUntilAWriteStalls(Client& c) {
  for (int i = 0; i < 1000 && !c.Closed(); ++i) {
    auto sent = c.Send("Error", numbered(i, 256 << 10));
    ASSERT_TRUE(sent) << i << ": " << sent.error().message;
    ASSERT_TRUE(Eventually([&] { return c.UnsentBytes() == 0 || c.Closed(); })) << i;
  }
  ASSERT_TRUE(c.Closed()) << "the server never stopped taking data";
}

TEST(Client, AWriteTheNetworkDoesNotTakeInTimeEndsTheConnectionWithoutTheGameThread) {
  StalledServer stalled;
  DialOptions o;
  o.WriteTimeout = 300ms;
  auto c = dial(stalled.server, o);
  ASSERT_NE(c, nullptr);
  ASSERT_NO_FATAL_FAILURE(sendUntilAWriteStalls(*c));
  ASSERT_TRUE(c->Err());
  EXPECT_EQ(c->Err()->message, "write: timed out after 300 ms");
  ASSERT_NO_FATAL_FAILURE(expectEndedAfterHi(*c));
}

TEST(Client, AWriteTakenInTimeLeavesTheConnectionOpenAfterwards) {
  WsServer echo([](PlainStream& ws) {
    for (int i = 0; i < 2; ++i) {
      beast::flat_buffer b;
      ws.read(b);
      SendText(ws, beast::buffers_to_string(b.data()));
    }
    WaitForClose(ws);
  });
  DialOptions o;
  o.WriteTimeout = 200ms;
  auto c = dial(echo, o);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->Send("Ping", protocol::Ping{1}));
  Envelope e;
  ASSERT_EQ(takeWithin(*c, e), Take::Envelope);

  // Another connection with the same limit runs into it, which shows that
  // the limit of the first write has passed as well.
  StalledServer stalled;
  auto other = dial(stalled.server, o);
  ASSERT_NE(other, nullptr);
  ASSERT_NO_FATAL_FAILURE(sendUntilAWriteStalls(*other));

  EXPECT_FALSE(c->Closed());
  EXPECT_FALSE(c->Err()) << c->Err()->message;
  ASSERT_TRUE(c->Send("Ping", protocol::Ping{2}));
  ASSERT_EQ(takeWithin(*c, e), Take::Envelope);
  EXPECT_EQ(e.Payload, R"({"t":2})");
  EXPECT_FALSE(c->Closed());
}

TEST(Client, ManySendsArriveInOrderAndLeaveRoomInTheQueue) {
  std::promise<Received> got;
  WsServer server([&](PlainStream& ws) { got.set_value(readUntilClose(ws)); });
  auto c = dial(server);
  ASSERT_NE(c, nullptr);
  // Together far more than the queue's cap: bytes the network took must
  // leave the count, or a healthy connection would overflow.
  const int rounds = 8, perRound = 100;
  const size_t size = 8 << 10;
  static_assert(rounds * perRound * size > 3 * OutboundByteCapacity / 2);
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < perRound; ++i) {
      auto sent = c->Send("Error", numbered(r * perRound + i, size));
      ASSERT_TRUE(sent) << r << "/" << i << ": " << sent.error().message;
    }
    ASSERT_TRUE(Eventually([&] { return c->UnsentBytes() == 0; })) << r;
  }
  c->Close();
  auto peer = got.get_future();
  ASSERT_EQ(peer.wait_for(kPatience), std::future_status::ready);
  Received r = peer.get();
  EXPECT_EQ(r.codes.size(), size_t(rounds * perRound));
  EXPECT_EQ(r.codes, numbersBelow(rounds * perRound));
  EXPECT_EQ(r.close, (std::pair<int, std::string>{1000, "bye"}));
  EXPECT_FALSE(c->Err());
}

TEST(Client, CloseGoesOutAfterTheMessagesQueuedBeforeIt) {
  std::promise<void> release;
  std::promise<Received> got;
  WsServer server([&, released = release.get_future().share()](PlainStream& ws) {
    released.wait();
    got.set_value(readUntilClose(ws));
  });
  DialOptions o;
  o.WriteTimeout = 0ms;  // the stall below is the test's own, not a fault
  auto c = dial(server, o);
  ASSERT_NE(c, nullptr);
  // While the server does not read, send until the socket buffers are full
  // and messages back up in the client's queue, to half its cap. The close
  // then comes while writes wait that the network cannot take before the
  // server reads again.
  const size_t backedUp = OutboundByteCapacity / 2;
  int sent = 0;
  while (sent < 2000 && c->UnsentBytes() <= backedUp) {
    auto r = c->Send("Error", numbered(sent, 64 << 10));
    ASSERT_TRUE(r) << sent << ": " << r.error().message;
    ++sent;
  }
  ASSERT_GT(c->UnsentBytes(), backedUp) << "the queue never backed up after " << sent;

  c->Close();
  EXPECT_TRUE(c->Closed());
  release.set_value();
  auto peer = got.get_future();
  ASSERT_EQ(peer.wait_for(kPatience), std::future_status::ready);
  Received r = peer.get();
  EXPECT_EQ(r.codes.size(), size_t(sent));
  EXPECT_EQ(r.codes, numbersBelow(sent));
  EXPECT_EQ(r.close, (std::pair<int, std::string>{1000, "bye"}));
  EXPECT_FALSE(c->Err());
}

TEST(Client, ASilentServerIsDroppedAfterTheIdleTime) {
  StalledServer stalled;
  DialOptions o;
  o.IdleTimeout = 300ms;
  auto c = dial(stalled.server, o);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(Eventually([&] { return c->Closed(); }));
  ASSERT_TRUE(c->Err());
  EXPECT_TRUE(contains(c->Err()->message, "read: ")) << c->Err()->message;
  EXPECT_TRUE(contains(c->Err()->message, "timeout")) << c->Err()->message;
  Envelope e;
  ASSERT_EQ(takeWithin(*c, e), Take::Envelope);
  EXPECT_EQ(takeWithin(*c, e), Take::Closed);
}

TEST(Client, DroppingAnOpenConnectionDoesNotWaitForASilentServer) {
  StalledServer stalled;
  auto c = dial(stalled.server);
  ASSERT_NE(c, nullptr);
  Envelope e;
  ASSERT_EQ(takeWithin(*c, e), Take::Envelope);
  // Not for the idle time of 30 s, nor for ever.
  auto start = Clock::now();
  c.reset();
  EXPECT_LT(Clock::now() - start, kPatience);
}

}  // namespace
}  // namespace net
