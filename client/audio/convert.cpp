/*
 * Resamples audio through an SDL stream and appends the result to the caller's PCM. Start sets up
 * the stream for a source format, PutBytes feeds it and drains what is ready, and Finish pushes
 * out the tail. The two frame counters run from Start, and Finish compares them to trim the output
 * to the right length.
 */
#include "client/audio/convert.h"

#include <algorithm>
#include <string>
#include <vector>

namespace audio {

Converter::~Converter() {
  if (stream_) SDL_FreeAudioStream(stream_);
}

common::Result<void> Converter::Start(int channels, int rate, platform::PCM& out,
                                      SDL_AudioFormat format) {
  // An unchanged format keeps the stream, its filter state and its counters, so calling Start
  // again between chunks does not break the sound.
  if (stream_ && channels == channels_ && rate == rate_ && format == format_) return {};
  if (stream_) {
    Finish(out);
    SDL_FreeAudioStream(stream_);
    stream_ = nullptr;
  }
  // The old stream is already gone here, so after a refused format PutBytes fails until a Start
  // succeeds.
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
    return common::Fail("unsupported format: " + std::to_string(channels) + " channels at " +
                        std::to_string(rate) + " Hz");
  stream_ =
      SDL_NewAudioStream(format, uint8_t(channels), rate, AUDIO_S16SYS, 2, platform::kSampleRate);
  if (!stream_) return common::Fail(std::string("resampler: ") + SDL_GetError());
  channels_ = channels;
  rate_ = rate;
  format_ = format;
  srcFrames_ = outFrames_ = 0;
  return {};
}

common::Result<void> Converter::PutBytes(const void* data, size_t bytes, platform::PCM& out) {
  if (!stream_) return common::Fail("resampler: no format");
  if (bytes == 0) return {};
  if (SDL_AudioStreamPut(stream_, data, int(bytes)) != 0)
    return common::Fail(std::string("resampler: ") + SDL_GetError());
  // A 16-bit stereo frame takes 2 * 16 / 8 = 4 bytes, so 4096 bytes count as 1024 frames.
  srcFrames_ += bytes / (size_t(channels_) * SDL_AUDIO_BITSIZE(format_) / 8);
  drain(out);
  return {};
}

void Converter::Finish(platform::PCM& out) {
  if (!stream_) return;
  // SDL's resampler keeps back the last few hundred input frames even when
  // flushed, so a tenth of a second of silence pushes them out, and the
  // output is then cut to the length the input has at 48 000 Hz.
  const size_t expected = size_t(
      (uint64_t(srcFrames_) * platform::kSampleRate + uint64_t(rate_) / 2) / uint64_t(rate_));
  // Unsigned 8-bit samples rest at 0x80, where zero bytes would be a loud step.
  std::vector<uint8_t> silence(
      size_t(rate_ / 10 + 1) * size_t(channels_) * SDL_AUDIO_BITSIZE(format_) / 8,
      format_ == AUDIO_U8 ? 0x80 : 0);
  SDL_AudioStreamPut(stream_, silence.data(), int(silence.size()));
  SDL_AudioStreamFlush(stream_);
  const size_t before = out.size();
  drain(out);
  // 11 025 frames at 22 050 Hz should give 24 000; if 28 800 came out, 4 800 frames or 9 600
  // samples are cut. The cut never goes below the size out had before this drain.
  const size_t extra = outFrames_ > expected ? outFrames_ - expected : 0;
  out.resize(std::max(before, out.size() - std::min(out.size(), extra * 2)));
  outFrames_ = expected;
}

void Converter::drain(platform::PCM& out) {
  const int avail = SDL_AudioStreamAvailable(stream_);
  // Only whole stereo frames leave the stream.
  const int bytes = avail - avail % 4;
  if (bytes <= 0) return;
  const size_t at = out.size();
  out.resize(at + size_t(bytes) / 2);
  const int got = SDL_AudioStreamGet(stream_, out.data() + at, bytes);
  // Shrinks out to what really arrived; an error, given as a negative count, adds nothing.
  out.resize(at + size_t(got > 0 ? got : 0) / 2);
  outFrames_ += size_t(got > 0 ? got : 0) / 4;
}

}  // namespace audio
