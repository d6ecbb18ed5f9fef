#pragma once
// The update check at start-up: asks the game server's HTTP side which client
// version is current and, when its build number is higher than this build's,
// downloads the executable for this platform, verifies its signature against the public key
// built into the client, puts it in place of the running executable and
// starts it. Everything is best effort: a failure leaves the running version
// in place and start-up goes on. Progress goes to standard output as lines
// starting "Kolta2D: ". Runs once on the main thread before the window opens.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/update/relaunch.h"
#include "client/update/replace.h"

namespace update {

// The words of this build's operating system and processor in published file
// names, spelled the way Go spells them ("linux", "windows", "darwin";
// "amd64", "arm64", "386"), and the file name itself:
// "kolta-client-linux-amd64", "kolta-client-windows-amd64.exe".
const char* BuildOS();
const char* BuildArch();
std::string ExecutableName();

// AnnouncedVersion is what the text of version.txt announces: the text with
// surrounding white space removed, when that is one plain printable word
// (see PlainWord). Anything else announces nothing: it could be no version,
// and it would end up on the console and in the signed message.
std::optional<std::string> AnnouncedVersion(std::string_view text);

// BuildNumber reads the release number at the front of a version text:
// "417-1a2b3c4" and "417" are build 417. Text that does not start with
// digits, digits followed by anything but '-', and numbers too large to hold
// have none.
std::optional<uint64_t> BuildNumber(std::string_view version);

enum class Outcome {
  NotChecked,  // switched off, or no HTTP base for the server URL
  NoUpdate,    // no version announced (or no answer), or the same one
  Refused,     // another version was announced but is not newer, or has no
               // build number; a line says why
  Failed,      // an update was announced and not installed; lines say why
  Installed,   // replaced; returns only when the new program did not start
};

struct Options {
  // The public key the downloads must be signed with, as 64 hex digits. A
  // client without one cannot verify anything and never replaces itself.
  std::string PublicKeyHex;
  // The command-line arguments after the program name, for the relaunch.
  std::vector<std::string> Args;
  // Each covers a whole request, body included. The short one serves
  // version.txt and the signature file.
  std::chrono::milliseconds VersionTimeout = std::chrono::seconds(4);
  std::chrono::milliseconds DownloadTimeout = std::chrono::seconds(300);
  // version.txt holds one short word; anything longer is not a version file.
  size_t MaxVersionBytes = 256;
  size_t MaxExecutableBytes = size_t(256) << 20;
  size_t MaxSignatureBytes = 1024;
  // The file to replace and the name it is published under; empty for the
  // running program and ExecutableName().
  std::filesystem::path Executable;
  std::string PublishedName;
  // Writes one console line (given without its line break); empty for
  // standard output.
  std::function<void(const std::string&)> Print;
  RenameFn Rename = PlainRename;
  std::function<common::Result<void>(const std::filesystem::path&, const std::vector<std::string>&)>
      Start = Relaunch;
};

// MaybeSelfUpdate returns unless an update was installed and its program
// started. `version` is this build's version text, whose build number is the
// one an announced version must exceed: a server that announces an older
// build, even one signed with the release key, cannot take players back to
// that build's faults. It is skipped for an empty or "dev" version and for
// one without a build number, when KOLTA_NO_UPDATE is set to anything, and in
// a program started by an update (KOLTA_UPDATED is "1"), so one start
// installs at most one update.
Outcome MaybeSelfUpdate(const std::string& serverURL, const std::string& version,
                        const Options& options = {});

// The update step of the client's start: for a build with updates switched
// on, MaybeSelfUpdate against the server the start chose, for the version it
// is given, with `options` (the release key and the program's arguments);
// for a build with them off, as the packaged client is, a step that does
// nothing, since its files belong to the package manager.
std::function<void(const std::string& url, const std::string& version)> StartStep(bool enabled,
                                                                                  Options options);

}  // namespace update
