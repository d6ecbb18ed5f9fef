/*
 * Runs a server program as a child process whose life is tied to an object. Start spawns it, then
 * alternates between checking that the child still runs and probing a URL; the first answer wraps
 * the pid in a LocalServer, whose destructor stops the child. A start that times out goes through
 * the same stop. The free functions work out folders, a runnable program and a listen address, and
 * give an empty string when they find none.
 */
#include "client/settings/local_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "client/settings/startup.h"

extern char** environ;

namespace settings {
namespace {

// Waits for the child to end, at most `limit`; true when it has.
bool reap(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // ECHILD means there is no such child left to wait for, so it counts as ended. A result of 0
    // means the child still runs, and the loop sleeps and asks again.
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  if (!reap(pid, std::chrono::seconds(5))) {
    ::kill(pid, SIGKILL);
    // A killed child stays a zombie until it is waited for, hence the second reap.
    reap(pid, std::chrono::seconds(1));
  }
}

}  // namespace

common::Result<std::unique_ptr<LocalServer>> LocalServer::Start(
    const std::string& program, const std::vector<std::string>& args, const std::string& probeURL,
    std::chrono::milliseconds wait) {
  // The pointers borrow the strings of the caller, which outlive the spawn call; the closing null
  // marks the end of the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The program and its arguments go straight to exec: no shell, so no
  // character in a path can change what runs.
  const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawn returns its error number, so rc is read here and not errno.
  if (rc != 0) return common::Fail("cannot start " + program + ": " + std::strerror(rc));
  const auto end = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    // This waitpid also reaps the child, so the early return needs no stop.
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return common::Fail(program + " ended at start (status " + std::to_string(status) + ")");
    if (Reachable(probeURL, std::chrono::milliseconds(300)))
      return std::unique_ptr<LocalServer>(new LocalServer(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  stop(pid);
  return common::Fail(program + " did not answer within " + std::to_string(wait.count()) + " ms");
}

LocalServer::~LocalServer() {
  stop(pid_);
}

std::string DataHome() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
  return "";
}

std::string ExecutableDir() {
  char buf[4096];
  // readlink writes no terminating null; the string below is built from the length n.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, size_t(n));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string FindSoloServer(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    struct stat st {};
    if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(path.c_str(), X_OK) == 0)
      return path;
  }
  return "";
}

std::string ListenAddressOf(const std::string& url) {
  const std::string scheme = "ws://";
  if (url.rfind(scheme, 0) != 0) return "";
  std::string rest = url.substr(scheme.size());
  const size_t slash = rest.find('/');
  // Without a slash the position is npos and substr takes the whole rest.
  const std::string hostPort = rest.substr(0, slash);
  const size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos) return "";
  const std::string host = hostPort.substr(0, colon), port = hostPort.substr(colon + 1);
  if (host != "127.0.0.1" && host != "localhost") return "";
  if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) return "";
  return "127.0.0.1:" + port;
}

}  // namespace settings
