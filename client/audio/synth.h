#pragma once
// The small synthesiser behind the fallback effects: decaying sine, square and
// noise tones at 48 000 Hz, mixed and turned into the game's PCM.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace audio {

enum Waveform { kSine = 0, kSquare = 1, kNoise = 2 };

struct Synth {
  std::vector<double> samples;  // mono, 48 000 per second

  // tone appends dur seconds of waveform w at freq Hz, amplitude amp, decaying
  // as e^(-decay·t). Its phase and its noise both start afresh in every call,
  // so the same tone always gives the same samples.
  void tone(double freq, double dur, double amp, double decay, int w);
  // mix adds other's samples from offset seconds on, growing this synth as needed.
  void mix(const Synth& other, double offset);
  // pcmS16 clamps to -1…+1 and writes each sample to both channels.
  platform::PCM pcmS16() const;
};

using SoundTable = std::map<std::string, std::shared_ptr<const platform::PCM>>;

// buildSounds makes the synthesised effects: fallbacks for five clips and the
// only version of "coin".
SoundTable buildSounds();

}  // namespace audio
