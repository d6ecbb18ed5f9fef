/*
 * Compares the build number a server announces with this build's own and takes a higher one
 * through download, signature check, replacement and relaunch. MaybeSelfUpdate runs these steps in
 * a fixed order and returns at the first that fails, so the new bytes reach ReplaceExecutable
 * after their signature has matched. The name made from BuildOS and BuildArch serves both as the
 * download's address and as part of what is verified. Limits, console output, renaming and
 * relaunch come from Options, which lets tests replace them.
 */
#include "client/update/self_update.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "client/update/http_get.h"
#include "client/update/signature.h"
#include "common/log.h"

namespace update {

// Chosen when compiling, so it names the system the client was built for. An unlisted system stops
// the build instead of asking servers for a wrong file.
const char* BuildOS() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(__FreeBSD__)
  return "freebsd";
#elif defined(__linux__)
  return "linux";
#else
#error "no published name for this operating system"
#endif
}

// Describes the build, not the machine: a 32-bit x86 client on a 64-bit processor still asks for
// "386". Each pair of macros covers GCC or Clang and then MSVC.
const char* BuildArch() {
#if defined(__x86_64__) || defined(_M_X64)
  return "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "arm64";
#elif defined(__i386__) || defined(_M_IX86)
  return "386";
#elif defined(__arm__) || defined(_M_ARM)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
#error "no published name for this processor"
#endif
}

std::string ExecutableName() {
  std::string name = std::string("kolta-client-") + BuildOS() + "-" + BuildArch();
#ifdef _WIN32
  name += ".exe";
#endif
  return name;
}

std::optional<std::string> AnnouncedVersion(std::string_view text) {
  constexpr std::string_view space = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return std::nullopt;
  // At least one character is not space here, so the backward search finds something. For "
  // 42-x\r\n" first is 1 and last is 4, which keeps 4 characters.
  text = text.substr(first, text.find_last_not_of(space) - first + 1);
  if (!PlainWord(text)) return std::nullopt;
  return std::string(text);
}

std::optional<uint64_t> BuildNumber(std::string_view version) {
  // Without a dash find gives npos and the whole text is taken; a leading dash leaves nothing,
  // hence no number.
  const std::string_view digits = version.substr(0, version.find('-'));
  if (digits.empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t d = uint64_t(c - '0');
    // Tested before multiplying, since unsigned overflow would wrap silently to a small number. At
    // n = 1844674407370955161 a next digit 5 still fits, while 6 lowers the bound to
    // 1844674407370955160 and is refused.
    if (n > (UINT64_MAX - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  return n;
}

Outcome MaybeSelfUpdate(const std::string& serverURL, const std::string& version,
                        const Options& options) {
  auto print = [&](const std::string& line) {
    if (options.Print) return options.Print(line);
    std::fputs((line + "\n").c_str(), stdout);
    // Shows the line before a long download or the relaunch begins.
    std::fflush(stdout);
  };
  auto failed = [&](const std::string& why) {
    print("Kolta2D: Update fehlgeschlagen: " + why);
    return Outcome::Failed;
  };

  // A failure to find the executable is kept and reported further down, once there is an update to
  // install.
  common::Result<std::filesystem::path> exe =
      options.Executable.empty() ? ExecutablePath()
                                 : common::Result<std::filesystem::path>(options.Executable);
  // Tidied on every start, the one after an update above all; a client
  // whose updates are switched off may still have run one earlier.
  if (exe) RemoveLeftovers(*exe);

  if (version.empty() || version == "dev") return Outcome::NotChecked;
  // The build sets a number on every version but "dev"; without one there
  // is nothing an announced version could be newer than.
  const std::optional<uint64_t> own = BuildNumber(version);
  if (!own) return Outcome::NotChecked;
  // Set but empty counts as not set.
  if (const char* off = std::getenv("KOLTA_NO_UPDATE"); off && *off) return Outcome::NotChecked;
  if (const char* updated = std::getenv("KOLTA_UPDATED"); updated && std::string(updated) == "1")
    return Outcome::NotChecked;
  const std::string base = HttpBase(serverURL);
  if (base.empty()) return Outcome::NotChecked;

  // The check itself is silent: a server that publishes nothing, answers
  // slowly or sends something that is no version is simply no update.
  auto text =
      FetchString(base + "downloads/version.txt", options.VersionTimeout, options.MaxVersionBytes);
  if (!text) return Outcome::NoUpdate;
  const std::optional<std::string> latest = AnnouncedVersion(*text);
  // Compares the whole text, so "41-b" announced to "41-a" passes here and is refused below for
  // its equal number.
  if (!latest || *latest == version) return Outcome::NoUpdate;
  // Only a higher number is installed. A lower one may be a correctly signed
  // old release that a server, by mistake or on purpose, announces again.
  const std::optional<uint64_t> announced = BuildNumber(*latest);
  if (!announced || *announced <= *own) {
    print("Kolta2D: Update " + *latest + " nicht installiert: " +
          (announced ? "nicht neuer als diese Version " + version
                     : std::string("ohne Versionsnummer")));
    return Outcome::Refused;
  }

  print("Kolta2D: Update " + version + " -> " + *latest + ", lade herunter ...");
  // Without a key nothing could be verified, so nothing is downloaded.
  if (options.PublicKeyHex.empty())
    return failed("this build has no update key and cannot verify downloads");
  auto key = ParsePublicKey(options.PublicKeyHex);
  if (!key) return failed(key.error().message);
  if (!exe) return failed(exe.error().message);

  const std::string name = options.PublishedName.empty() ? ExecutableName() : options.PublishedName;
  auto download =
      Get(base + "downloads/" + name, options.DownloadTimeout, options.MaxExecutableBytes);
  if (!download) {
    print("Kolta2D: Update-Download fehlgeschlagen: " + download.error().message);
    return Outcome::Failed;
  }
  // Get hands back any HTTP status as a success, so an error page has to be stopped here.
  if (download->Status != 200) {
    print("Kolta2D: Update-Download Status " + download->StatusText);
    return Outcome::Failed;
  }
  auto signature = FetchString(base + "downloads/" + name + ".sig", options.VersionTimeout,
                               options.MaxSignatureBytes);
  if (!signature) return failed("cannot fetch " + name + ".sig: " + signature.error().message);
  // The version and name are part of the signed message, so an old signed file cannot be passed
  // off under a higher number or for another platform.
  if (auto ok = Verify(*key, *latest, name, download->Body, *signature); !ok)
    return failed(ok.error().message);

  if (auto f = ReplaceExecutable(*exe, download->Body, options.Rename)) {
    print("Kolta2D: Update fehlgeschlagen: " + f->Error);
    if (!f->RollbackError.empty()) print("Kolta2D: Rollback fehlgeschlagen: " + f->RollbackError);
    return Outcome::Failed;
  }
  print("Kolta2D: Update installiert, starte neu ...");
  // The new file is already in place, so a failed relaunch is logged and still counts as
  // installed.
  if (auto started = options.Start(*exe, options.Args); !started)
    common::LogLine("update: " + started.error().message +
                    "; the new version runs from the next start");
  return Outcome::Installed;
}

std::function<void(const std::string& url, const std::string& version)> StartStep(bool enabled,
                                                                                  Options options) {
  if (!enabled) return [](const std::string&, const std::string&) {};
  // The step owns its options, and it drops the outcome because start-up goes on either way.
  return [options = std::move(options)](const std::string& url, const std::string& version) {
    MaybeSelfUpdate(url, version, options);
  };
}

}  // namespace update
