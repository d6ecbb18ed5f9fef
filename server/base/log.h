#pragma once
// Log lines on standard error with the date and time in front and the
// module prefix "server: ".

#include <string_view>

namespace server {

void Log(std::string_view line);

// Tests switch the log off to keep their output readable.
void SetLogQuiet(bool quiet);

}  // namespace server
