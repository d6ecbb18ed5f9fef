/*
 * Synthesises and shapes mono float signals in memory. Times in seconds become sample positions
 * through frameAt, sources create samples or mix them in, and the filter and envelopes rewrite a
 * signal in place. Level setting belongs last, because mixing or filtering after finish would
 * change the peak it has set.
 */
#include "tools/assetgen/sounds/dsp.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {
constexpr double kTau = 2 * 3.14159265358979323846;
}

size_t frameAt(double seconds) {
  // Rounds to the nearest sample, so 0.005 s gives 240; negative times become 0 because size_t
  // cannot hold them.
  return size_t(std::max(0.0, seconds) * kSoundRate + 0.5);
}

Signal silence(double seconds) {
  return Signal(frameAt(seconds), 0.0f);
}

void addPartial(Signal& out, double start, const Partial& p) {
  const size_t first = frameAt(start);
  // Stop once the decay has fallen below -80 dB; the rest is inaudible.
  const double life = p.attack + p.tau * std::log(1e4);
  // The signal is not grown here: a start beyond its end leaves the loop empty. With attack 0.002
  // and tau 0.05, life is 0.002 + 0.05 * 9.21, about 0.46 s.
  const size_t last = std::min(out.size(), first + frameAt(life));
  const double ratio = p.endFreq > 0 && p.glide > 0 ? std::log(p.endFreq / p.freq) : 0;
  double phase = 0;
  for (size_t i = first; i < last; ++i) {
    const double t = double(i - first) / kSoundRate;
    double f = p.freq;
    if (ratio != 0) f = p.freq * std::exp(ratio * std::min(1.0, t / p.glide));
    double env = t < p.attack ? t / p.attack : std::exp(-(t - p.attack) / p.tau);
    out[i] += float(p.amp * env * std::sin(phase));
    // Adding up the phase keeps the wave continuous while f glides, which sin(kTau * f * t) would
    // not.
    phase += kTau * f / kSoundRate;
    if (phase > kTau) phase -= kTau;
  }
}

Signal whiteNoise(double seconds, uint32_t seed) {
  Signal s(frameAt(seconds));
  Rng rng(seed);
  for (float& v : s) v = rng.next() * 2 - 1;
  return s;
}

void applyFilter(Signal& s, FilterKind kind, double freq, double q) {
  const double w0 = kTau * freq / kSoundRate;
  const double cw = std::cos(w0), alpha = std::sin(w0) / (2 * q);
  double b0 = 0, b1 = 0, b2 = 0;
  switch (kind) {
    case FilterKind::LowPass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
      break;
    case FilterKind::HighPass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
      break;
    case FilterKind::BandPass:
      b0 = alpha, b1 = 0, b2 = -alpha;
      break;
  }
  const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
  b0 /= a0, b1 /= a0, b2 /= a0;
  const double c1 = a1 / a0, c2 = a2 / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& v : s) {
    const double x = v;
    const double y = b0 * x + b1 * x1 + b2 * x2 - c1 * y1 - c2 * y2;
    // The older value must move on before the newer one overwrites it. The history stays in
    // double, so rounding to float does not feed back.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    v = float(y);
  }
}

void applyEnvelope(Signal& s, double attack, double tau) {
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kSoundRate;
    const double env = t < attack ? t / attack : std::exp(-(t - attack) / tau);
    s[i] = float(s[i] * env);
  }
}

void addAt(Signal& out, const Signal& src, double start, double gain) {
  const size_t first = frameAt(start);
  if (out.size() < first + src.size()) out.resize(first + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) out[first + i] += float(src[i] * gain);
}

void finish(Signal& s, double peak, double fadeSeconds) {
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  // An all-zero signal has no peak to divide by and stays as it is.
  if (top > 0) {
    const float k = float(peak / top);
    for (float& v : s) v *= k;
  }
  fadeOut(s, fadeSeconds);
}

void fadeOut(Signal& s, double seconds) {
  const size_t fade = std::min(s.size(), frameAt(seconds));
  for (size_t i = 0; i < fade; ++i) {
    // A raised-cosine fade ends without a corner.
    const double x = double(i + 1) / double(fade + 1);
    // Works backwards from the last sample. With 240 faded samples its x is 1/241, a gain of about
    // 0.00004.
    s[s.size() - 1 - i] = float(s[s.size() - 1 - i] * 0.5 * (1 - std::cos(kTau / 2 * x)));
  }
}

}  // namespace assetgen
