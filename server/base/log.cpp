/*
 * Stamps each line with the local time and prints it to standard error, unless quiet is set.
 */
#include "server/base/log.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace server {
namespace {
std::atomic<bool> quiet{false};
}

void SetLogQuiet(bool q) {
  quiet = q;
}

void Log(std::string_view line) {
  if (quiet) return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
  // The precision is needed because a string_view need not end in a null.
  std::fprintf(stderr, "%s server: %.*s\n", stamp, static_cast<int>(line.size()), line.data());
}

}  // namespace server
