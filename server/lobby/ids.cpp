/*
 * Makes random ids for new games and seats, and turns a client's installation id into a hex hash,
 * of which a short piece serves for logs.
 */
#include "server/lobby/ids.h"

#include <openssl/evp.h>

#include <cstdio>
#include <random>

namespace server {

std::string RandomId(char prefix) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  uint64_t v = rng();
  char buf[16];
  // The mask keeps the low 48 bits, exactly 12 hex digits, which fit the buffer with their
  // terminator.
  std::snprintf(buf, sizeof buf, "%012llx", static_cast<unsigned long long>(v & 0xffffffffffffull));
  return std::string(1, prefix) + buf;
}

std::string HashClientId(std::string_view clientId) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A fixed prefix keeps these hashes apart from any other use of the same id.
  std::string input = "kolta-installation:";
  input.append(clientId);
  EVP_Digest(input.data(), input.size(), digest, &size, EVP_sha256(), nullptr);
  std::string hex;
  hex.reserve(size * 2);
  static const char digits[] = "0123456789abcdef";
  for (unsigned int i = 0; i < size; ++i) {
    // High half first: the byte 0x3f becomes "3f", and SHA-256's 32 bytes become 64 characters.
    hex.push_back(digits[digest[i] >> 4]);
    hex.push_back(digits[digest[i] & 15]);
  }
  return hex;
}

std::string ShortHash(std::string_view hash) {
  return std::string(hash.substr(0, 8));
}

}  // namespace server
