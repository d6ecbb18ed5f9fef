/*
 * Produces audio test input from scratch: a half-scale sine is encoded in memory as Ogg Vorbis, or
 * written as a WAV file and run through the lame command for MP3. LeftFrequency goes the other way
 * and estimates the pitch of PCM. The MP3 path keeps its files in a ScratchDir, which removes them
 * when it goes out of scope.
 */
#include "client/audio/test_tracks.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tools/assetgen/sounds/sound_files.h"

namespace audio::testing {

namespace fs = std::filesystem;

std::vector<float> Tone(double freq, double seconds, int rate, int channels) {
  const size_t frames = size_t(seconds * rate);
  std::vector<float> out(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i) {
    const float v = float(0.5 * std::sin(2 * 3.14159265358979 * freq * double(i) / rate));
    for (int c = 0; c < channels; ++c) out[i * size_t(channels) + size_t(c)] = v;
  }
  return out;
}

std::vector<uint8_t> MakeOgg(double seconds, int rate, int channels, double freq) {
  auto ogg = assetgen::EncodeOggVorbis(Tone(freq, seconds, rate, channels), channels, rate, 0.3f);
  // A failed encode comes back as an empty vector, not as an error.
  return ogg ? std::move(*ogg) : std::vector<uint8_t>{};
}

std::optional<std::vector<uint8_t>> MakeMp3(double seconds, int rate, int channels, double freq) {
  if (std::system("command -v lame >/dev/null 2>&1") != 0) return std::nullopt;
  ScratchDir dir;
  dir.Write("in.wav", assetgen::EncodeWav(Tone(freq, seconds, rate, channels), channels, rate));
  const std::string cmd = "lame --quiet -b 128 '" + (dir.Path() / "in.wav").string() + "' '" +
                          (dir.Path() / "out.mp3").string() + "'";
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  std::ifstream in(dir.Path() / "out.mp3", std::ios::binary);
  // The bytes are in the result before dir is destroyed and its files with it.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double LeftFrequency(const platform::PCM& pcm) {
  size_t crossings = 0;
  for (size_t i = 2; i < pcm.size(); i += 2)
    if ((pcm[i - 2] < 0) != (pcm[i] < 0)) ++crossings;
  const double seconds = double(pcm.size() / 2) / platform::kSampleRate;
  // A sine changes sign twice per period, so the count is halved: 880 crossings in one second give
  // 440 Hz. Empty PCM gives 0 instead of a division by zero.
  return seconds > 0 ? double(crossings) / 2 / seconds : 0;
}

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  // The process id keeps test processes running side by side apart, and the counter separates
  // folders within one process. Ids are reused, so a leftover folder of the same name is cleared
  // first.
  path_ = fs::temp_directory_path() /
          ("kolta-audio-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  // With an error code a failed removal does not throw, which in a destructor would end the
  // program.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void ScratchDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  // The stream closes on return, so a command started afterwards finds the whole file.
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace audio::testing
