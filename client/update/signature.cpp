/*
 * Makes and checks detached Ed25519 signatures over a short text that names a version, a file and
 * the SHA-512 of its bytes. Sign and Verify both build that text with SignedMessage, so any change
 * there breaks signatures already made. Hex input goes through trim and fromHex before libsodium
 * sees it, and words are checked with PlainWord before they enter the text. Failures come back as
 * a Result carrying a message.
 */
#include "client/update/signature.h"

#include <sodium.h>

namespace update {
namespace {

constexpr std::string_view kSpace = " \t\r\n\v\f";

// The result is a view into `s`, so it lives no longer than the caller's text. Input of nothing
// but white space takes the early return, because substr would throw when given npos as its start.
std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// Exactly `size` bytes from `hex`, which must hold nothing but their digits.
bool fromHex(std::string_view hex, unsigned char* out, size_t size) {
  // The length is checked first, so a 32-byte key needs exactly 64 digits. With no ignore set and
  // no end pointer, sodium_hex2bin then fails at the first character that is not a digit.
  if (hex.size() != 2 * size) return false;
  size_t written = 0;
  const int rc = sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &written, nullptr);
  return rc == 0 && written == size;
}

bool ready() {
  // sodium_init may be called any number of times; it fails only when the
  // library cannot work at all.
  return sodium_init() >= 0;
}

}  // namespace

std::string Hex(const unsigned char* data, size_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * size);
  for (size_t i = 0; i < size; ++i) {
    // The high half comes first: 0xaf becomes "a", then "f".
    s += digits[data[i] >> 4];
    s += digits[data[i] & 15];
  }
  return s;
}

common::Result<PublicKey> ParsePublicKey(std::string_view hex) {
  PublicKey key{};
  if (!fromHex(trim(hex), key.data(), key.size()))
    return common::Fail("update key is not 64 hex digits");
  return key;
}

bool PlainWord(std::string_view s) {
  if (s.empty() || s.size() > 128) return false;
  // Bytes from 0x80 up fail wherever they occur: as a signed char they are negative and below
  // 0x21, as an unsigned one they are above 0x7e.
  for (char c : s)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

std::string SignedMessage(std::string_view version, std::string_view name, std::string_view bytes) {
  unsigned char digest[crypto_hash_sha512_BYTES];
  // Only the digest enters the message, which therefore stays short however large the file is.
  // Nothing here checks the words; Verify and Sign do so before they call.
  crypto_hash_sha512(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::string m = "kolta2d-client-update-v1\n";
  m.append("version ").append(version).append("\n");
  m.append("file ").append(name).append("\n");
  m.append("sha512 ").append(Hex(digest, sizeof digest)).append("\n");
  return m;
}

common::Result<void> Verify(const PublicKey& key, std::string_view version, std::string_view name,
                            std::string_view bytes, std::string_view signatureHex) {
  if (!ready()) return common::Fail("cannot initialise libsodium");
  // A version such as "v2\nfile x" would add a line of its own to the message, so this must come
  // before SignedMessage.
  if (!PlainWord(version) || !PlainWord(name))
    return common::Fail("version or file name is not a plain word");
  unsigned char sig[crypto_sign_BYTES];
  if (!fromHex(trim(signatureHex), sig, sizeof sig))
    return common::Fail("signature file is not 128 hex digits");
  const std::string m = SignedMessage(version, name, bytes);
  if (crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(m.data()), m.size(),
                                  key.data()) != 0)
    return common::Fail("signature does not match " + std::string(name) + " version " +
                        std::string(version));
  return {};
}

PublicKey PublicKeyOf(const std::array<unsigned char, 32>& seed) {
  PublicKey pk{};
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  if (ready()) crypto_sign_seed_keypair(pk.data(), sk, seed.data());
  sodium_memzero(sk, sizeof sk);
  return pk;
}

common::Result<std::string> Sign(const std::array<unsigned char, 32>& seed,
                                 std::string_view version, std::string_view name,
                                 std::string_view bytes) {
  if (!ready()) return common::Fail("cannot initialise libsodium");
  if (!PlainWord(version) || !PlainWord(name))
    return common::Fail("version and file name must be printable words without spaces");
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(pk, sk, seed.data());
  const std::string m = SignedMessage(version, name, bytes);
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(m.data()), m.size(),
                       sk);
  // Wiped only after the signature is made, since crypto_sign_detached reads it. sodium_memzero is
  // used because an optimiser may drop a plain memset of a dying buffer.
  sodium_memzero(sk, sizeof sk);
  return Hex(sig, sizeof sig) + "\n";
}

}  // namespace update
