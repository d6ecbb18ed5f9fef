#include "client/settings/local_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// True when this process has no child left, running or waiting to be reaped.
bool noChildLeft() {
  return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(LocalServer, AProgramThatNeverAnswersIsStoppedAndReported) {
  ASSERT_TRUE(noChildLeft());
  auto s = LocalServer::Start("/bin/sleep", {"600"}, "ws://127.0.0.1:1/ws",
                              std::chrono::milliseconds(600));
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().message.find("did not answer"), std::string::npos) << s.error().message;
  // Stopped and reaped, not left to sleep out its ten minutes.
  EXPECT_TRUE(noChildLeft());
  auto missing = LocalServer::Start("/nonexistent/kolta-server", {}, "ws://127.0.0.1:1/ws",
                                    std::chrono::milliseconds(300));
  ASSERT_FALSE(missing);
}

// A build folder's server wins over the packaged one; a folder or a file
// that cannot run is passed over rather than started and failing.
TEST(FindSoloServer, TakesTheFirstProgramThatCanRun) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("solo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "folder");
  const std::string program = (dir / "kolta-server").string(), text = (dir / "notes").string();
  std::ofstream(program) << "#!/bin/sh\n";
  std::ofstream(text) << "not a program\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  struct Case {
    std::vector<std::string> candidates;
    std::string found;
  } cases[] = {
      {{program, "/bin/sh"}, program},
      {{"/nonexistent/kolta-server", program}, program},
      {{(dir / "folder").string(), text, "/bin/sh"}, "/bin/sh"},
      {{"", "/nonexistent/kolta-server", text}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSoloServer(c.candidates), c.found);
  std::filesystem::remove_all(dir);
}

TEST(ExecutableDir, IsAnAbsoluteFolder) {
  const std::string d = ExecutableDir();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0], '/');
}

}  // namespace
}  // namespace settings
