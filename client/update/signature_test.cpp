/*
 * Pins the signed text byte for byte and checks that a signature holds only for the exact key,
 * version, name and bytes it was made with. Keys are made afresh from random seeds, and Sign and
 * PublicKeyOf supply the matching pair that Verify is tried against. The hex parser and the word
 * check are also tried at the edges of their length limits.
 */
#include "client/update/signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace update {
namespace {

using namespace std::string_literals;

// sodium_init comes before the first random bytes are drawn, as libsodium requires.
std::array<unsigned char, 32> newSeed() {
  EXPECT_GE(sodium_init(), 0);
  std::array<unsigned char, 32> seed;
  randombytes_buf(seed.data(), seed.size());
  return seed;
}

// The message is what release tools of every later version must produce for
// today's clients, so its exact text is pinned (the hash is SHA-512 of "abc").
TEST(SignedMessage, IsTheDocumentedText) {
  EXPECT_EQ(SignedMessage("a1b2c3d", "kolta-client-linux-amd64", "abc"),
            "kolta2d-client-update-v1\n"
            "version a1b2c3d\n"
            "file kolta-client-linux-amd64\n"
            "sha512 ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
            "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f\n");
}

TEST(Verify, AcceptsOnlyTheSignedVersionNameAndBytes) {
  const auto seed = newSeed(), otherSeed = newSeed();
  const PublicKey key = PublicKeyOf(seed);
  const std::string name = "kolta-client-linux-amd64";
  // The `s` suffix keeps the text after the zero byte, which a plain C string would lose. "\x7f"
  // stands apart because the E of ELF is a hex digit and would be read as part of the escape.
  const std::string bytes =
      "\x7f"
      "ELF new build\0with a zero byte"s +
      std::string(5000, 'x');
  const std::string sig = *Sign(seed, "v2", name, bytes);
  ASSERT_EQ(sig.size(), 129u);
  // The untouched signature must pass first, or the refusals below would prove nothing.
  ASSERT_TRUE(Verify(key, "v2", name, bytes, sig));

  std::string flipped = bytes;
  // Offset 100 lies in the run of 'x' after the 31-byte head, so one 'x' becomes 'y' and the
  // length stays the same.
  flipped[100] ^= 1;
  struct Case {
    const char* what;
    PublicKey key;
    std::string version, name, bytes, sig;
    const char* error;
  };
  // The expected text shows which check refused. A wrong key, version, name or content gets as far
  // as the signature comparison, while malformed hex and the line break are stopped earlier.
  const Case cases[] = {
      {"other version", key, "v3", name, bytes, sig, "signature does not match"},
      {"other platform", key, "v2", "kolta-client-linux-arm64", bytes, sig,
       "signature does not match"},
      {"truncated file", key, "v2", name, bytes.substr(0, bytes.size() - 1), sig,
       "signature does not match"},
      {"one bit changed", key, "v2", name, flipped, sig, "signature does not match"},
      {"other key", PublicKeyOf(otherSeed), "v2", name, bytes, sig, "signature does not match"},
      {"signed by another key", key, "v2", name, bytes, *Sign(otherSeed, "v2", name, bytes),
       "signature does not match"},
      {"cut signature", key, "v2", name, bytes, sig.substr(0, 100), "signature file is not"},
      {"empty signature", key, "v2", name, bytes, "", "signature file is not"},
      {"not hex", key, "v2", name, bytes, std::string(128, 'z'), "signature file is not"},
      {"version with a line break", key, "v2\nfile x", name, bytes, sig, "version or file name"},
  };
  for (const Case& c : cases) {
    auto r = Verify(c.key, c.version, c.name, c.bytes, c.sig);
    // An assertion rather than an expectation, because the next line reads the error, which exists
    // only on failure.
    ASSERT_FALSE(r) << c.what;
    EXPECT_NE(r.error().message.find(c.error), std::string::npos)
        << c.what << ": " << r.error().message;
  }
}

TEST(ParsePublicKey, SixtyFourHexDigits) {
  const auto seed = newSeed();
  const PublicKey key = PublicKeyOf(seed);
  const std::string hex = Hex(key.data(), key.size());
  auto parsed = ParsePublicKey(hex + "\n");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, key);
  // In turn: empty, 63 digits, 66 digits, and the right length with one character that is no hex
  // digit.
  for (const std::string& bad : {std::string(), hex.substr(1), hex + "00", "g" + hex.substr(1)})
    EXPECT_FALSE(ParsePublicKey(bad)) << bad;
}

TEST(PlainWord, PrintableAsciiWithoutSpaces) {
  EXPECT_TRUE(PlainWord("a1b2c3d"));
  EXPECT_TRUE(PlainWord("1.4.0-rc1+linux"));
  EXPECT_TRUE(PlainWord(std::string(128, 'v')));
  // The explicit length 2 keeps the zero byte in "v\0". The last entry is one character over the
  // limit accepted above.
  for (const std::string& bad :
       {std::string(), std::string("v 2"), std::string("v2\n"), std::string("\x1b[2J"),
        std::string("gr\xc3\xbcn"), std::string("v\0", 2), std::string(129, 'v')})
    EXPECT_FALSE(PlainWord(bad)) << bad;
}

}  // namespace
}  // namespace update
