// The Windows relaunch; other systems use relaunch_posix.cpp. Windows cannot
// replace a running process image, so a new process is started and this one
// ends.
#ifdef _WIN32

#include "client/update/relaunch.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace update {
namespace {

// The arguments exactly as this process got them, without the program name:
// passing the original text on avoids quoting them a second time.
const wchar_t* argumentsAfterProgram(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

common::Result<void> Relaunch(const std::filesystem::path& exe, const std::vector<std::string>&) {
  std::wstring command = L"\"" + exe.wstring() + L"\"";
  const wchar_t* rest = argumentsAfterProgram(GetCommandLineW());
  if (*rest) command += L" " + std::wstring(rest);

  // The child inherits this process's environment, this variable included.
  if (!SetEnvironmentVariableW(L"KOLTA_UPDATED", L"1"))
    return common::Fail("cannot set KOLTA_UPDATED: error " + std::to_string(GetLastError()));

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  std::fflush(stdout);
  std::fflush(stderr);
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                      &pi)) {
    const DWORD err = GetLastError();
    SetEnvironmentVariableW(L"KOLTA_UPDATED", nullptr);
    return common::Fail("cannot start " + exe.string() + ": error " + std::to_string(err));
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::exit(0);
}

}  // namespace update

#endif
