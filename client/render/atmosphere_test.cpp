/*
 * Checks day, night, storm, wetness, cloud, glow and bird effects in two ways. The plain tests
 * compare numbers at fixed times on the animation clock. The pixel tests draw into a fresh image
 * on a headless device, then count vertices or read the pixels back. Both fixtures carry their own
 * weather switch, which a test turns off midway to compare the same instant with and without
 * weather.
 */
#include "client/render/atmosphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "client/render/testing/test_world.h"
#include "client/render/world.h"
#include "platform/gl_device.h"
#include "platform/testing/headless_fixture.h"
#include "platform/vector.h"

namespace render {
namespace {

// The weather switch of the settings, on unless a test turns it off.
class Weather : public ::testing::Test {
 protected:
  bool weather_ = true;
};

// The cycle lasts 300, darkest at 0 and brightest at 150. The quarter points must give 0.25, where
// a plain cosine blend would give 0.5.
TEST_F(Weather, DayAndNight) {
  EXPECT_DOUBLE_EQ(Nightness(0), 1);
  EXPECT_NEAR(Nightness(150), 0, 1e-12);
  EXPECT_NEAR(Nightness(75), 0.25, 1e-12);
  EXPECT_NEAR(Nightness(225), 0.25, 1e-12);
  for (double t : {12.0, 99.5, 260.0}) EXPECT_NEAR(Nightness(t), Nightness(t + 300), 1e-9);
}

TEST_F(Weather, StormsComeAndGo) {
  EXPECT_GT(WeatherIntensity(30, weather_), 0);
  EXPECT_EQ(WeatherIntensity(300, weather_), 0);
  double peak = 0;
  // Steps of 0.5 sample the range 2000 times, so a peak above 0.9 must last long enough to be hit
  // by this grid. AStormGreysTheLight walks the same grid and relies on that peak.
  for (double t = 0; t < 1000; t += 0.5) {
    const double s = WeatherIntensity(t, weather_);
    ASSERT_GE(s, 0);
    ASSERT_LE(s, 1);
    peak = std::max(peak, s);
  }
  EXPECT_GT(peak, 0.9);
  weather_ = false;
  EXPECT_EQ(WeatherIntensity(30, weather_), 0);
  EXPECT_EQ(Wetness(70, weather_), 0);
}

TEST_F(Weather, GroundDriesAfterTheRain) {
  // The first episode ends somewhere after a minute.
  double end = 30;
  while (WeatherIntensity(end, weather_) > 0) end += 0.01;
  // Right after the rain the ground is as wet as the storm of 9 s before, less a tenth.
  EXPECT_GE(Wetness(end, weather_), 0.9 * WeatherIntensity(end - 9, weather_));
  EXPECT_GT(Wetness(end, weather_), 0);
  // The drying is pinned from both sides: still damp 40 after the rain, and exactly 0 at 82, not
  // merely close to it.
  EXPECT_LE(Wetness(end + 40, weather_), 0.5);
  EXPECT_GT(Wetness(end + 40, weather_), 0);
  EXPECT_EQ(Wetness(end + 82, weather_), 0);
}

class WeatherPixels : public platform::testing::HeadlessTest {
 protected:
  // A time whose storm gives exactly `streaks` rain streaks.
  static double TimeWithStreaks(int streaks) {
    // The fine step keeps the search from jumping over a streak count while the intensity climbs.
    // It asks for weather explicitly, whatever weather_ says, and gives -1 when no time fits,
    // which callers must check.
    for (double t = 0; t < 1000; t += 0.001)
      if (RainStreaks(WeatherIntensity(t, true)) == streaks) return t;
    return -1;
  }
  // Counts the vertices that `draw` adds. The first flush keeps geometry queued earlier out of the
  // difference, and the second brings in what `draw` itself queued.
  int VerticesOf(const std::function<void(platform::Image&)>& draw) {
    platform::Image img = platform::Image::New(640, 400);
    auto& dev = platform::detail::Dev();
    dev.Flush();
    const int v0 = dev.Stats().vertices;
    draw(img);
    dev.Flush();
    return dev.Stats().vertices - v0;
  }
  bool weather_ = true;
};

TEST_F(WeatherPixels, RainStreakCountFollowsTheStorm) {
  // One sample stroke is measured instead of assuming a vertex count, so the test survives a
  // change in how strokes are tessellated. The total then matches 88 strokes exactly, which leaves
  // no room for other geometry at this intensity.
  const int perStreak = VerticesOf([](platform::Image& img) {
    platform::StrokeLine(img, 10, 10, 12.6f, 21, 1.2f, {176, 198, 224, 40});
  });
  ASSERT_GT(perStreak, 0);
  const double t = TimeWithStreaks(88);
  ASSERT_GT(t, 0);
  EXPECT_NEAR(WeatherIntensity(t, weather_), 0.3, 0.01);
  EXPECT_EQ(VerticesOf([&](platform::Image& img) { DrawRain(img, t, weather_); }), 88 * perStreak);
  weather_ = false;
  EXPECT_EQ(VerticesOf([&](platform::Image& img) { DrawRain(img, t, weather_); }), 0);
}

TEST_F(WeatherPixels, StrongStormsFlashTheWholePicture) {
  // Find an instant inside a flash: the whole picture lightens.
  int flashes = 0;
  for (double t = 0; t < 2000 && flashes == 0; t += 0.05) {
    // Weak moments are skipped before an image is made, which keeps the long scan affordable.
    if (WeatherIntensity(t, weather_) <= 0.5) continue;
    platform::Image img = platform::Image::New(64, 64);
    img.Fill({0, 0, 0, 255});
    DrawRain(img, t, weather_);
    const auto px = img.ReadPixels();
    int lit = 0;
    // Four bytes make a pixel and offset 2 is blue. Streaks light some pixels of the black
    // picture, so a flash counts when 64 × 64 = 4096 of them are lit.
    for (size_t i = 0; i < px.size(); i += 4) lit += px[i + 2] > 10;
    flashes += lit == 64 * 64;
  }
  EXPECT_GT(flashes, 0);
}

TEST_F(WeatherPixels, TheHourTintsTheWorldAndItsEdgesAreDarker) {
  // With the weather off, no storm grey mixes into the tint of the hour.
  weather_ = false;
  // The world is many small shapes; so is this picture: 10 × 10 squares, a
  // blue band of them on top.
  auto drawAt = [&](double t) {
    platform::Image dst = platform::Image::New(200, 100);
    platform::Image lit = Lit(dst, t, weather_);
    for (int y = 0; y < 100; y += 10)
      for (int x = 0; x < 200; x += 10)
        platform::FillRect(
            lit, float(x), float(y), 10, 10,
            y < 20 ? platform::Color{0, 0, 250, 255} : platform::Color{200, 200, 200, 255}, false);
    return dst.ReadPixels();
  };
  const auto noon = drawAt(150), night = drawAt(0);
  const auto c = At(noon, 200, 100, 50);
  EXPECT_NEAR(c.r, 208, 1);  // 200 × 1.04
  EXPECT_NEAR(c.g, 204, 1);
  EXPECT_NEAR(c.b, 192, 1);
  const auto n = At(night, 200, 100, 50);
  EXPECT_NEAR(n.r, 132, 1);  // 200 × 0.66
  EXPECT_NEAR(n.b, 196, 1);
  // The band keeps its place; the far corner is darkened by what the edge
  // rule gives there, and a square near the middle not at all.
  EXPECT_GT(At(noon, 200, 100, 5).b, 200);
  EXPECT_LT(At(noon, 200, 100, 5).r, 10);
  // The corner lies hypot(0.5, 0.5) ≈ 0.707 from the middle, measured in shares of the picture's
  // sides. Its place between the two radii goes through a smoothstep.
  const double s =
      std::clamp((std::hypot(0.5, 0.5) - kEdgeInner) / (kEdgeOuter - kEdgeInner), 0.0, 1.0);
  const double corner = 1 - kEdgeDarkening * s * s * (3 - 2 * s);
  EXPECT_NEAR(At(noon, 200, 199, 99).r, 208 * corner, 4);
  // Without this bound, constants that darken nothing would still pass the comparison above.
  EXPECT_LT(corner, 0.85);
  EXPECT_EQ(At(noon, 200, 120, 50).r, c.r);
}

TEST_F(Weather, AStormGreysTheLight) {
  double t = 0;
  while (WeatherIntensity(t, weather_) < 0.9) t += 0.5;
  const double storm = WeatherIntensity(t, weather_);
  const Tint grey = SkyTint(t, weather_);
  weather_ = false;
  const Tint clear = SkyTint(t, weather_);
  // Dividing two tints of the same instant cancels the hour. For a storm of 0.9, red keeps 1 -
  // 0.198 = 0.802 and blue 0.874.
  EXPECT_NEAR(grey.r / clear.r, 1 - 0.22 * storm, 0.001);
  EXPECT_NEAR(grey.b / clear.b, 1 - 0.14 * storm, 0.001);
}

TEST_F(WeatherPixels, CloudsShadeTheGroundWithWeatherAndSize) {
  // Ground of small grey squares under the clouds: how many pixels are
  // darker than the grey.
  auto shaded = [&](double hs) {
    platform::Image img = platform::Image::New(320, 200);
    platform::Image ground = UnderClouds(img, testing::CameraAt(hs, 320, 200), 12.5, weather_);
    for (int y = 0; y < 200; y += 8)
      for (int x = 0; x < 320; x += 8)
        platform::FillRect(ground, float(x), float(y), 8, 8, {200, 200, 200, 255}, false);
    int n = 0;
    const auto px = img.ReadPixels();
    for (size_t i = 0; i < px.size(); i += 4) n += px[i] < 200;
    return n;
  };
  const int under = shaded(20);
  EXPECT_GT(under, 320 * 200 / 10);
  EXPECT_LT(under, 320 * 200);  // the clouds leave gaps
  // The zoom limit is sharp: clouds appear at 20 and are gone at 19.9, though the weather is still
  // on.
  EXPECT_EQ(shaded(19.9), 0);
  weather_ = false;
  EXPECT_EQ(shaded(20), 0);
}

TEST_F(WeatherPixels, GlowIsWarmAndFadesOut) {
  platform::Image img = platform::Image::New(100, 100);
  // A faint strength and a zero radius must each leave the picture untouched.
  drawGlow(img, 50, 50, 20, 20, 0.02);
  drawGlow(img, 50, 50, 0, 20, 1);
  for (uint8_t b : img.ReadPixels()) ASSERT_EQ(b, 0);
  drawGlow(img, 50, 50, 20, 20, 1);
  const auto px = img.ReadPixels();
  // With a radius of 20, the samples lie 0, 17 and 25 pixels from the centre: full, nearly faded
  // and outside.
  const auto c = At(px, 100, 50, 50), edge = At(px, 100, 50, 67), out = At(px, 100, 50, 75);
  EXPECT_NEAR(c.a, 160, 8);
  EXPECT_NEAR(c.r, 160, 8);  // (255, 206, 120) premultiplied by 160
  EXPECT_NEAR(c.g, 129, 8);
  EXPECT_NEAR(c.b, 75, 8);
  EXPECT_LT(edge.a, c.a / 4);
  EXPECT_EQ(out.a, 0);
}

TEST_F(WeatherPixels, BirdsNeedCloseZoomAndGreenLand) {
  Renderer renderer;
  auto painted = [&](const state::Game& g, double hs) {
    platform::Image img = platform::Image::New(300, 300);
    drawBirds(img, g, testing::CameraAt(hs, 300, 300), renderer.SortedTiles(g));
    int n = 0;
    const auto px = img.ReadPixels();
    // The image starts transparent, so a nonzero alpha byte marks a painted pixel.
    for (size_t i = 3; i < px.size(); i += 4) n += px[i] != 0;
    return n;
  };
  state::Game meadow = testing::WorldOf({{{0, 0}, "Meadow"}, {{1, 0}, "Forest"}});
  EXPECT_GT(painted(meadow, 34), 0);
  EXPECT_EQ(painted(meadow, 33), 0);
  const state::Game desert = testing::WorldOf({{{0, 0}, "Desert"}, {{1, 0}, "Water"}});
  EXPECT_EQ(painted(desert, 60), 0);
}

}  // namespace
}  // namespace render
