// Arbitrary bytes as a music file from the player's music folder: the first
// byte chooses the decoder (Ogg Vorbis or MP3), the rest is the file. Decoding
// may fail, but never crash, and what it gives is whole stereo frames.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "client/audio/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const audio::Codec codec = data[0] % 2 == 0 ? audio::Codec::OggVorbis : audio::Codec::Mp3;
  const std::span<const uint8_t> file(data + 1, size - 1);
  auto dec = audio::Decoder::Open(codec, file);
  if (!dec) return 0;
  platform::PCM pcm;
  // A bounded number of pieces, as the game decodes a little per update.
  for (int i = 0; i < 64; ++i) {
    auto n = (*dec)->Read(pcm, 4096);
    if (!n || *n == 0) break;
    if (*n % 2 != 0) {
      std::fprintf(stderr, "decoder returned half a stereo frame: %zu samples\n", *n);
      std::abort();
    }
  }
  return 0;
}
