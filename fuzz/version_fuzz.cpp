// Arbitrary bytes as the body of version.txt, and as the executable and its
// signature file that the announced version would bring. A version that is
// accepted must be one word that cannot break the console line or add lines
// to the signed message, and no signature made of fuzz input may verify: the
// key below belongs to a seed that nothing here signs with.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "client/update/self_update.h"
#include "client/update/signature.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto version = update::AnnouncedVersion(text);
  if (!version) return 0;
  if (version->empty() || text.find(*version) == std::string_view::npos)
    fail("the version is not a part of the text");
  for (char c : *version)
    if (c <= ' ' || c > '~') fail("the version holds a space or a control character");

  const std::string message = update::SignedMessage(*version, "kolta-client-linux-amd64", text);
  size_t lines = 0;
  for (char c : message) lines += c == '\n';
  if (lines != 4) fail("the version changed the shape of the signed message");

  static const update::PublicKey key = update::PublicKeyOf({1, 2, 3});
  if (update::Verify(key, *version, "kolta-client-linux-amd64", text, text))
    fail("a signature made of fuzz input verified");
  return 0;
}
