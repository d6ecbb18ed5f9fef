// sign-release: makes the update signing key and signs published client
// executables, on the release machine. The secret key lives in a file of its
// own outside the repository and the build; this program never prints it.
// What exactly is signed is described in client/update/signature.h.

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "client/update/signature.h"

namespace {

using Seed = std::array<unsigned char, 32>;

constexpr const char* kUsage =
    "usage:\n"
    "  sign-release keygen SECRET_KEY_FILE\n"
    "      makes a new key pair: the secret goes into the new file (mode 0600, never\n"
    "      overwritten), the public key is printed for KOLTA_UPDATE_PUBLIC_KEY\n"
    "  sign-release public-key SECRET_KEY_FILE\n"
    "      prints the public key that belongs to a secret key file\n"
    "  sign-release sign SECRET_KEY_FILE VERSION FILE\n"
    "      writes FILE.sig: a signature over FILE, published under its own name,\n"
    "      as VERSION (the text of version.txt)\n"
    "  sign-release verify PUBLIC_KEY VERSION FILE\n"
    "      checks FILE.sig as the client will\n";

// Returns the exit status 1, so that callers can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "sign-release: %s\n", message.c_str());
  return 1;
}

// Binary mode keeps the bytes exactly as stored, which signing depends on. An empty file counts as
// a successful read and leaves out empty.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return !in.bad();
}

// Writes a new file only; an existing one (an older key above all) stays.
bool writeNewFile(const std::string& path, const std::string& text, mode_t mode,
                  std::string& error) {
  // O_EXCL makes the existence check and the creation one step, so no other process can slip a
  // file in between them.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  // Success needs every byte accepted and flushed by fsync, so keygen does not print a public key
  // before its secret has been synced.
  const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
  // Saved because close may overwrite errno, and the earlier failure is the one to report.
  const int err = errno;
  if (::close(fd) != 0 || !ok) {
    error = "cannot write " + path + ": " + std::strerror(ok ? errno : err);
    return false;
  }
  return true;
}

// Turns the hex text that keygen wrote back into the 32 seed bytes. On failure error is set and
// the seed must not be used.
bool readSeed(const std::string& path, Seed& seed, std::string& error) {
  struct stat st {};
  // Any group or other permission bit triggers the warning: 0640 & 077 leaves 040, while 0600
  // leaves 0. It is only a warning, and reading goes on.
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
    std::fprintf(stderr, "sign-release: warning: %s can be read by others; chmod 600 it\n",
                 path.c_str());
  std::string text;
  if (!readFile(path, text)) {
    error = "cannot read " + path;
    return false;
  }
  // keygen ends the file with a newline, which would otherwise spoil the exact length check below.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  size_t written = 0;
  // Expects exactly 64 hex digits for 32 bytes. No characters are set to be ignored, so a
  // separator or other non-hex character makes the decoding fail.
  const bool ok = text.size() == 2 * seed.size() &&
                  sodium_hex2bin(seed.data(), seed.size(), text.data(), text.size(), nullptr,
                                 &written, nullptr) == 0 &&
                  written == seed.size();
  sodium_memzero(text.data(), text.size());
  if (!ok) error = path + " is not a secret key file made by sign-release keygen";
  return ok;
}

// Stores a random seed as hex and prints the public key derived from it. If the file cannot be
// written, nothing goes to stdout, so a public key never appears without its stored secret.
int keygen(const std::string& path) {
  Seed seed;
  randombytes_buf(seed.data(), seed.size());
  std::string text = update::Hex(seed.data(), seed.size()) + "\n";
  std::string error;
  const bool ok = writeNewFile(path, text, 0600, error);
  // The result is held in ok until both secrets are wiped, so the failure path clears them too.
  // The seed has to last until the public key is derived.
  sodium_memzero(text.data(), text.size());
  const update::PublicKey pk = update::PublicKeyOf(seed);
  sodium_memzero(seed.data(), seed.size());
  if (!ok) return fail(error);
  std::printf("%s\n", update::Hex(pk.data(), pk.size()).c_str());
  return 0;
}

int publicKey(const std::string& path) {
  Seed seed;
  std::string error;
  if (!readSeed(path, seed, error)) return fail(error);
  const update::PublicKey pk = update::PublicKeyOf(seed);
  sodium_memzero(seed.data(), seed.size());
  std::printf("%s\n", update::Hex(pk.data(), pk.size()).c_str());
  return 0;
}

// Signs the file's bytes together with the version and the bare file name, then writes the
// signature beside the file. The seed is wiped on the way out, whether reading the file or signing
// it fails or succeeds.
int sign(const std::string& keyPath, const std::string& version, const std::string& file) {
  Seed seed;
  std::string error, bytes;
  if (!readSeed(keyPath, seed, error)) return fail(error);
  if (!readFile(file, bytes)) {
    sodium_memzero(seed.data(), seed.size());
    return fail("cannot read " + file);
  }
  // Only the last path component is signed, so out/app.exe is signed as app.exe and the build
  // directory does not matter. verify derives the name the same way, so renaming the file changes
  // what is checked.
  const std::string name = std::filesystem::path(file).filename().string();
  auto sig = update::Sign(seed, version, name, bytes);
  sodium_memzero(seed.data(), seed.size());
  if (!sig) return fail(sig.error().message);
  // A signature from an earlier run is replaced: it belongs to other bytes.
  const std::string sigPath = file + ".sig";
  // A failed removal needs no handling here: if the old signature is still there, writeNewFile
  // refuses to replace it and reports the error.
  std::error_code ignored;
  std::filesystem::remove(sigPath, ignored);
  if (!writeNewFile(sigPath, *sig, 0644, error)) return fail(error);
  std::printf("signed %s as %s version %s: %s\n", file.c_str(), name.c_str(), version.c_str(),
              sigPath.c_str());
  return 0;
}

// Needs just the public key, so it can run without the secret file. The version must be the text
// given to sign, as it is part of what is checked.
int verify(const std::string& keyHex, const std::string& version, const std::string& file) {
  auto key = update::ParsePublicKey(keyHex);
  if (!key) return fail(key.error().message);
  std::string bytes, sig;
  if (!readFile(file, bytes)) return fail("cannot read " + file);
  if (!readFile(file + ".sig", sig)) return fail("cannot read " + file + ".sig");
  const std::string name = std::filesystem::path(file).filename().string();
  if (auto ok = update::Verify(*key, version, name, bytes, sig); !ok)
    return fail(ok.error().message);
  std::printf("good signature: %s version %s\n", name.c_str(), version.c_str());
  return 0;
}

}  // namespace

// Exit status is 0 for success or requested help, 1 for a failed command and 2 for wrong usage.
int main(int argc, char** argv) {
  // Must come before any other libsodium call. A return of 1 means it was already initialised, so
  // only negative values are errors.
  if (sodium_init() < 0) return fail("cannot initialise libsodium");
  const std::string cmd = argc > 1 ? argv[1] : "";
  // argc counts the program and the command too, so one operand makes 3 and three make 5. A known
  // command with the wrong count falls through to the usage text.
  if (cmd == "keygen" && argc == 3) return keygen(argv[2]);
  if (cmd == "public-key" && argc == 3) return publicKey(argv[2]);
  if (cmd == "sign" && argc == 5) return sign(argv[2], argv[3], argv[4]);
  if (cmd == "verify" && argc == 5) return verify(argv[2], argv[3], argv[4]);
  const bool help = cmd == "-h" || cmd == "--help" || cmd == "help";
  std::fputs(kUsage, help ? stdout : stderr);
  return help ? 0 : 2;
}
