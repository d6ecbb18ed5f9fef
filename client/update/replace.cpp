#include "client/update/replace.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#elif defined(__APPLE__)
#include <fcntl.h>
#include <mach-o/dyld.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace update {
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32

common::Result<void> writeNew(const fs::path& to, std::string_view bytes, const fs::path&) {
  // "x" refuses a file that is already there, so nothing else's content is
  // overwritten through a name planted in the folder.
  FILE* f = _wfopen(to.c_str(), L"wbx");
  if (!f) return common::Fail("cannot create " + to.string() + ": " + std::strerror(errno));
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int err = errno;
  if (std::fclose(f) != 0 || !ok)
    return common::Fail("cannot write " + to.string() + ": " + std::strerror(ok ? errno : err));
  return {};
}

void syncFolder(const fs::path&) {}

#else

// The new file gets the old file's permissions, and at least the owner's
// read, write and execute, so the replacement runs for whoever ran the old
// one.
mode_t modeFor(const fs::path& old) {
  struct stat st {};
  const mode_t base = ::stat(old.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0755;
  return base | S_IRWXU;
}

common::Result<void> writeNew(const fs::path& to, std::string_view bytes, const fs::path& old) {
  // O_EXCL refuses a file that is already there, so nothing else's content is
  // overwritten through a name planted in the folder. Only the owner may touch
  // the file until it is complete.
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
  if (fd < 0) return common::Fail("cannot create " + to.string() + ": " + std::strerror(errno));
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      return common::Fail("cannot write " + to.string() + ": " + std::strerror(err));
    }
    p += n;
    left -= size_t(n);
  }
  // The file must be on disk before a rename makes it the executable, or a
  // crash could leave an empty program behind.
  if (::fsync(fd) != 0 || ::fchmod(fd, modeFor(old)) != 0) {
    const int err = errno;
    ::close(fd);
    return common::Fail("cannot write " + to.string() + ": " + std::strerror(err));
  }
  if (::close(fd) != 0)
    return common::Fail("cannot write " + to.string() + ": " + std::strerror(errno));
  return {};
}

// Makes the renames themselves durable. Best effort: a folder that cannot be
// synced still holds a complete file under each name.
void syncFolder(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

#endif

}  // namespace

common::Result<fs::path> ExecutablePath() {
#ifdef _WIN32
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) return common::Fail("cannot find the running executable");
    if (n < buf.size()) return fs::path(std::wstring(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
#elif defined(__APPLE__)
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::vector<char> buf(size + 1);
  if (_NSGetExecutablePath(buf.data(), &size) != 0)
    return common::Fail("cannot find the running executable");
  std::error_code ec;
  fs::path p = fs::canonical(buf.data(), ec);
  if (ec) return common::Fail("cannot find the running executable: " + ec.message());
  return p;
#else
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return common::Fail("cannot find the running executable: " + ec.message());
  return p;
#endif
}

fs::path NewFileOf(const fs::path& exe) {
  fs::path p = exe;
  p += ".new";
  return p;
}

fs::path AsideFileOf(const fs::path& exe) {
  fs::path p = exe;
  p += ".old";
  return p;
}

std::error_code PlainRename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec;
}

std::optional<ReplaceFailure> ReplaceExecutable(const fs::path& exe, std::string_view bytes,
                                                const RenameFn& rename) {
  const fs::path fresh = NewFileOf(exe), aside = AsideFileOf(exe);
  std::error_code ignored;
  fs::remove(fresh, ignored);  // an interrupted earlier attempt
  if (auto w = writeNew(fresh, bytes, exe); !w) {
    fs::remove(fresh, ignored);
    return ReplaceFailure{w.error().message, ""};
  }
  if (std::error_code ec = rename(exe, aside)) {
    fs::remove(fresh, ignored);
    return ReplaceFailure{"cannot move " + exe.string() + " aside: " + ec.message(), ""};
  }
  if (std::error_code ec = rename(fresh, exe)) {
    ReplaceFailure f{"cannot move the new file to " + exe.string() + ": " + ec.message(), ""};
    if (std::error_code back = rename(aside, exe)) {
      // Both files stay, so that whoever repairs this by hand has them.
      f.RollbackError =
          "cannot move " + aside.string() + " back to " + exe.string() + ": " + back.message();
    } else {
      fs::remove(fresh, ignored);
    }
    syncFolder(exe.parent_path());
    return f;
  }
  syncFolder(exe.parent_path());
  return std::nullopt;
}

void RemoveLeftovers(const fs::path& exe) {
  // Failing here is harmless: on Windows the previous program may still be
  // ending, and the next start tries again.
  std::error_code ignored;
  fs::remove(AsideFileOf(exe), ignored);
  fs::remove(NewFileOf(exe), ignored);
}

}  // namespace update
