#pragma once
// Test material made at test time: tones encoded as Ogg Vorbis (with the asset
// tool's encoder) or MP3 (with the lame encoder, when installed), and
// scratch folders.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace audio::testing {

// Interleaved float samples of a sine tone at the given rate and channel count.
std::vector<float> Tone(double freq, double seconds, int rate, int channels);

std::vector<uint8_t> MakeOgg(double seconds, int rate = 44100, int channels = 2, double freq = 440);
// Empty when no MP3 encoder is installed.
std::optional<std::vector<uint8_t>> MakeMp3(double seconds, int rate = 44100, int channels = 2,
                                            double freq = 440);
// The reason MP3 tests are skipped here.
inline constexpr const char* kNoMp3Encoder =
    "the lame encoder is not installed (scripts/install-deps.sh installs it)";

// Zero crossings per second of the left channel: a frequency estimate.
double LeftFrequency(const platform::PCM& pcm);

// A fresh, empty folder removed again at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace audio::testing
