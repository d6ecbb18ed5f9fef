/*
 * Computes short sound effects as double samples and turns them into 16-bit stereo. tone appends
 * to the end of a Synth, so successive calls play one after the other, while mix lays a second
 * Synth over the samples already there. Nothing is limited before pcmS16, so sums may pass full
 * scale in between. buildSounds runs these steps for each effect and stores the result under its
 * name.
 */
#include "client/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {
constexpr double kTau = 2 * 3.14159265358979323846;
constexpr double kRate = platform::kSampleRate;
}  // namespace

void Synth::tone(double freq, double dur, double amp, double decay, int w) {
  const size_t n = size_t(dur * kRate);
  samples.reserve(samples.size() + n);
  double phase = 0;
  uint32_t x = 22222;  // every noise burst is the same sequence
  for (size_t i = 0; i < n; ++i) {
    const double env = std::exp(-decay * double(i) / kRate);
    double v = 0;
    switch (w) {
      case kSine:
        v = std::sin(phase);
        break;
      case kSquare:
        v = std::sin(phase) >= 0 ? 1 : -1;
        break;
      case kNoise:
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Read as signed, the 32 bits spread to both sides of zero, roughly -1 to 1.
        v = double(int32_t(x)) / 2147483647.0;
        break;
      default:
        break;
    }
    samples.push_back(env * amp * v);
    phase += kTau * freq / kRate;
  }
}

void Synth::mix(const Synth& other, double offset) {
  const size_t start = size_t(offset * kRate);
  if (samples.size() < start + other.samples.size())
    samples.resize(start + other.samples.size(), 0.0);
  for (size_t i = 0; i < other.samples.size(); ++i) samples[start + i] += other.samples[i];
}

platform::PCM Synth::pcmS16() const {
  platform::PCM out;
  out.reserve(samples.size() * 2);
  for (double s : samples) {
    // The clamp must come before the cast, because converting a double outside the range of
    // int16_t is undefined.
    const auto v = int16_t(std::clamp(s, -1.0, 1.0) * 32767);
    out.push_back(v);
    out.push_back(v);
  }
  return out;
}

SoundTable buildSounds() {
  auto pcm = [](const Synth& s) { return std::make_shared<const platform::PCM>(s.pcmS16()); };
  SoundTable t;

  Synth place, thud;
  place.tone(170, 0.18, 0.7, 16, kSine);
  thud.tone(0, 0.05, 0.5, 60, kNoise);
  // Offset 0 starts the 2400 noise samples together with the tone, so the effect keeps the tone's
  // 8640.
  place.mix(thud, 0);
  t["place"] = pcm(place);

  Synth complete;
  complete.tone(880, 0.12, 0.4, 9, kSine);
  complete.tone(1320, 0.2, 0.45, 7, kSine);
  t["complete"] = pcm(complete);

  Synth error;
  error.tone(140, 0.2, 0.35, 6, kSquare);
  t["error"] = pcm(error);

  Synth click;
  click.tone(1100, 0.04, 0.3, 40, kSine);
  t["click"] = pcm(click);

  Synth assign;
  assign.tone(640, 0.07, 0.3, 22, kSine);
  t["assign"] = pcm(assign);

  Synth coin;
  coin.tone(1500, 0.05, 0.25, 35, kSine);
  t["coin"] = pcm(coin);
  return t;
}

}  // namespace audio
