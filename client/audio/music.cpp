// The music half of the manager: the playlist, the per-update decoding budget
// and the player of the current track.

#include <algorithm>
#include <string>

#include "client/audio/manager.h"
#include "common/log.h"

namespace audio {

namespace {

Codec codecFor(const std::string& name) {
  return musicExtension(name) == ".mp3" ? Codec::Mp3 : Codec::OggVorbis;
}

}  // namespace

void Manager::StartMusic() {
  if (!ctx || musicStarted || musicOff) return;
  // Loading is tried once per run, whatever comes of it.
  musicStarted = true;
  musicVol = kMusicVolume;
  auto tracks = loadPlaylist(musicDir);
  if (!tracks) {
    common::LogLine("music: " + tracks.error().message);
    return;
  }
  musicTracks = std::move(*tracks);
  std::sort(musicTracks.begin(), musicTracks.end(),
            [](const Track& a, const Track& b) { return a.Name < b.Name; });
  musicIdx = 0;
  decIdx = -1;
}

void Manager::UpdateMusic() {
  if (!ctx || musicOff) return;
  if (!musicStarted) StartMusic();
  if (musicTracks.empty()) return;
  if (decReader) stepDecode();
  if (muted) {
    if (musicPlayer && musicPlayer->IsPlaying()) {
      musicPlayer->Pause();
      musicPausedByMute = true;
    }
    return;
  }
  if (musicPausedByMute && musicPlayer) {
    musicPlayer->Play();
    musicPausedByMute = false;
    return;
  }
  if (!musicPlayer) {
    ensureCurrent();
  } else if (musicPlayer->IsPlaying()) {
    // Decode the next track while this one plays, so that it is ready in time.
    const int n = int(musicTracks.size());
    if (!decReader && n > 1) beginDecode((musicIdx + 1) % n);
  } else {
    advanceMusic();
  }
}

void Manager::ensureCurrent() {
  Track& t = musicTracks[size_t(musicIdx)];
  if (!t.pcm) {
    beginDecode(musicIdx);
    return;
  }
  if (t.pcm->empty()) {
    advanceMusic();
    return;
  }
  musicPlayer = ctx->NewPlayer(t.pcm);
  musicPlayer->SetVolume(musicVol);
  musicPlayer->Play();
  const size_t bytes = t.pcm->size() * sizeof(int16_t);
  common::LogLine("music: now playing " + t.Name + " (" + std::to_string(bytes >> 20) + " MB PCM)");
}

void Manager::advanceMusic() {
  closeMusicPlayer();
  musicIdx = (musicIdx + 1) % int(musicTracks.size());
}

void Manager::closeMusicPlayer() {
  if (!musicPlayer) return;
  musicPlayer->Close();
  musicPlayer.reset();
  musicPausedByMute = false;
}

void Manager::beginDecode(int idx) {
  Track& t = musicTracks[size_t(idx)];
  if (t.pcm || decReader) return;
  auto dec = Decoder::Open(codecFor(t.Name), *t.Data, t.Data);
  if (!dec) {
    common::LogLine("music: decode " + t.Name + ": " + dec.error().message);
    failTrack(idx);
    return;
  }
  decReader = std::move(*dec);
  decBuf.clear();
  // With room for the whole track the finished buffer can become the track's
  // PCM as it is, instead of being copied in one long update.
  const size_t expected = decReader->EstimatedSamples();
  if (expected > 0) decBuf.reserve(std::min(expected + expected / 64 + 8192, maxSamples()));
  decIdx = idx;
}

void Manager::stepDecode() {
  size_t got = 0;  // bytes obtained in this update
  while (got < kDecodeBudget) {
    auto n = decReader->Read(decBuf, kDecodeRead / sizeof(int16_t));
    if (n && decBuf.size() > maxSamples()) n = common::Fail("track is too long");
    if (!n) {
      common::LogLine("music: decode read error: " + n.error().message);
      failTrack(decIdx);
      endDecode();
      return;
    }
    if (*n == 0) {
      // A stream that gave nothing at all is as good as a failed one. The
      // buffer is kept as the PCM when it is about the right size, and
      // copied to its exact size otherwise.
      Track& t = musicTracks[size_t(decIdx)];
      if (decBuf.capacity() - decBuf.size() <= decBuf.size() / 16)
        t.pcm = std::make_shared<const platform::PCM>(std::move(decBuf));
      else
        t.pcm = std::make_shared<const platform::PCM>(decBuf);
      endDecode();
      return;
    }
    got += *n * sizeof(int16_t);
  }
}

size_t Manager::maxSamples() const {
  return size_t(maxTrackSeconds * platform::kSampleRate) * 2;
}

void Manager::endDecode() {
  decReader.reset();
  decBuf.clear();
  decIdx = -1;
}

void Manager::failTrack(int idx) {
  musicTracks[size_t(idx)].pcm = std::make_shared<const platform::PCM>();
}

void Manager::SetMusicEnabled(bool on) {
  if (!ctx) return;
  musicOff = !on;
  if (musicOff) {
    closeMusicPlayer();
    // The abandoned track is decoded again from its start when its turn comes.
    endDecode();
  }
}

bool Manager::ToggleMusic() {
  if (!ctx) return false;
  SetMusicEnabled(musicOff);
  return !musicOff;
}

}  // namespace audio
