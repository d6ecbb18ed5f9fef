/*
 * Checks the effects and their building blocks by exact sample counts and values. Finished effects
 * are interleaved stereo, so an index into them is twice the frame number, while an index into a
 * Synth's samples is the frame itself.
 */
#include "client/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace audio {
namespace {

size_t frames(const SoundTable& t, const std::string& name) {
  return t.at(name)->size() / 2;
}

TEST(Synth, EffectsHaveTheirLengths) {
  const SoundTable t = buildSounds();
  EXPECT_EQ(t.size(), 6u);
  EXPECT_EQ(frames(t, "complete"), 15360u);  // 0.12 s + 0.2 s, one after the other
  EXPECT_EQ(t.at("complete")->size() * sizeof(int16_t), 61440u);
  EXPECT_EQ(frames(t, "place"), 8640u);  // the noise is mixed in, not appended
  EXPECT_EQ(frames(t, "error"), 9600u);
  EXPECT_EQ(frames(t, "click"), 1920u);
  EXPECT_EQ(frames(t, "assign"), 3360u);
  EXPECT_EQ(frames(t, "coin"), 2400u);
  for (const auto& [name, pcm] : t) {
    for (size_t i = 0; i < pcm->size(); i += 2) ASSERT_EQ((*pcm)[i], (*pcm)[i + 1]) << name;
  }
}

TEST(Synth, PlaceCarriesItsNoiseBurstInTheFirstTwentiethOfASecond) {
  Synth sine;
  sine.tone(170, 0.18, 0.7, 16, kSine);
  const platform::PCM plain = sine.pcmS16();
  const platform::PCM place = *buildSounds().at("place");
  ASSERT_EQ(place.size(), plain.size());
  const size_t burst = 2400 * 2;  // 0.05 s of stereo samples
  // A noise value close to zero can leave the 16-bit sample as it was, so not every sample has to
  // differ, only more than half.
  size_t differing = 0;
  for (size_t i = 0; i < burst; ++i) differing += place[i] != plain[i];
  EXPECT_GT(differing, burst / 2);
  // mix touches no sample beyond the end of the added synth, so the rest must match exactly.
  for (size_t i = burst; i < place.size(); ++i) ASSERT_EQ(place[i], plain[i]) << i;
}

TEST(Synth, NoiseIsTheSameSequenceInEveryCallAndEveryBuild) {
  Synth a, b;
  a.tone(0, 0.01, 1, 0, kNoise);
  a.tone(0, 0.01, 1, 0, kNoise);
  b.tone(0, 0.01, 1, 0, kNoise);
  ASSERT_EQ(a.samples.size(), 960u);
  // The second call's samples begin at 480, so this compares two calls on one Synth and a first
  // call on another.
  for (size_t i = 0; i < 480; ++i) {
    ASSERT_EQ(a.samples[i], a.samples[480 + i]);
    ASSERT_EQ(a.samples[i], b.samples[i]);
  }
  // xorshift32 from 22222: ^= x << 13 → 182032078; ^= x >> 17 → 182031266; ^= x << 5 → 1374414818.
  EXPECT_DOUBLE_EQ(a.samples[0], 1374414818.0 / 2147483647.0);
}

TEST(Synth, WaveformsDecayAndPcmClampsAndTruncates) {
  Synth s;
  s.tone(12000, 0.001, 1, 0, kSquare);  // a square of four samples a period
  s.tone(440, 0.001, 1, 0, 7);          // unknown waveform: silence
  s.tone(440, 0.001, 2, 0, kSine);      // twice full scale: clamped
  ASSERT_EQ(s.samples.size(), 144u);
  EXPECT_EQ(s.samples[0], 1);
  // Index 3 is three quarters of a turn, where the sine is clearly negative. Index 2 lies at half
  // a turn, where rounding decides the sign, so it is not checked.
  EXPECT_EQ(s.samples[3], -1);
  EXPECT_EQ(s.samples[60], 0);
  const platform::PCM pcm = s.pcmS16();
  EXPECT_EQ(pcm[0], 32767);
  EXPECT_EQ(pcm[6], -32767);
  // Each tone call added 48 samples, so the sine starts at frame 96, and 12 frames later its phase
  // is 2π × 440 × 12 / 48000 = 0.69.
  EXPECT_EQ(pcm[2 * (96 + 12)], 32767);  // 2 × sin(0.69) = 1.27, clamped

  Synth d;
  d.tone(440, 1, 1, 10, kSine);
  float early = 0, late = 0;
  // 480 samples are 10 ms or 4.4 periods of 440 Hz, enough for each window to hold full peaks. The
  // windows start 0.99 s apart, hence the exponent below.
  for (size_t i = 0; i < 480; ++i) {
    early = std::max(early, float(std::fabs(d.samples[i])));
    late = std::max(late, float(std::fabs(d.samples[48000 - 480 + i])));
  }
  EXPECT_NEAR(late / early, std::exp(-10 * 0.99), 0.01);

  Synth t;
  // These scale to 16383.5 and -0.98, which rounding would turn into 16384 and -1.
  t.samples = {0.5, -0.00003};
  EXPECT_EQ(t.pcmS16(), (platform::PCM{16383, 16383, 0, 0}));  // truncated towards zero
}

TEST(Synth, MixAddsFromTheOffsetAndGrows) {
  Synth a, b;
  a.samples = {0.1, 0.1};
  b.samples = {0.2, 0.2, 0.2};
  // The offset is one sample, so two of b's three samples run past the end of a.
  a.mix(b, 1.0 / 48000);
  ASSERT_EQ(a.samples.size(), 4u);
  EXPECT_DOUBLE_EQ(a.samples[0], 0.1);
  EXPECT_DOUBLE_EQ(a.samples[1], 0.3);
  EXPECT_DOUBLE_EQ(a.samples[3], 0.2);
}

}  // namespace
}  // namespace audio
