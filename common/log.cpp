/*
 * Prefixes text with the local time and writes it to standard error as one line, under a lock
 * shared by all callers.
 */
#include "common/log.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace common {

void LogLine(std::string_view text) {
  static std::mutex mu;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &tm);
  std::string line = stamp;
  line.append(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  // Held for the write alone; formatting above touches only locals.
  std::lock_guard<std::mutex> lock(mu);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace common
