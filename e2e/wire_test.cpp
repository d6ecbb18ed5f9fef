// The game's connection against the server's network layer on loopback,
// counted on the wire by a relay between them: the two agree on
// permessage-deflate, and a client that does not offer it is still served.

#include <gtest/gtest.h>

#include <thread>

#include "client/net/client.h"
#include "common/protocol/envelope.h"
#include "common/testing/byte_relay.h"
#include "common/testing/wait.h"
#include "server/base/log.h"
#include "server/net/http_server.h"

namespace {

using common::testing::ByteRelay;
using common::testing::Eventually;

// The server's network side on its own thread, sending every message back
// to the session it came from.
struct EchoServer {
  EchoServer() {
    server::SetLogQuiet(true);
    server::NetOptions options;
    options.Port = 0;
    // Room for the large test message, from the first message on: there is
    // no Hello here after which the server would trust the peer.
    options.MaxInboundBytes = 1 << 20;
    server::NetHandlers handlers;
    handlers.Opened = [this](server::SessionId id, const std::string&) { net->Trust(id); };
    handlers.Message = [this](server::SessionId id, std::string_view text) {
      net->Send(id, std::make_shared<const std::string>(text));
    };
    net = std::make_unique<server::NetServer>(options, handlers);
    port = net->Listen().value();
    thread = std::thread([this] { net->Run(); });
  }
  ~EchoServer() {
    net->Stop();
    thread.join();
  }
  std::unique_ptr<server::NetServer> net;
  uint16_t port = 0;
  std::thread thread;
};

TEST(Wire, TheClientAndTheServerCompressWhenTheClientOffersDeflate) {
  // Three lines of a world's tiles, many times over, as a snapshot is.
  std::string tiles;
  for (int i = 0; tiles.size() < (512 << 10); ++i)
    tiles += "tile " + std::to_string(i % 81 - 40) + "," + std::to_string(i % 79 - 39) +
             (i % 3 ? " Meadow; " : " Forest 4; ");
  const protocol::Error payload{"tiles", tiles};
  for (bool offer : {true, false}) {
    SCOPED_TRACE(offer ? "deflate offered" : "deflate not offered");
    EchoServer server;
    ByteRelay relay(server.port);
    net::DialOptions options;
    options.Deflate = offer;
    auto c = net::Client::Dial("ws://127.0.0.1:" + std::to_string(relay.Port()) + "/ws", options);
    ASSERT_TRUE(c) << c.error().message;
    relay.Reset();
    ASSERT_TRUE((*c)->Send("Tiles", payload));
    protocol::Envelope e;
    ASSERT_TRUE(Eventually([&] { return (*c)->TryTake(e) != net::Take::Empty; }));
    protocol::Error back;
    ASSERT_TRUE(protocol::Decode(e, back)) << e.Type;
    EXPECT_EQ(back.Message, tiles);
    EXPECT_FALSE((*c)->Err());
    for (uint64_t wire : {relay.ToTarget(), relay.FromTarget()}) {
      if (offer)
        EXPECT_LT(wire, tiles.size() / 4);
      else
        EXPECT_GT(wire, tiles.size());
    }
  }
}

}  // namespace
