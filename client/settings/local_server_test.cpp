#include "client/settings/local_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

namespace settings {
namespace {

TEST(ListenAddressOf, OnlyPlainLoopbackURLs) {
  EXPECT_EQ(ListenAddressOf("ws://127.0.0.1:8420/ws"), "127.0.0.1:8420");
  EXPECT_EQ(ListenAddressOf("ws://localhost:9000/ws"), "127.0.0.1:9000");
  EXPECT_EQ(ListenAddressOf("wss://127.0.0.1:8420/ws"), "");
  EXPECT_EQ(ListenAddressOf("ws://example.org:8420/ws"), "");
  EXPECT_EQ(ListenAddressOf("ws://127.0.0.1/ws"), "");
  EXPECT_EQ(ListenAddressOf("ws://127.0.0.1:84x0/ws"), "");
}

TEST(LocalServer, AProgramThatNeverAnswersIsStoppedAndReported) {
  const auto t0 = std::chrono::steady_clock::now();
  auto s = LocalServer::Start("/bin/sleep", {"30"}, "ws://127.0.0.1:1/ws", std::chrono::milliseconds(600));
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().message.find("did not answer"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(4));
  auto missing = LocalServer::Start("/nonexistent/kolta-server", {}, "ws://127.0.0.1:1/ws",
                                    std::chrono::milliseconds(300));
  ASSERT_FALSE(missing);
}

TEST(ExecutableDir, IsAnAbsoluteFolder) {
  const std::string d = ExecutableDir();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0], '/');
}

}  // namespace
}  // namespace settings
