#pragma once
// Ed25519 signatures over a published client executable. A signature covers
// the announced version, the published file name and the file's bytes, so a
// signed build can be served neither under another version nor as the build
// of another platform. The signed message is this text, each line ending in
// a single "\n":
//
//   kolta2d-client-update-v1
//   version <version as announced in version.txt>
//   file <published file name, such as kolta-client-linux-amd64>
//   sha512 <SHA-512 of the file's bytes, 128 lower-case hex digits>
//
// The signature is published beside the file as the same name plus ".sig":
// the 64 signature bytes as 128 hex digits (white space around them is
// ignored). Verification needs only the public key; signing happens on the
// release machine with tools/sign-release.

#include <array>
#include <string>
#include <string_view>

#include "common/result.h"

namespace update {

using PublicKey = std::array<unsigned char, 32>;

// ParsePublicKey reads a public key written as 64 hex digits.
common::Result<PublicKey> ParsePublicKey(std::string_view hex);

// SignedMessage is the text above for one file. Version and name must be
// plain printable words (PlainWord), or the message could be made to say
// something else.
std::string SignedMessage(std::string_view version, std::string_view name, std::string_view bytes);

// PlainWord: 1 to 128 printable ASCII characters, no spaces.
bool PlainWord(std::string_view s);

// Verify checks `signatureHex` (the contents of the .sig file) over the
// executable `bytes` published as `name` for `version`.
common::Result<void> Verify(const PublicKey& key, std::string_view version, std::string_view name,
                            std::string_view bytes, std::string_view signatureHex);

// Sign makes the .sig contents (128 hex digits and a line break) with a
// 32-byte secret seed. For the release tool and tests; the client never
// holds a secret key.
common::Result<std::string> Sign(const std::array<unsigned char, 32>& seed,
                                 std::string_view version, std::string_view name,
                                 std::string_view bytes);

// PublicKeyOf derives the public key of a secret seed.
PublicKey PublicKeyOf(const std::array<unsigned char, 32>& seed);

// Hex writes bytes as lower-case hex digits.
std::string Hex(const unsigned char* data, size_t size);

}  // namespace update
