/*
 * Checks playback in two ways: through SDL's dummy driver, where the device thread does the
 * mixing, and through an offline context, where explicit Mix calls make every sample predictable.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "common/testing/wait.h"

namespace platform {
namespace {

TEST(Audio, ShortPlayerPlaysThenStopsOnTheDevice) {
  // Must be set before Open, which initialises SDL audio and picks the driver.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto ctx = AudioContext::Open();
  ASSERT_TRUE(ctx) << ctx.error().message;
  auto pcm = std::make_shared<PCM>(size_t(kSampleRate / 10) * 2, int16_t(1000));  // 0.1 s
  Player p = (*ctx)->NewPlayer(pcm);
  EXPECT_FALSE(p.IsPlaying());
  p.Play();
  EXPECT_TRUE(p.IsPlaying());
  // The device's thread plays the tenth of a second when the machine lets it.
  EXPECT_TRUE(common::testing::Eventually([&] { return !p.IsPlaying(); }));
  // The position stops at the PCM's end, although 4800 frames do not fill whole buffers of 1024.
  EXPECT_EQ(p.Position(), size_t(kSampleRate / 10));
  // The device has to close before its subsystem shuts down.
  ctx->reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(Audio, MixerAppliesVolumePauseCloseAndClipping) {
  auto ctx = AudioContext::Offline();
  auto loud = std::make_shared<PCM>(200, int16_t(30000));
  Player a = ctx->NewPlayer(loud), b = ctx->NewPlayer(loud);
  a.SetVolume(0.5);
  a.Play();
  std::vector<int16_t> out(8);
  a.Pause();
  ctx->Mix(out.data(), 4);
  EXPECT_EQ(out[0], 0);  // paused
  size_t pos = a.Position();
  a.Play();
  b.Play();
  ctx->Mix(out.data(), 4);
  EXPECT_EQ(out[0], 32767);  // 15000 + 30000 clips
  EXPECT_EQ(a.Position(), pos + 4);
  b.Close();
  b.Play();  // a closed player stays closed
  EXPECT_FALSE(b.IsPlaying());
  ctx->Mix(out.data(), 4);
  // Only the half-volume player is left in the mix.
  EXPECT_NEAR(out[1], 15000, 1);
}

}  // namespace
}  // namespace platform
