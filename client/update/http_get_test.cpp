/*
 * Checks the URL derivation and the capped GET requests against a local HTTP peer. Each test walks
 * a table of cases or paths and names the failing one in its message. The peer picks its reply by
 * request target, so one peer serves a whole table. FetchString is tested with its default cap and
 * Overflow::Cut, Get with the default Overflow::Fail, so the same excess is a success in one and
 * an error in the other.
 */
#include "client/update/http_get.h"

#include <gtest/gtest.h>

#include <map>

#include "client/update/testing/http_peer.h"

namespace update {
namespace {

using std::chrono::milliseconds;
using testing::HttpPeer;
using testing::Reply;

TEST(HttpBase, SchemeBecomesHttpAndThePathKeepsItsFolder) {
  struct Case {
    const char* ws;
    const char* base;
  };
  const Case cases[] = {
      {"ws://127.0.0.1:8080/ws", "http://127.0.0.1:8080/"},
      {"wss://kolta.example/ws", "https://kolta.example/"},
      {"wss://kolta.example", "https://kolta.example/"},
      {"ws://kolta.example:8420", "http://kolta.example:8420/"},
      {"ws://host/", "http://host/"},
      {"wss://host/kolta/ws", "https://host/kolta/"},
      {"http://host/ws", ""},
      {"WS://host/ws", ""},
      {"host:8420/ws", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpBase(c.ws), c.base) << c.ws;
}

// What version.txt (or any small text file) may look like, and what becomes of
// it: the trimmed text, or an error that starts with the given text.
TEST(FetchString, TrimsTheFirstBytesOfSmallBodiesAndRefusesEverythingElse) {
  // As long as FetchString's default maxBytes: 256 bytes fit exactly, and the 257th in "/long"
  // triggers the cut.
  const std::string limit(256, 'a');
  const std::map<std::string, Reply> answers = {
      {"/newline", {200, "v2\n"}},
      {"/spaces", {200, " \t v2 \r\n"}},
      {"/limit", {200, limit}},
      {"/chunked", {200, "v3\n", Reply::How::Chunked}},
      {"/empty", {200, ""}},
      {"/missing", {404, "not found\n"}},
      {"/broken", {500, "oops"}},
      {"/long", {200, limit + "a"}},
      {"/megabytes", {200, std::string(4 << 20, 'x'), Reply::How::Chunked}},
      {"/cut", {200, "v2 and more text", Reply::How::CutShort}},
      {"/silent", {200, "", Reply::How::Silent}},
  };
  // The handler refers to `answers`, which therefore has to outlive the peer.
  HttpPeer peer([&](const std::string& target) { return answers.at(target); });
  const std::string base = "http://127.0.0.1:" + std::to_string(peer.Port());
  struct Case {
    const char* path;
    bool ok;
    std::string want;  // the text, or the start of the error
  };
  const Case cases[] = {
      {"/newline", true, "v2"},
      {"/spaces", true, "v2"},
      {"/limit", true, limit},
      {"/chunked", true, "v3"},
      {"/empty", true, ""},
      {"/missing", false, "status 404 Not Found"},
      {"/broken", false, "status 500 Internal Server Error"},
      // Only the first 256 bytes are read; the rest is never waited for.
      {"/long", true, limit},
      {"/megabytes", true, std::string(256, 'x')},
      {"/cut", false, ""},
      {"/silent", false, ""},
  };
  for (const Case& c : cases) {
    auto got = FetchString(base + c.path, milliseconds(500));
    ASSERT_EQ(bool(got), c.ok) << c.path << ": " << (got ? *got : got.error().message);
    // An empty `want` on a failing case accepts any message, since every string starts with it;
    // libcurl words those errors.
    if (c.ok)
      EXPECT_EQ(*got, c.want) << c.path;
    else
      EXPECT_EQ(got.error().message.rfind(c.want, 0), 0u) << c.path << ": " << got.error().message;
  }
  EXPECT_FALSE(FetchString("http://127.0.0.1:1/version.txt", milliseconds(500)));  // closed port
}

TEST(Get, CapsTheBodyWhetherOrNotItsSizeIsAnnounced) {
  // 1,048,576 bytes, sixteen times the 65,536 allowed below.
  const std::string big(1 << 20, 'b');
  HttpPeer peer([&](const std::string& target) {
    return Reply{200, big, target == "/chunked" ? Reply::How::Chunked : Reply::How::Whole};
  });
  const std::string base = "http://127.0.0.1:" + std::to_string(peer.Port());
  for (const char* path : {"/announced", "/chunked"}) {
    auto capped = Get(base + path, milliseconds(5000), 64 * 1024);
    ASSERT_FALSE(capped) << path;
    EXPECT_EQ(capped.error().message, "response larger than 65536 bytes") << path;
    // A cap equal to the body's size must still let the last byte through.
    auto whole = Get(base + path, milliseconds(5000), big.size());
    ASSERT_TRUE(whole) << path << ": " << whole.error().message;
    EXPECT_EQ(whole->Status, 200);
    EXPECT_EQ(whole->StatusText, "200 OK");
    EXPECT_EQ(whole->Body, big) << path;
  }
}

}  // namespace
}  // namespace update
