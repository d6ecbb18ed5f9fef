#include "tools/assetgen/sounds/clips.h"

#include <cmath>

#include "tools/assetgen/noise.h"
#include "tools/assetgen/sounds/sound_files.h"

namespace assetgen {

namespace {

constexpr double kTau = 2 * 3.14159265358979323846;

// Filtered, enveloped noise: the raw material of every knock, crack and rasp.
Signal noiseBurst(double seconds, uint32_t seed, FilterKind kind, double freq, double q,
                  double attack, double tau) {
  Signal n = whiteNoise(seconds, seed);
  applyFilter(n, kind, freq, q);
  applyEnvelope(n, attack, tau);
  return n;
}

// Interface click: a tiny bright tick, short enough to sit under fast clicking.
Signal makeClick() {
  Signal s = silence(0.04);
  addPartial(s, 0, {.freq = 1900, .amp = 0.6, .attack = 0.0005, .tau = 0.006});
  addPartial(s, 0, {.freq = 3400, .amp = 0.25, .attack = 0.0003, .tau = 0.003});
  addAt(s, noiseBurst(0.008, 11, FilterKind::HighPass, 3000, 0.7, 0.0003, 0.0015), 0, 0.5);
  // Without the top octaves the tick stays crisp but stops sounding like a spark.
  applyFilter(s, FilterKind::LowPass, 9000, 0.7);
  finish(s, 0.5, 0.004);
  return s;
}

// Assigning a worker: a soft blip that glides up a fifth.
Signal makeSelect() {
  Signal s = silence(0.13);
  addPartial(
      s, 0,
      {.freq = 560, .amp = 0.6, .attack = 0.004, .tau = 0.035, .endFreq = 840, .glide = 0.05});
  addPartial(
      s, 0,
      {.freq = 1120, .amp = 0.15, .attack = 0.004, .tau = 0.022, .endFreq = 1680, .glide = 0.05});
  finish(s, 0.45, 0.01);
  return s;
}

// A mallet note: the fundamental with the bright, quickly dying overtones of a
// wooden bar.
void mallet(Signal& s, double at, double freq, double amp, double tau) {
  addPartial(s, at, {.freq = freq, .amp = amp, .attack = 0.0015, .tau = tau});
  addPartial(s, at, {.freq = freq * 3.93, .amp = amp * 0.22, .attack = 0.001, .tau = tau * 0.25});
  addPartial(s, at, {.freq = freq * 2, .amp = amp * 0.12, .attack = 0.001, .tau = tau * 0.5});
}

// Confirming a takeover or a trade: two quick rising mallet notes, a fourth apart.
Signal makeConfirm() {
  Signal s = silence(0.45);
  mallet(s, 0, 783.99, 0.5, 0.07);
  mallet(s, 0.09, 1046.5, 0.55, 0.11);
  finish(s, 0.55, 0.02);
  return s;
}

// A glockenspiel-like bell: inharmonic partials that die faster the higher they are.
void bell(Signal& s, double at, double freq, double amp, double tau) {
  addPartial(s, at, {.freq = freq, .amp = amp, .attack = 0.002, .tau = tau});
  addPartial(s, at, {.freq = freq * 1.0035, .amp = amp * 0.25, .attack = 0.002, .tau = tau});
  addPartial(s, at, {.freq = freq * 2.76, .amp = amp * 0.14, .attack = 0.001, .tau = tau * 0.4});
  addPartial(s, at, {.freq = freq * 5.40, .amp = amp * 0.05, .attack = 0.001, .tau = tau * 0.15});
}

// A finished building: a rising major arpeggio on bells that rings out.
Signal makeComplete() {
  Signal s = silence(1.0);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  for (int i = 0; i < 4; ++i) bell(s, i * 0.075, notes[i], i == 3 ? 0.5 : 0.4, i == 3 ? 0.3 : 0.2);
  finish(s, 0.7, 0.05);
  return s;
}

// A band-limited square tone (odd harmonics only), softened by a low-pass so
// that it sounds like a muted horn rather than a buzzer.
Signal hornTone(double freq, double seconds) {
  Signal t = silence(seconds);
  for (int k = 1; k <= 9; k += 2)
    addPartial(t, 0, {.freq = freq * k, .amp = 0.5 / k, .attack = 0.006, .tau = 10});
  applyFilter(t, FilterKind::LowPass, 1600, 0.7);
  applyEnvelope(t, 0.006, seconds * 0.35);
  fadeOut(t, 0.015);
  return t;
}

// A refused command: two low notes falling a fourth, clearly "no" but not harsh.
Signal makeError() {
  Signal s = silence(0.36);
  addAt(s, hornTone(233.08, 0.13), 0);
  addAt(s, hornTone(174.61, 0.2), 0.14);
  finish(s, 0.5, 0.01);
  return s;
}

// A building site placed: a wooden thump with a falling pitch, then a lighter
// second knock as the timbers settle.
Signal makePlace() {
  Signal s = silence(0.36);
  addPartial(s, 0,
             {.freq = 190, .amp = 0.9, .attack = 0.002, .tau = 0.07, .endFreq = 95, .glide = 0.06});
  addPartial(s, 0, {.freq = 420, .amp = 0.35, .attack = 0.001, .tau = 0.03});
  addPartial(s, 0, {.freq = 710, .amp = 0.2, .attack = 0.001, .tau = 0.018});
  addAt(s, noiseBurst(0.08, 21, FilterKind::LowPass, 1400, 0.7, 0.0008, 0.012), 0, 0.6);
  addPartial(
      s, 0.075,
      {.freq = 260, .amp = 0.25, .attack = 0.002, .tau = 0.03, .endFreq = 180, .glide = 0.03});
  addAt(s, noiseBurst(0.05, 22, FilterKind::BandPass, 2200, 1.2, 0.001, 0.008), 0.075, 0.35);
  finish(s, 0.8, 0.02);
  return s;
}

// A footstep on earth: a dull heel, a softer toe, and a little grit.
Signal makeStep() {
  Signal s = silence(0.2);
  Signal heel = noiseBurst(0.09, 31, FilterKind::LowPass, 900, 0.8, 0.003, 0.018);
  applyFilter(heel, FilterKind::LowPass, 900, 0.8);
  addAt(s, heel, 0, 1.0);
  addPartial(s, 0, {.freq = 110, .amp = 0.2, .attack = 0.003, .tau = 0.025});
  addAt(s, noiseBurst(0.08, 32, FilterKind::BandPass, 1300, 0.9, 0.004, 0.016), 0.05, 0.6);
  // Grit: noise let through in sparse 2 ms grains.
  Signal grit = whiteNoise(0.12, 33);
  Rng gate(34);
  const size_t grain = frameAt(0.002);
  for (size_t i = 0; i < grit.size(); i += grain) {
    const float keep = gate.next() < 0.3f ? 1.0f : 0.0f;
    for (size_t j = i; j < std::min(grit.size(), i + grain); ++j) grit[j] *= keep;
  }
  applyFilter(grit, FilterKind::BandPass, 3500, 1.0);
  applyEnvelope(grit, 0.002, 0.035);
  addAt(s, grit, 0.004, 0.25);
  // The gated grains have hard edges; the top octaves would make them hiss.
  applyFilter(s, FilterKind::LowPass, 6000, 0.7);
  finish(s, 0.5, 0.02);
  return s;
}

// An axe biting into wood: a sharp crack over the ringing modes of the trunk.
Signal makeChop() {
  Signal s = silence(0.42);
  Signal crack = noiseBurst(0.012, 41, FilterKind::HighPass, 1500, 0.7, 0.0002, 0.0025);
  applyFilter(crack, FilterKind::LowPass, 7000, 0.7);
  addAt(s, crack, 0, 1.0);
  const Partial modes[] = {{.freq = 180, .amp = 0.7, .attack = 0.0005, .tau = 0.09},
                           {.freq = 395, .amp = 0.5, .attack = 0.0005, .tau = 0.055},
                           {.freq = 690, .amp = 0.3, .attack = 0.0003, .tau = 0.035},
                           {.freq = 1150, .amp = 0.18, .attack = 0.0003, .tau = 0.02},
                           {.freq = 1930, .amp = 0.1, .attack = 0.0002, .tau = 0.012}};
  for (const Partial& m : modes) addPartial(s, 0, m);
  addAt(s, noiseBurst(0.12, 42, FilterKind::BandPass, 850, 1.5, 0.0005, 0.02), 0, 0.8);
  finish(s, 0.85, 0.02);
  return s;
}

// One stroke of a hand saw: rasping band-passed noise pulsed by the teeth,
// swelling and fading with the stroke.
void sawStroke(Signal& s, double at, double seconds, double centre, double teeth, uint32_t seed) {
  Signal n = whiteNoise(seconds, seed);
  Signal high = n, low = n;
  applyFilter(high, FilterKind::BandPass, centre, 2.5);
  applyFilter(low, FilterKind::BandPass, centre * 0.35, 3);
  Signal stroke(n.size());
  for (size_t i = 0; i < n.size(); ++i) {
    const double t = double(i) / kSoundRate;
    const double tooth = 0.55 + 0.45 * std::pow(0.5 + 0.5 * std::sin(kTau * teeth * t), 3);
    const double swell = std::pow(std::sin(kTau / 2 * t / seconds), 0.35);
    stroke[i] = float((high[i] + 0.6 * low[i]) * tooth * swell);
  }
  addAt(s, stroke, at);
}

// Sawing planks: a push and a slightly lower pull stroke.
Signal makeSaw() {
  Signal s = silence(0.95);
  sawStroke(s, 0, 0.42, 2600, 95, 51);
  sawStroke(s, 0.47, 0.42, 2200, 85, 52);
  applyFilter(s, FilterKind::LowPass, 7500, 0.7);
  finish(s, 0.5, 0.02);
  return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

const std::vector<SoundEntry>& SoundTable() {
  static const std::vector<SoundEntry> table = {
      {"audio/place.ogg", makePlace},     {"audio/complete.ogg", makeComplete},
      {"audio/error.wav", makeError},     {"audio/click.wav", makeClick},
      {"audio/select.wav", makeSelect},   {"audio/step.ogg", makeStep},
      {"audio/chop.ogg", makeChop},       {"audio/saw.ogg", makeSaw},
      {"audio/confirm.wav", makeConfirm},
  };
  return table;
}

std::vector<std::string> SoundFileNames() {
  std::vector<std::string> names;
  for (const SoundEntry& e : SoundTable()) names.push_back(e.path);
  return names;
}

common::Result<std::vector<uint8_t>> GenerateSound(const SoundEntry& entry) {
  const Signal s = entry.make();
  if (endsWith(entry.path, ".wav")) return EncodeWav(s, 1, kSoundRate);
  if (endsWith(entry.path, ".ogg")) return EncodeOggVorbis(s, 1, kSoundRate, 0.6f);
  return common::Fail("unknown sound format: " + entry.path);
}

}  // namespace assetgen
