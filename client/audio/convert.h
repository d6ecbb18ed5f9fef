#pragma once
// Conversion of decoded audio in any rate and channel count to the game's one
// format: 48 000 Hz, interleaved stereo, signed 16-bit.

#include <SDL.h>

#include <cstdint>
#include <span>

#include "common/result.h"
#include "platform/audio.h"

namespace audio {

// Converter resamples a stream of frames through SDL's audio stream, which
// keeps its filter state across calls, so feeding a track in chunks gives the
// same result as feeding it at once. The output has exactly the length of the
// input at the new rate.
class Converter {
 public:
  Converter() = default;
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Start (re)configures for a source format (16-bit unless given); what the
  // previous format still held is appended to out first.
  common::Result<void> Start(int channels, int rate, platform::PCM& out,
                             SDL_AudioFormat format = AUDIO_S16SYS);
  // Put converts interleaved source samples and appends what is ready to out.
  common::Result<void> Put(std::span<const int16_t> samples, platform::PCM& out) {
    return PutBytes(samples.data(), samples.size_bytes(), out);
  }
  common::Result<void> PutBytes(const void* data, size_t bytes, platform::PCM& out);
  // Finish flushes the tail of the stream into out.
  void Finish(platform::PCM& out);
  bool Started() const { return stream_ != nullptr; }

 private:
  void drain(platform::PCM& out);
  SDL_AudioStream* stream_ = nullptr;
  size_t srcFrames_ = 0;  // put since Start
  size_t outFrames_ = 0;  // handed out since Start
  int channels_ = 0, rate_ = 0;
  SDL_AudioFormat format_ = 0;
};

}  // namespace audio
