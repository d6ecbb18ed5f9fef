/*
 * Runs a server binary as a child process and measures it from outside. Start forks, execs and
 * then polls the child's log until it names the port; CpuSeconds and ResidentMB read /proc under
 * the child's pid, and LogTimes rereads the log. Ended and Stop both collect the child with
 * waitpid. Whichever gets it first sets pid_ to -1 and keeps the outcome in ended_, so that no
 * later call signals or waits for a pid that is gone.
 */
#include "server_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace bench {
namespace {

// A file that cannot be opened gives an empty string, which the /proc readers below turn into 0.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by signal ") + strsignal(WTERMSIG(status));
  return "ended in an unknown way";
}

}  // namespace

common::Result<std::unique_ptr<ServerProcess>> ServerProcess::Start(
    const std::string& binary, const std::string& folder, const std::vector<std::string>& options,
    int cores) {
  // From here on an early return destroys s, and its destructor calls Stop: that does nothing
  // while pid_ is -1, and ends the child once pid_ is set.
  std::unique_ptr<ServerProcess> s(new ServerProcess());
  s->log_ = folder + "/server.log";
  // Everything the child needs is made before the fork: between fork and
  // exec only calls that allocate nothing are safe in a threaded program.
  std::vector<std::string> args = {binary,   "--listen", "127.0.0.1:0", "--data", folder + "/data",
                                   "--seed", "1"};
  args.insert(args.end(), options.begin(), options.end());
  // These pointers lead into the strings of args, so args must not change between here and the
  // exec. The null entry marks the end of the list for execv.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // O_TRUNC drops the log of an earlier run, whose port line would otherwise be found by the poll
  // below. O_CLOEXEC closes this descriptor at the exec, while the copies dup2 makes stay open as
  // the server's output.
  const int log = open(s->log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) return common::Fail("cannot create " + s->log_ + ": " + std::strerror(errno));
  cpu_set_t confined;
  CPU_ZERO(&confined);
  // With cores at 4 this sets processors 0 to 3. With 0 the mask stays empty, and the child skips
  // the affinity call.
  for (int c = 0; c < cores && c < CPU_SETSIZE; ++c) CPU_SET(c, &confined);
  const pid_t pid = fork();
  if (pid < 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    close(log);
    return common::Fail(std::string("cannot start the server: ") + std::strerror(err));
  }
  if (pid == 0) {
    // A benchmark that is killed takes its server with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    // Before the exec, so that every thread the server makes inherits it.
    if (cores > 0 && sched_setaffinity(0, sizeof confined, &confined) != 0) _exit(126);
    execv(argv[0], argv.data());
    // _exit leaves out the exit handlers and stdio buffers copied from the parent. The poll in
    // Start then reports "exited with status 127", or 126 when the affinity call failed.
    _exit(127);
  }
  close(log);
  s->pid_ = pid;
  // The server logs the port it picked once it listens.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const std::string needle = "listening on 127.0.0.1:";
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = readFile(s->log_);
    if (auto at = text.find(needle); at != std::string::npos) {
      s->port_ = static_cast<uint16_t>(std::atoi(text.c_str() + at + needle.size()));
      return s;
    }
    // A child that dies early is reported at once, with its log, instead of after the full 20 s.
    if (std::string how = s->Ended(); !how.empty())
      return common::Fail("server " + how + " before listening; log: " + text);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return common::Fail("server did not listen within 20 s; log: " + readFile(s->log_));
}

ServerProcess::~ServerProcess() {
  Stop();
}

double ServerProcess::CpuSeconds() const {
  // Fields 14 and 15 of /proc/PID/stat, counted after the command name,
  // which is in parentheses and may itself hold spaces. They include the
  // threads that have ended.
  const std::string stat = readFile("/proc/" + std::to_string(pid_) + "/stat");
  // The last parenthesis is the one that counts, because the command name may contain some too.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // Skips the parenthesis and the space after it, so the first word read is field 3, which is
  // where the loop starts counting.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
  }
  // The fields are in clock ticks: at 100 ticks a second, 250 user and 50 system ticks give 3
  // seconds. Once the child has been collected its stat file cannot be found and the result is 0,
  // so read this before Stop.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ServerProcess::ResidentMB() const {
  // The kernel gives the value in kB: for "VmRSS: 20480 kB" strtod skips the blanks, stops at the
  // unit, and 20480 / 1024 gives 20.
  std::istringstream status(readFile("/proc/" + std::to_string(pid_) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
  return 0;
}

std::string ServerProcess::Ended() {
  if (pid_ < 0) return ended_;
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child still runs, which is reported as an empty text.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return "";
  pid_ = -1;
  return ended_ = describe(status);
}

std::string ServerProcess::Stop() {
  // A server that ended before it was asked to is reported even if its status was 0.
  if (pid_ < 0) return ended_.empty() ? "" : "had " + ended_ + " before it was stopped";
  kill(pid_, SIGTERM);
  // It saves every game before it exits.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      // Waits without a limit, as SIGKILL cannot be caught, and collects the child so that no
      // zombie stays behind.
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return ended_ = "did not stop within 20 s of SIGTERM";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
  ended_ = describe(status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : ended_;
}

std::vector<std::time_t> ServerProcess::LogTimes(const std::string& text) const {
  std::istringstream lines(readFile(log_));
  std::vector<std::time_t> times;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(text) == std::string::npos) continue;
    // Every line starts with the local date and time.
    std::tm local{};
    // Lets mktime find out whether daylight saving applied; 0 would shift summer times by an hour.
    local.tm_isdst = -1;
    if (strptime(line.c_str(), "%Y/%m/%d %H:%M:%S", &local)) times.push_back(std::mktime(&local));
  }
  return times;
}

std::string MakeTempFolder(const std::string& prefix) {
  std::string path = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
  // mkdtemp replaces the six X's in place, so path itself holds the name of the new folder.
  return mkdtemp(path.data()) ? path : std::string();
}

}  // namespace bench
