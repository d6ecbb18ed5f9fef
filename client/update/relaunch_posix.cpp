// The POSIX relaunch; Windows has its own in relaunch_windows.cpp.
#ifndef _WIN32

#include "client/update/relaunch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

extern char** environ;

namespace update {

common::Result<void> Relaunch(const std::filesystem::path& exe,
                              const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = exe.string();
  argv.push_back(program.data());
  std::vector<std::string> own(args);
  for (std::string& a : own) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string marker = "KOLTA_UPDATED=1";
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e)
    if (std::string_view(*e).rfind("KOLTA_UPDATED=", 0) != 0) env.push_back(*e);
  env.push_back(marker.data());
  env.push_back(nullptr);

  // exec discards this process's buffers, and with them console lines not yet
  // written.
  std::fflush(stdout);
  std::fflush(stderr);
  ::execve(program.c_str(), argv.data(), env.data());
  return common::Fail("cannot start " + program + ": " + std::strerror(errno));
}

}  // namespace update

#endif
