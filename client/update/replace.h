#pragma once
// Swapping the running executable for a verified new one. The new bytes are
// written to a file next to the old one, the old file is moved aside, the new
// one moved into its place, and the old one moved back if that fails; so the
// executable's path holds either the old file or the whole new one, never a
// partial write. The moved-aside file stays until the next start, because on
// Windows the program that is still running cannot delete its own file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "common/result.h"

namespace update {

// ExecutablePath is the file of the running program, links resolved.
common::Result<std::filesystem::path> ExecutablePath();

// The files next to the executable that a replacement uses: the new file while
// it is written, and the old one once it is moved aside.
std::filesystem::path NewFileOf(const std::filesystem::path& exe);
std::filesystem::path AsideFileOf(const std::filesystem::path& exe);

struct ReplaceFailure {
  std::string Error;
  // Set when the old file could not be moved back either.
  std::string RollbackError;
};

// Rename moves a file; tests swap it to make a particular move fail.
using RenameFn = std::function<std::error_code(const std::filesystem::path& from,
                                               const std::filesystem::path& to)>;
std::error_code PlainRename(const std::filesystem::path& from, const std::filesystem::path& to);

// ReplaceExecutable puts `bytes` at `exe`, executable by whoever could run
// the old file. Nothing on success.
std::optional<ReplaceFailure> ReplaceExecutable(const std::filesystem::path& exe,
                                                std::string_view bytes,
                                                const RenameFn& rename = PlainRename);

// RemoveLeftovers deletes what an earlier replacement left beside `exe`:
// the file moved aside and a new file whose writing was interrupted.
void RemoveLeftovers(const std::filesystem::path& exe);

}  // namespace update
