/*
 * Runs ParseURL over two tables, one of addresses with their expected parts and one of addresses
 * that must fail.
 */
#include "client/net/url.h"

#include <gtest/gtest.h>

namespace net {
namespace {

TEST(ParseURL, Accepted) {
  struct Case {
    const char* url;
    ServerURL want;
  };
  // The expected values are positional: Tls, Host, Port, Target, HostHeader. Reordering the fields
  // of ServerURL would silently change their meaning, as four of them are strings.
  const Case cases[] = {
      {"ws://localhost:8080/ws", {false, "localhost", "8080", "/ws", "localhost:8080"}},
      {"wss://kolta.example/ws", {true, "kolta.example", "443", "/ws", "kolta.example"}},
      {"ws://kolta.example", {false, "kolta.example", "80", "/", "kolta.example"}},
      {"WSS://Kolta.Example:9443", {true, "Kolta.Example", "9443", "/", "Kolta.Example:9443"}},
      {"ws://127.0.0.1:1/a/b?x=1#frag", {false, "127.0.0.1", "1", "/a/b?x=1", "127.0.0.1:1"}},
      {"ws://h?x=1", {false, "h", "80", "/?x=1", "h"}},
      {"ws://[::1]:8080/ws", {false, "::1", "8080", "/ws", "[::1]:8080"}},
      {"wss://[2001:db8::7]/", {true, "2001:db8::7", "443", "/", "[2001:db8::7]"}},
  };
  for (const Case& c : cases) {
    auto got = ParseURL(c.url);
    // A failed parse has no value to dereference, so the test stops here instead of going on to
    // the comparison.
    ASSERT_TRUE(got) << c.url << ": " << got.error().message;
    EXPECT_EQ(*got, c.want) << c.url;
  }
}

TEST(ParseURL, Rejected) {
  // Ports 0 and 65536 lie just outside the accepted range on either side.
  for (const char* url : {"", "localhost:8080", "http://h/ws", "ws://", "ws:///ws", "ws://:80/",
                          "ws://h:0/", "ws://h:65536/", "ws://h:80x/", "ws://h:/", "ws://u@h/",
                          "ws://[::1/", "ws://[::1]x/", "ws://[]:80/"}) {
    auto got = ParseURL(url);
    EXPECT_FALSE(got) << url;
  }
}

}  // namespace
}  // namespace net
