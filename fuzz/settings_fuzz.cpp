// Arbitrary bytes as the settings file. Whatever the loader makes of them
// must survive being written and read again unchanged: the game writes the
// record back on every change, and a field that did not survive would be lost
// at the next start.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "client/settings/local_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const settings::LocalConfig first =
      settings::DecodeLocalConfig(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text = settings::EncodeLocalConfig(first);
  if (!(settings::DecodeLocalConfig(text) == first)) {
    std::fprintf(stderr, "settings changed in a round trip: %s\n", text.c_str());
    std::abort();
  }
  return 0;
}
