#pragma once
// Audio output: one context at a fixed sample rate (48 000 Hz stereo, 16-bit)
// and players over in-memory PCM. The device's callback mixes every playing
// player on the audio thread; the game thread only flips flags under a lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "common/result.h"

namespace platform {

constexpr int kSampleRate = 48000;

using PCM = std::vector<int16_t>;  // interleaved stereo frames

class AudioContext;

class Player {
 public:
  Player() = default;
  void Play();
  void Pause();
  // Close stops the player for good and releases it from the mixer.
  void Close();
  bool IsPlaying() const;
  void SetVolume(double v);  // 0…1
  double Volume() const;
  // Position in frames from the start of the PCM.
  size_t Position() const;
  bool Valid() const { return state_ != nullptr; }

  struct State;

 private:
  friend class AudioContext;
  std::shared_ptr<State> state_;
  std::shared_ptr<std::mutex> mu_;
};

class AudioContext {
 public:
  // Open starts the default audio device at kSampleRate. With no device (or
  // SDL's dummy driver) it still runs, so the game needs no special case.
  static common::Result<std::unique_ptr<AudioContext>> Open();
  // Offline makes a context with no device: nothing plays until Mix is called.
  // Tests and tools that render sound to a buffer use it.
  static std::unique_ptr<AudioContext> Offline();
  ~AudioContext();

  Player NewPlayer(std::shared_ptr<const PCM> pcm);
  // Mix renders `frames` frames of the playing players into out (stereo,
  // interleaved); it is what the device callback runs and tests call directly.
  void Mix(int16_t* out, int frames);

 private:
  AudioContext() = default;
  static void callback(void* self, uint8_t* stream, int len);
  uint32_t device_ = 0;
  std::shared_ptr<std::mutex> mu_ = std::make_shared<std::mutex>();
  std::vector<std::shared_ptr<Player::State>> players_;
  std::vector<int32_t> acc_;
};

}  // namespace platform
