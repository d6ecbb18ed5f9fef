/*
 * Plays PCM by adding up all playing players into one 16-bit stereo stream. A Player is a handle
 * on a State that the mixer's list also holds. The handle changes flags, and Mix, run by the
 * device callback or called directly, reads them and moves the position on. One mutex guards every
 * State and the list.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

// Shared by the handles and the mixer, and touched under the context's mutex once it is in the
// list. The position counts frames, so the sample index is twice as large.
struct Player::State {
  std::shared_ptr<const PCM> pcm;
  size_t frame = 0;
  bool playing = false;
  bool closed = false;
  float volume = 1;
};

void Player::Play() {
  if (!state_) return;
  std::lock_guard<std::mutex> lock(*mu_);
  if (state_->closed) return;
  // A finished player starts again from the beginning.
  if (state_->pcm && state_->frame * 2 >= state_->pcm->size()) state_->frame = 0;
  state_->playing = true;
}

void Player::Pause() {
  if (!state_) return;
  std::lock_guard<std::mutex> lock(*mu_);
  state_->playing = false;
}

void Player::Close() {
  if (!state_) return;
  std::lock_guard<std::mutex> lock(*mu_);
  state_->playing = false;
  state_->closed = true;
}

bool Player::IsPlaying() const {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(*mu_);
  return state_->playing;
}

void Player::SetVolume(double v) {
  if (!state_) return;
  std::lock_guard<std::mutex> lock(*mu_);
  state_->volume = float(std::clamp(v, 0.0, 1.0));
}

double Player::Volume() const {
  if (!state_) return 0;
  std::lock_guard<std::mutex> lock(*mu_);
  return state_->volume;
}

size_t Player::Position() const {
  if (!state_) return 0;
  std::lock_guard<std::mutex> lock(*mu_);
  return state_->frame;
}

common::Result<std::unique_ptr<AudioContext>> AudioContext::Open() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return common::Fail(std::string("audio: ") + SDL_GetError());
  std::unique_ptr<AudioContext> ctx(new AudioContext());
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioContext::callback;
  want.userdata = ctx.get();
  // With no changes allowed, SDL converts for the hardware itself, so the callback can rely on
  // 16-bit stereo.
  ctx->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (ctx->device_ == 0) return common::Fail(std::string("audio: ") + SDL_GetError());
  // SDL opens a device paused; the callback first runs after this.
  SDL_PauseAudioDevice(ctx->device_, 0);
  return ctx;
}

std::unique_ptr<AudioContext> AudioContext::Offline() {
  return std::unique_ptr<AudioContext>(new AudioContext());
}

AudioContext::~AudioContext() {
  // The device closes before the members are destroyed, so no callback meets a dead mutex or list.
  if (device_) SDL_CloseAudioDevice(device_);
}

Player AudioContext::NewPlayer(std::shared_ptr<const PCM> pcm) {
  Player p;
  p.state_ = std::make_shared<Player::State>();
  p.state_->pcm = std::move(pcm);
  // Sharing the mutex lets a player outlive its context and still lock it.
  p.mu_ = mu_;
  std::lock_guard<std::mutex> lock(*mu_);
  players_.push_back(p.state_);
  return p;
}

void AudioContext::Mix(int16_t* out, int frames) {
  // Sums are kept in 32 bits and clipped once at the end, so loud players can cancel out before
  // the limit applies.
  acc_.assign(size_t(frames) * 2, 0);
  {
    std::lock_guard<std::mutex> lock(*mu_);
    for (auto& s : players_) {
      if (!s->playing || !s->pcm) continue;
      const PCM& pcm = *s->pcm;
      const size_t total = pcm.size() / 2;
      // The volume as 16.16 fixed point: 0.5 becomes 32768, and a sample of 30000 gives 15000. At
      // full volume even -32768 * 65536 still fits 32 bits.
      const int vol = int(std::lround(s->volume * 65536));
      size_t f = s->frame;
      for (int i = 0; i < frames && f < total; ++i, ++f) {
        acc_[size_t(i) * 2] += (pcm[f * 2] * vol) >> 16;
        acc_[size_t(i) * 2 + 1] += (pcm[f * 2 + 1] * vol) >> 16;
      }
      s->frame = f;
      if (f >= total) s->playing = false;
    }
    // Closed players and those nobody holds any more leave the mixer.
    std::erase_if(players_,
                  [](const auto& s) { return s->closed || (!s->playing && s.use_count() == 1); });
  }
  for (size_t i = 0; i < acc_.size(); ++i)
    out[i] = int16_t(std::clamp(acc_[i], int32_t(-32768), int32_t(32767)));
}

void AudioContext::callback(void* self, uint8_t* stream, int len) {
  // One stereo frame is four bytes: two channels of 16 bits.
  static_cast<AudioContext*>(self)->Mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

}  // namespace platform
