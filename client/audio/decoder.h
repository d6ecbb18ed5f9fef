#pragma once
// Incremental decoding of Ogg Vorbis (libvorbisfile) and MP3 (libmpg123) from
// memory into the game's PCM format, a piece at a time, so that a long track
// can be decoded across many frames without stalling any of them.

#include <cstdint>
#include <memory>
#include <span>

#include "common/result.h"
#include "platform/audio.h"

namespace audio {

enum class Codec { OggVorbis, Mp3 };

class Decoder {
 public:
  // Open checks the stream's headers. `data` must stay valid as long as the
  // decoder lives; `owner`, if given, is held to guarantee that.
  static common::Result<std::unique_ptr<Decoder>> Open(Codec codec, std::span<const uint8_t> data,
                                                       std::shared_ptr<const void> owner = nullptr);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Read appends up to maxSamples samples (rounded down to whole stereo
  // frames) of 48 000 Hz stereo PCM to out. It returns how many it appended;
  // 0 means the end of the stream.
  common::Result<size_t> Read(platform::PCM& out, size_t maxSamples);
  // The number of output samples the stream is expected to give, from its
  // headers; 0 when unknown.
  size_t EstimatedSamples() const;

  struct Impl;

 private:
  explicit Decoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// DecodeAll reads a whole stream; used for short clips.
common::Result<platform::PCM> DecodeAll(Codec codec, std::span<const uint8_t> data);

}  // namespace audio
