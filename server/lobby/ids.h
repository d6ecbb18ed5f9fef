#pragma once
// Ids the server hands out, and the treatment of the installation id a
// client sends in Hello. That id is a secret of the installation: it is
// kept only as a hash, compared as a hash and never written out whole.

#include <string>
#include <string_view>

namespace server {

// A fresh opaque id: the prefix and 12 random hex digits.
std::string RandomId(char prefix);

// A one-way hash (SHA-256, hex) of an installation id.
std::string HashClientId(std::string_view clientId);

// Enough of a hash for a log line to tell installations apart.
std::string ShortHash(std::string_view hash);

}  // namespace server
