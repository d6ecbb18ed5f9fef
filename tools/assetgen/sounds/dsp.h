#pragma once
// A few building blocks for the built-in sound clips: mono float signals at
// 48 000 Hz, decaying partials, filtered noise and clean edges. Everything is
// deterministic so that the clips come out byte for byte the same on every run.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kSoundRate = 48000;

// A mono signal, nominally within -1…+1.
using Signal = std::vector<float>;

Signal silence(double seconds);
size_t frameAt(double seconds);

// A partial: a sine whose frequency glides exponentially from `freq` to
// `endFreq` over `glide` seconds, shaped by a linear attack and an exponential
// decay with time constant `tau`. It is added into `out` starting at `start`
// seconds and lasts until it has decayed below -80 dB or `out` ends.
struct Partial {
  double freq = 440;
  double amp = 0.5;
  double attack = 0.002;
  double tau = 0.05;
  double endFreq = 0;  // 0: no glide
  double glide = 0;
};
void addPartial(Signal& out, double start, const Partial& p);

// Deterministic white noise in -1…+1 from a seed.
Signal whiteNoise(double seconds, uint32_t seed);

// Second-order filters after the well-known audio-EQ cookbook formulas.
enum class FilterKind { LowPass, HighPass, BandPass };
void applyFilter(Signal& s, FilterKind kind, double freq, double q);

// Multiplies by an attack/decay envelope: linear rise over `attack` seconds,
// then e^(-t/tau).
void applyEnvelope(Signal& s, double attack, double tau);

// Adds `src` scaled by `gain` into `out` from `start` seconds on, growing `out`
// when needed.
void addAt(Signal& out, const Signal& src, double start, double gain = 1);

// Fades the last `seconds` of the signal to zero with a raised cosine.
void fadeOut(Signal& s, double seconds);

// Scales so that the largest magnitude is `peak`, and fades the last
// `fadeSeconds` to zero so that the clip never ends on a step.
void finish(Signal& s, double peak, double fadeSeconds = 0.005);

}  // namespace assetgen
