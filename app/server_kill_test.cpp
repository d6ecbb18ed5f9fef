// The real kolta-server killed without warning: restarted on the same data
// folder it brings the running game back, short of at most one save
// interval, with its economy.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "server/host/testing/running_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using server::testing::TestClient;

constexpr int64_t SaveEverySeconds = 1;

// One kolta-server process; its port is read from the line it logs.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& dataDir) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string every = std::to_string(SaveEverySeconds);
    std::vector<std::string> args = {
        KOLTA_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", dataDir, "--seed", "7",
        "--save-every",      every};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    port_ = readPort();
  }
  ~ServerProcess() {
    Kill();
    close(out_);
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }
  uint16_t Port() const { return port_; }

 private:
  uint16_t readPort() {
    std::string seen;
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[512];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<size_t>(n));
      auto at = seen.find("listening on 127.0.0.1:");
      if (at == std::string::npos) continue;
      auto end = seen.find(' ', at + 23);
      if (end == std::string::npos) continue;
      return static_cast<uint16_t>(std::stoi(seen.substr(at + 23, end - at - 23)));
    }
    throw std::runtime_error("kolta-server did not say where it listens: " + seen);
  }

  pid_t pid_ = 0;
  int out_ = -1;
  uint16_t port_ = 0;
};

TEST(ServerKill, ARestartLosesAtMostOneSaveInterval) {
  auto dir = std::filesystem::temp_directory_path() / ("kolta-kill-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  std::string gameId;
  int64_t lastTick = 0;
  size_t buildingsBefore = 0;
  {
    ServerProcess srv(dir.string());
    auto kim = TestClient::Hello(srv.Port(), "Kim", "install-kill-test");
    // A game of one: a bot would place buildings of its own between the
    // last save and the kill, and the count below could not tell them apart.
    kim->Send("CreateGame", protocol::CreateGame{"Kept", 1});
    gameId = kim->ExpectPayload<protocol::LobbyState>("LobbyState").GameID;
    kim->Send("StartGame");
    auto snap = kim->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
    buildingsBefore = snap.Buildings.size();
    // Let the game run for a few save intervals, then kill it mid-stride.
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (lastTick < 5 * SaveEverySeconds * 10 && Clock::now() < deadline)
      lastTick = std::max(lastTick, kim->ExpectPayload<protocol::StateDelta>("StateDelta").Tick);
    ASSERT_GE(lastTick, 5 * SaveEverySeconds * 10);
    srv.Kill();
  }

  ServerProcess again(dir.string());
  auto kim = TestClient::Hello(again.Port(), "Kim", "install-kill-test");
  kim->Send("JoinGame", protocol::JoinGame{gameId});
  auto snap = kim->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
  EXPECT_GE(snap.Tick, lastTick - SaveEverySeconds * 10 - 1);
  EXPECT_LE(snap.Tick, lastTick + 1);
  EXPECT_EQ(snap.Buildings.size(), buildingsBefore);
  EXPECT_FALSE(snap.Players.empty());
  // The restored game runs on.
  EXPECT_GT(kim->ExpectPayload<protocol::StateDelta>("StateDelta").Tick, snap.Tick);
  again.Kill();
  std::filesystem::remove_all(dir);
}

}  // namespace
