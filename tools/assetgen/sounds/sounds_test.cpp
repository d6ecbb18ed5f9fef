#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/assetgen/sounds/clips.h"
#include "tools/assetgen/sounds/dsp.h"
#include "tools/assetgen/sounds/sound_files.h"

namespace assetgen {
namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same bytes twice in this process and as written by the build's own run.
TEST(Generation, SoundsAreDeterministic) {
  for (const SoundEntry& entry : SoundTable()) {
    SCOPED_TRACE(entry.path);
    auto first = GenerateSound(entry), second = GenerateSound(entry);
    ASSERT_TRUE(first) << first.error().message;
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(*first, readBytes((std::filesystem::path(KOLTA_ASSET_DIR) / entry.path).string()));
  }
}

// Effects must start at once, stay short, leave headroom for several at a time
// and end in silence rather than on a click.
TEST(Sounds, AreShortPromptCleanAndEndQuietly) {
  for (const SoundEntry& entry : SoundTable()) {
    SCOPED_TRACE(entry.path);
    const Signal s = entry.make();
    ASSERT_FALSE(s.empty());
    EXPECT_LE(s.size(), size_t(kSoundRate));
    float peak = 0, onset = 0;
    double sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::fabs(s[i]));
      if (i < frameAt(0.005)) onset = std::max(onset, std::fabs(s[i]));
      sum += s[i];
    }
    EXPECT_GE(peak, 0.3f);
    EXPECT_LE(peak, 0.85f);
    EXPECT_GT(onset, 0.05f) << "the sound starts late";
    EXPECT_LT(std::fabs(s.back()), 1e-3f);
    EXPECT_LT(std::fabs(sum / double(s.size())), 0.01) << "DC offset";
  }
}

TEST(SoundFiles, WavHeaderDescribesTheSamples) {
  const float samples[] = {0.0f, 1.0f, -1.0f, 2.0f, 0.5f, -0.5f};
  std::vector<uint8_t> wav = EncodeWav(samples, 2, 44100);
  ASSERT_EQ(wav.size(), 44u + 12u);
  auto u16 = [&](size_t at) { return unsigned(wav[at] | (wav[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), wav.size() - 8);
  EXPECT_EQ(u16(22), 2u);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(40), 12u);
  // Full scale maps to ±32767 and values beyond it are clipped.
  EXPECT_EQ(int16_t(u16(46)), 32767);
  EXPECT_EQ(int16_t(u16(48)), -32767);
  EXPECT_EQ(int16_t(u16(50)), 32767);
}

TEST(SoundFiles, OggRejectsSamplesThatDoNotFitTheChannels) {
  const float samples[] = {0.1f, 0.2f, 0.3f};
  EXPECT_FALSE(EncodeOggVorbis(samples, 2, 48000, 0.5f));
  auto ok = EncodeOggVorbis(std::span<const float>(samples, 2), 2, 48000, 0.5f);
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::string(ok->begin(), ok->begin() + 4), "OggS");
}

}  // namespace
}  // namespace assetgen
