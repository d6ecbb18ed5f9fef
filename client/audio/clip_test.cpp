/*
 * Checks clip loading from the asset store to finished PCM. The built-in clips must have their
 * full length and be audible, a mono WAV at a low rate must come out as 48 000 Hz stereo, and
 * unusable files must give no value, with a log line only when decoding failed.
 */
#include "client/audio/clip.h"

#include <gtest/gtest.h>

#include "client/audio/test_tracks.h"
#include "tools/assetgen/sounds/sound_files.h"

platform::EmbeddedFiles kolta_assets_audio_clips();

namespace audio {
namespace {

// The generated clips, as the client embeds them, with the length each is made with.
TEST(Clips, BuiltInClipsDecodeToTheirFullLength) {
  const platform::AssetStore store(kolta_assets_audio_clips());
  const std::pair<const char*, double> clips[] = {
      {"audio/place.ogg", 0.36}, {"audio/complete.ogg", 1.0}, {"audio/error.wav", 0.36},
      {"audio/click.wav", 0.04}, {"audio/select.wav", 0.13},  {"audio/step.ogg", 0.2},
      {"audio/chop.ogg", 0.42},  {"audio/saw.ogg", 0.95},     {"audio/confirm.wav", 0.45}};
  // A clip added to the folder without a row in this table fails here.
  EXPECT_EQ(store.List("audio/").size(), std::size(clips));
  for (const auto& [path, seconds] : clips) {
    SCOPED_TRACE(path);
    auto pcm = loadClip(store, path);
    ASSERT_TRUE(pcm);
    // For 0.36 s this is 17 280 frames, or 34 560 samples in stereo. Adding 0.5 rounds to the
    // nearest frame, as the product may fall just below a whole number.
    EXPECT_EQ(pcm->size(), size_t(seconds * 48000 + 0.5) * 2);
    int16_t peak = 0;
    for (int16_t v : *pcm) peak = std::max<int16_t>(peak, int16_t(std::abs(v)));
    // About a quarter of full scale, so a clip that decodes to silence fails even if its length is
    // right.
    EXPECT_GT(peak, 8000);
  }
}

TEST(Clips, WavInAnyRateAndChannelCountBecomes48kHzStereo) {
  const std::vector<uint8_t> wav = assetgen::EncodeWav(testing::Tone(440, 0.5, 22050, 1), 1, 22050);
  auto pcm = decodeClip("x/tone.wav", wav);
  ASSERT_TRUE(pcm) << pcm.error().message;
  // Half a second is 24 000 frames; the size counts both channels, hence the division.
  EXPECT_NEAR(double(pcm->size() / 2), 24000, 100);
  EXPECT_NEAR(testing::LeftFrequency(*pcm), 440, 4);
  // Samples 2000 and 2001 are left and right of frame 1000, equal because the one source channel
  // goes to both sides.
  EXPECT_EQ((*pcm)[2000], (*pcm)[2001]);
}

// Broken clips shrink the effect table; only a decoding failure is worth a log line.
TEST(Clips, MissingUnknownAndBrokenClipsGiveNothing) {
  static const unsigned char junk[] = "this is not a sound file at all";
  static const unsigned char empty[] = "";
  static const platform::EmbeddedFile files[] = {
      {"audio/junk.ogg", junk, junk + sizeof junk},  {"audio/junk.wav", junk, junk + sizeof junk},
      {"audio/junk.mp3", junk, junk + sizeof junk},  {"audio/empty.wav", empty, empty},
      {"audio.ogg/noext", junk, junk + sizeof junk},
  };
  const platform::AssetStore store(platform::EmbeddedFiles{files, std::size(files)});
  // An empty second text means that nothing may be logged. The WAV rows give only the start of the
  // line, since the rest is SDL's own message.
  const std::pair<const char*, const char*> cases[] = {
      {"audio/missing.ogg", ""},
      {"audio/junk.mp3", ""},  // only Ogg and WAV are effect formats
      {"audio.ogg/noext", ""},
      {"audio/junk.ogg", "audio: decode audio/junk.ogg: not an Ogg Vorbis stream\n"},
      {"audio/junk.wav", "audio: decode audio/junk.wav: "},
      {"audio/empty.wav", "audio: decode audio/empty.wav: "},
  };
  for (const auto& [path, log] : cases) {
    SCOPED_TRACE(path);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(loadClip(store, path));
    const std::string out = ::testing::internal::GetCapturedStderr();
    if (*log == 0) {
      EXPECT_EQ(out, "");
    } else {
      // After the date and time prefix "YYYY/MM/DD hh:mm:ss ".
      ASSERT_GT(out.size(), 20u);
      // The prefix is 10 + 1 + 8 + 1 = 20 characters. The rest is cut to the length of the
      // expected text, so only its beginning is compared.
      EXPECT_EQ(out.substr(20, std::string(log).size()), log);
    }
  }
}

}  // namespace
}  // namespace audio
