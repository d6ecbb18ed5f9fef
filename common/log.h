#pragma once
// The standard log: one line on standard error with a date-and-time prefix
// ("2026/12/15 07:04:40 "). Modules start their text with their own prefix
// ("audio: ", "music: ", "sprites: ").

#include <string_view>

namespace common {

void LogLine(std::string_view text);

}  // namespace common
