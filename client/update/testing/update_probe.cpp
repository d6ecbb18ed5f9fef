// A stand-in for kolta-client in the update tests. It runs the update check
// exactly as the client's start-up does, but takes the server, its version
// and the public key from its command line, so a test can sign with a key
// made on the spot without the shipped client accepting any other key. After
// the check it reports which file it runs from and how it was started.
//
//   update_probe SERVER_URL VERSION PUBLIC_KEY_HEX [ARG...]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/update/self_update.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: update_probe SERVER_URL VERSION PUBLIC_KEY_HEX [ARG...]\n", stderr);
    return 2;
  }
  update::Options options;
  options.PublicKeyHex = argv[3];
  options.Args.assign(argv + 1, argv + argc);
  update::MaybeSelfUpdate(argv[1], argv[2], options);

  std::error_code ec;
  auto exe = update::ExecutablePath();
  const auto size = exe ? std::filesystem::file_size(*exe, ec) : 0;
  const char* updated = std::getenv("KOLTA_UPDATED");
  std::string extra;
  for (int i = 4; i < argc; ++i) extra += std::string(i > 4 ? "|" : "") + argv[i];
  std::printf("probe: %ju bytes, KOLTA_UPDATED=%s, args=%s\n", uintmax_t(size),
              updated ? updated : "", extra.c_str());
  return 0;
}
