/*
 * Checks over live TLS connections which server certificates the client accepts, and how an
 * accepted session runs to its close. Each case issues a certificate from a test authority, starts
 * a server with it and dials. A refused case ends at the error text; an accepted one goes on
 * through one message, a close and the close as the server saw it. A last test supplies broken
 * root certificates.
 */
#include <gtest/gtest.h>

#include <future>

#include "client/net/client.h"
#include "client/net/testing/test_certs.h"
#include "client/net/testing/ws_server.h"
#include "common/testing/wait.h"

namespace net {
namespace {

namespace beast = boost::beast;
using testing::TlsStream;
using testing::WsServer;

// wss:// only opens to a server whose certificate chains to a trusted root and
// names the host that was dialled.
TEST(ClientTls, VerifiesTheChainAndTheHostName) {
  testing::TestCA ca;
  struct Case {
    const char* name;
    std::vector<std::string> certNames;
    const char* dialHost;
    bool trustCA;
    const char* wantErr;  // nullptr: the connection opens
  };
  const Case cases[] = {
      {"trusted name", {"DNS:localhost"}, "localhost", true, nullptr},
      {"trusted address", {"IP:127.0.0.1"}, "127.0.0.1", true, nullptr},
      {"unknown root", {"DNS:localhost"}, "localhost", false, "certificate verify failed"},
      {"other name", {"DNS:other.test"}, "localhost", true, "hostname mismatch"},
      {"name for an address", {"DNS:localhost"}, "127.0.0.1", true, "IP address mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the server, so it is destroyed after it and the handler's reference stays
    // valid for the server's whole life.
    std::promise<std::pair<int, std::string>> closed;
    WsServer server(ca.Issue(c.certNames), [&](TlsStream& ws) {
      ws.text(true);
      ws.write(boost::asio::buffer(std::string_view(R"({"type":"Welcome"})")));
      beast::flat_buffer b;
      beast::error_code ec;
      while (!ec) ws.read(b, ec);
      closed.set_value({ws.reason().code, std::string(ws.reason().reason.c_str())});
    });
    DialOptions o;
    if (c.trustCA) o.ExtraRootsPEM = ca.RootPEM();
    auto client = Client::Dial(server.URL(c.dialHost), o);
    if (c.wantErr) {
      ASSERT_FALSE(client);
      const std::string& msg = client.error().message;
      // A backward search from position 0 can match only there, which makes this a prefix test.
      EXPECT_EQ(msg.rfind("TLS handshake with ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.wantErr), std::string::npos) << msg;
      continue;
    }
    ASSERT_TRUE(client) << client.error().message;
    protocol::Envelope e;
    Take t = Take::Empty;
    // t keeps the result of the last poll, so the check below tells an envelope from other
    // non-empty results.
    common::testing::Eventually([&] { return (t = (*client)->TryTake(e)) != Take::Empty; });
    ASSERT_EQ(t, Take::Envelope);
    EXPECT_EQ(e.Type, "Welcome");
    (*client)->Close();
    auto peer = closed.get_future();
    // The bounded wait comes first because get() would block forever if the server never saw the
    // close.
    ASSERT_EQ(peer.wait_for(common::testing::kPatience), std::future_status::ready);
    EXPECT_EQ(peer.get(), (std::pair<int, std::string>{1000, "bye"}));
    EXPECT_FALSE((*client)->Err());
  }
}

TEST(ClientTls, RejectsUnreadableExtraRoots) {
  DialOptions o;
  o.ExtraRootsPEM = "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n";
  auto client = Client::Dial("wss://127.0.0.1:1/ws", o);
  ASSERT_FALSE(client);
  // Dialling port 1 could fail by itself, so the text has to show that the roots were the cause.
  EXPECT_NE(client.error().message.find("extra trusted certificates"), std::string::npos)
      << client.error().message;
}

}  // namespace
}  // namespace net
