#include "client/audio/manager.h"

#include <algorithm>

#include "client/audio/clip.h"
#include "common/log.h"

namespace audio {

// "confirm" has a clip of its own so that confirming a takeover or a trade is
// heard; it has no synthesised fallback.
const ClipEntry assetClips[] = {
    {"place", "audio/place.ogg"},     {"complete", "audio/complete.ogg"},
    {"error", "audio/error.wav"},     {"click", "audio/click.wav"},
    {"assign", "audio/select.wav"},   {"step", "audio/step.ogg"},
    {"chop", "audio/chop.ogg"},       {"saw", "audio/saw.ogg"},
    {"confirm", "audio/confirm.wav"},
};
const size_t assetClipCount = std::size(assetClips);

Manager::Manager(std::unique_ptr<platform::AudioContext> context,
                 const platform::AssetStore* assets, std::string dir)
    : ctx(std::move(context)), musicDir(std::move(dir)) {
  if (!ctx) return;
  sounds = buildSounds();
  if (!assets) return;
  for (const ClipEntry& clip : assetClips) {
    if (auto pcm = loadClip(*assets, clip.path))
      sounds[clip.name] = std::make_shared<const platform::PCM>(std::move(*pcm));
  }
}

Manager::~Manager() {
  // Players reference the context's mixer; stop them before it goes.
  for (platform::Player& p : playing) p.Close();
  closeMusicPlayer();
}

std::shared_ptr<const platform::PCM> Manager::Sound(const std::string& name) const {
  auto it = sounds.find(name);
  return it == sounds.end() ? nullptr : it->second;
}

void Manager::Play(const std::string& name) {
  if (!ctx || muted) return;
  auto it = sounds.find(name);
  if (it == sounds.end()) return;
  platform::Player p = ctx->NewPlayer(it->second);
  // Coins and footsteps come in quick series; at full effect volume they crowd out the rest.
  p.SetVolume(name == "coin" || name == "step" ? volume / 2 : volume);
  p.Play();
  gc();
  playing.push_back(std::move(p));
}

void Manager::gc() {
  std::erase_if(playing, [](const platform::Player& p) { return !p.IsPlaying(); });
}

bool Manager::ToggleMute() {
  if (!ctx) return false;
  muted = !muted;
  return muted;
}

std::unique_ptr<Manager> NewManager(const platform::AssetStore* assets) {
  auto ctx = platform::AudioContext::Open();
  if (!ctx) {
    common::LogLine(ctx.error().message);
    return std::make_unique<Manager>(nullptr, assets);
  }
  return std::make_unique<Manager>(std::move(*ctx), assets);
}

}  // namespace audio
