#pragma once
// The audio manager owns everything audible: the audio context, the effect
// table, the effect players still sounding, mute, and the music playlist with
// its incremental decoding. Everything runs on the game thread; the context
// mixes the started players on its own.
//
// A manager without an audio context stands for "no audio": every operation
// on it does nothing, so callers need no special case.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/audio/decoder.h"
#include "client/audio/playlist.h"
#include "client/audio/synth.h"
#include "platform/asset_store.h"
#include "platform/audio.h"

namespace audio {

// Where each effect's clip lives in the built-in asset set. A clip that loads
// replaces the synthesised version of the same name.
struct ClipEntry {
  const char* name;
  const char* path;
};
extern const ClipEntry assetClips[];
extern const size_t assetClipCount;

// How much music one update may decode, in bytes of PCM: reads of kDecodeRead
// bytes until kDecodeBudget bytes have come in this update.
constexpr size_t kDecodeRead = 16384;
constexpr size_t kDecodeBudget = 98304;

constexpr double kEffectVolume = 0.7;
constexpr double kMusicVolume = 0.45;

class Manager {
 public:
  // ctx may be null (no audio). assets may be null (synthesised effects
  // only). musicDir is the playlist folder, relative to the working directory.
  Manager(std::unique_ptr<platform::AudioContext> ctx, const platform::AssetStore* assets,
          std::string musicDir = "music");
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // Effects.
  void Play(const std::string& name);
  bool ToggleMute();
  bool Muted() const { return muted; }

  // Music.
  void StartMusic();
  void UpdateMusic();
  void SetMusicEnabled(bool on);
  bool ToggleMusic();
  bool MusicEnabled() const { return ctx != nullptr && !musicOff; }

  // Read access for the program's own checks and tests.
  platform::AudioContext* Context() const { return ctx.get(); }
  bool HasSound(const std::string& name) const { return sounds.count(name) > 0; }
  std::shared_ptr<const platform::PCM> Sound(const std::string& name) const;
  const std::vector<platform::Player>& Playing() const { return playing; }
  const std::vector<Track>& Tracks() const { return musicTracks; }
  int CurrentTrack() const { return musicIdx; }
  const platform::Player* MusicPlayer() const { return musicPlayer ? &*musicPlayer : nullptr; }
  int DecodingTrack() const { return decIdx; }
  size_t DecodedBytes() const { return decBuf.size() * sizeof(int16_t); }
  bool MusicStarted() const { return musicStarted; }
  // A decoded track longer than this fails instead of exhausting memory.
  void SetMaxTrackSeconds(double seconds) { maxTrackSeconds = seconds; }

 private:
  void gc();
  void ensureCurrent();
  void advanceMusic();
  void beginDecode(int idx);
  void stepDecode();
  void endDecode();
  void failTrack(int idx);
  void closeMusicPlayer();
  size_t maxSamples() const;

  std::unique_ptr<platform::AudioContext> ctx;
  SoundTable sounds;
  double volume = kEffectVolume;
  bool muted = false;
  std::vector<platform::Player> playing;

  std::string musicDir;
  bool musicOff = false;
  bool musicStarted = false;
  std::vector<Track> musicTracks;
  int musicIdx = 0;
  std::optional<platform::Player> musicPlayer;
  double musicVol = kMusicVolume;
  bool musicPausedByMute = false;
  std::unique_ptr<Decoder> decReader;
  platform::PCM decBuf;
  int decIdx = -1;
  double maxTrackSeconds = 30 * 60;
};

// NewManager opens the audio device and loads the effects; it never fails.
// Without a device the manager is silent.
std::unique_ptr<Manager> NewManager(const platform::AssetStore* assets);

}  // namespace audio
