#pragma once
// Starting the freshly installed executable in place of the running one. The
// new process gets the same arguments, the same standard streams and the
// environment plus KOLTA_UPDATED=1, which keeps it from checking for an update
// again. On POSIX systems the process image is replaced (exec), so whoever
// waits for the program keeps waiting for the same process id; on Windows a
// new process is started and this one ends with status 0.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace update {

// Relaunch does not return when the new program starts; it returns the error
// when it cannot be started.
common::Result<void> Relaunch(const std::filesystem::path& exe,
                              const std::vector<std::string>& args);

}  // namespace update
