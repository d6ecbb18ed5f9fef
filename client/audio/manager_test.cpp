/*
 * Checks the effects half of the manager: which version wins when a clip and a synthesised sound
 * share a name, at what volume each effect plays, how mute and finished players are handled, and
 * that a manager without a context does nothing. Most tests use an offline context, where playback
 * advances only when the test calls Mix, so the state of the players is exact.
 */
#include "client/audio/manager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "client/audio/clip.h"
#include "client/audio/test_tracks.h"

platform::EmbeddedFiles kolta_assets_audio_clips();

namespace audio {
namespace {

const platform::AssetStore& clips() {
  // Built once and shared, so it outlives the managers that are given its address.
  static const platform::AssetStore store(kolta_assets_audio_clips());
  return store;
}

std::unique_ptr<Manager> offlineManager() {
  return std::make_unique<Manager>(platform::AudioContext::Offline(), &clips());
}

TEST(Manager, OpensTheDeviceAndLoadsEveryClipOverTheSynthesisedOnes) {
  // Has to precede NewManager, which opens the device; the dummy driver needs no sound hardware.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto m = NewManager(&clips());
  ASSERT_TRUE(m->Context());
  const SoundTable synth = buildSounds();
  ASSERT_EQ(assetClipCount, 9u);
  for (const ClipEntry& e : std::span(assetClips, assetClipCount)) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(m->HasSound(e.name));
    EXPECT_EQ(*m->Sound(e.name), *loadClip(clips(), e.path));
    if (synth.count(e.name)) {
      // Tells a loaded clip from the synthesised sound it replaces; a name without a synthesised
      // version, such as confirm, has nothing to compare with.
      EXPECT_NE(*m->Sound(e.name), *synth.at(e.name));
    }
  }
  EXPECT_EQ(*m->Sound("coin"), *synth.at("coin"));  // no clip: synthesised
  m->Play("click");
  EXPECT_EQ(m->Playing().size(), 1u);
  // The manager closes its players and context before SDL's audio is shut down.
  m.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(Manager, WithoutClipsTheSynthesisedEffectsRemain) {
  Manager m(platform::AudioContext::Offline(), nullptr);
  EXPECT_EQ(*m.Sound("click"), *buildSounds().at("click"));
  EXPECT_FALSE(m.HasSound("step"));
  EXPECT_FALSE(m.HasSound("confirm"));
  m.Play("step");  // no entry: nothing
  EXPECT_TRUE(m.Playing().empty());
}

TEST(Manager, PlaysEachEffectAtItsVolume) {
  auto m = offlineManager();
  // Coin and step play at half the effect volume of 0.7.
  const std::pair<const char*, double> cases[] = {
      {"coin", 0.35}, {"step", 0.35}, {"click", 0.7}, {"confirm", 0.7}, {"complete", 0.7}};
  for (const auto& [name, volume] : cases) {
    m->Play(name);
    ASSERT_FALSE(m->Playing().empty());
    EXPECT_NEAR(m->Playing().back().Volume(), volume, 1e-6) << name;
    EXPECT_TRUE(m->Playing().back().IsPlaying());
  }
  // What reaches the mixer is the clip at that volume.
  auto quiet = offlineManager();
  quiet->Play("click");
  // 400 samples are 200 stereo frames; the tolerance of 1 below allows for rounding.
  std::vector<int16_t> out(400);
  quiet->Context()->Mix(out.data(), 200);
  const platform::PCM& click = *quiet->Sound("click");
  for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], click[i] * 0.7, 1.0) << i;
}

TEST(Manager, MuteSilencesEffects) {
  auto m = offlineManager();
  EXPECT_FALSE(m->Muted());
  EXPECT_TRUE(m->ToggleMute());
  EXPECT_TRUE(m->Muted());
  m->Play("click");
  EXPECT_TRUE(m->Playing().empty());
  EXPECT_FALSE(m->ToggleMute());
  m->Play("click");
  EXPECT_EQ(m->Playing().size(), 1u);
  m->Play("no such effect");
  EXPECT_EQ(m->Playing().size(), 1u);
}

// Play drops ended players before it adds the new one: the sixth click removes the five that the
// mix finished, and clicks six to ten remain.
TEST(Manager, FinishedPlayersAreDroppedOnTheNextPlay) {
  auto m = offlineManager();
  std::vector<int16_t> out(2 * 4000);
  for (int i = 0; i < 10; ++i) {
    m->Play("click");
    if (i == 4) m->Context()->Mix(out.data(), 4000);  // the first five clicks end
  }
  ASSERT_EQ(m->Playing().size(), 5u);
  for (const platform::Player& p : m->Playing()) EXPECT_TRUE(p.IsPlaying());
}

// A manager without an audio context is "no audio": nothing plays, music stays
// off and not even the music folder is looked at.
TEST(Manager, WithoutAContextEveryOperationDoesNothing) {
  testing::ScratchDir dir;
  // A playable track, so the empty track list below shows that the folder was not read.
  dir.Write("a.ogg", testing::MakeOgg(0.2));
  Manager m(nullptr, &clips(), dir.Path().string());
  ::testing::internal::CaptureStderr();
  m.Play("click");
  EXPECT_FALSE(m.ToggleMute());
  EXPECT_FALSE(m.Muted());
  m.SetMusicEnabled(true);
  EXPECT_FALSE(m.ToggleMusic());
  EXPECT_FALSE(m.MusicEnabled());
  m.StartMusic();
  for (int i = 0; i < 5; ++i) m.UpdateMusic();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(m.Playing().empty());
  EXPECT_FALSE(m.MusicStarted());
  EXPECT_TRUE(m.Tracks().empty());
  EXPECT_FALSE(m.HasSound("click"));
}

}  // namespace
}  // namespace audio
