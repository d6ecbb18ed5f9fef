/*
 * Computes daylight and storms from a time in seconds and turns them into tints, rain, cloud
 * shadows, glows and birds. Storm strength drives the sky tint, the wetness, the rain and the
 * clouds, so these agree at a given t. Scattered details come from hashes of an index, a time
 * window or a hex rather than from stored random state, so the same time and inputs give the same
 * picture. The glow image is the one thing kept in a cache.
 */
#include "client/render/atmosphere.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/render/hash.h"
#include "client/render/primitives.h"
#include "platform/context_cache.h"
#include "platform/vector.h"

namespace render {
namespace {

double positiveMod(double x, double m) {
  // fmod keeps the sign of x, so a negative result is moved up by m: −0.1 with m = 1 becomes 0.9.
  // m must be positive.
  const double r = std::fmod(x, m);
  return r < 0 ? r + m : r;
}

}  // namespace

double Nightness(double t) {
  const double phase = positiveMod(t / 300, 1);
  const double noon = 0.5 - 0.5 * std::cos(2 * M_PI * phase);
  // Squaring keeps the dark close to midnight: at t = 75, halfway to noon, the result is 0.25 and
  // not 0.5.
  return (1 - noon) * (1 - noon);
}

double WeatherIntensity(double t, bool weather) {
  if (!weather) return 0;
  const double u = 2 * M_PI * t;
  // Two waves of 487 and 293 seconds must both be near their crests to pass 1.15 together, which
  // spaces the storms irregularly.
  const double s = std::sin(u / 487) + std::sin(1.3 + u / 293) - 1.15;
  if (s <= 0) return 0;
  if (s > 1) return 1;
  // The smooth step has no slope at 0, so a storm sets in gradually; s = 0.5 gives 0.5.
  return s * s * (3 - 2 * s);
}

double Wetness(double t, bool weather) {
  double w = 0;
  // Looks back in ten samples, weighted from 1 now down to 0.1 at 81 seconds ago. A strength of
  // 0.6 found only 27 seconds back counts as 0.7 × 0.6 = 0.42. Taking the largest rather than the
  // sum keeps the result within 1 and never below the present rain.
  for (int k = 0; k <= 9; ++k)
    w = std::max(w, (1 - k / 10.0) * WeatherIntensity(t - 9 * k, weather));
  return w;
}

Tint SkyTint(double t, bool weather) {
  // Cool blue at night, near white at noon, warm at dawn and dusk, greyer in
  // a storm.
  const double noon = 0.5 - 0.5 * std::cos(positiveMod(t / 300, 1) * 2 * M_PI);
  // Peaks at 0.6 when noon is 0.5 (t = 75 and 225) and is 0 at midday and midnight.
  const double warmth = (1 - std::abs(noon - 0.5) * 2) * 0.6;
  const double storm = WeatherIntensity(t, weather);
  const auto channel = [&](double night, double day, double warm, double grey) {
    // Red at t = 75 without a storm: 0.66 + 0.38 × 0.5 = 0.85, then 0.6 of the way to 1.10 gives
    // 1.00.
    const double c = night + (day - night) * noon;
    return float((c + (warm - c) * warmth) * (1 + (grey - 1) * storm));
  };
  return {channel(0.66, 1.04, 1.10, 0.78), channel(0.74, 1.02, 0.90, 0.80),
          channel(0.98, 0.96, 0.74, 0.86)};
}

platform::Image Lit(const platform::Image& dst, double t, bool weather) {
  const Tint k = SkyTint(t, weather);
  return dst.Tinted(k.r, k.g, k.b).WithDarkEdges(kEdgeDarkening, kEdgeInner, kEdgeOuter);
}

int RainStreaks(double storm) {
  // The cutoff must match the one in DrawRain. A strength of 0.5 gives 120 streaks.
  return storm <= 0.02 ? 0 : int(40 + 160 * storm);
}

void DrawRain(platform::Image& dst, double t, bool weather) {
  const double storm = WeatherIntensity(t, weather);
  if (storm <= 0.02) return;
  const double w = dst.Width(), h = dst.Height();
  if (storm > 0.5) {
    // One possible flash per 8-second window, placed by a hash of the window.
    const double win = std::floor(t / 8);
    // The step through int64_t matters for times before 0, since converting a negative double
    // straight to an unsigned type is undefined.
    const double j = jitter(97u + uint32_t(int64_t(win)) * 0x9e3779b1u);
    if (0.45 * storm > j) {
      // j both decides on the flash and delays it. Having passed the test it is below 0.45, so the
      // flash starts within 2.7 seconds and ends well before the window does.
      const double ft = t - 8 * win - 6 * j;
      if (ft >= 0 && ft < 0.22) {
        // Fades to nothing over 0.22 seconds while the sine makes it flicker; the first value is
        // 95 × 0.55, cut to 52.
        const int e = int((1 - ft / 0.22) * 95 * (0.55 + 0.45 * std::sin(95 * ft)));
        platform::FillRect(dst, 0, 0, float(w), float(h),
                           scaleAlpha({235, 240, 255, 255}, std::clamp(e, 0, 255)), false);
      }
    }
  }
  const int n = RainStreaks(storm);
  // The extra 60 pixels hide the wrap: a streak starts 30 above the top edge and jumps back only
  // once it is 30 below the bottom.
  const double span = h + 60;
  for (int i = 0; i < n; ++i) {
    const uint32_t k = uint32_t(i);
    // Seeds depend on the streak's index alone, so a growing storm adds streaks without moving
    // those already falling. a sets the speed, b the starting height, c the opacity and e the
    // column.
    const double a = jitter(12345u + k * 0x9e3779b1u), b = jitter(160487u + k * 147926525u),
                 c = jitter(382698u + k * 683129967u), e = jitter(86416u + k * 1401181143u);
    const double y = positiveMod((a * 180 + 420) * t + b * span, span);
    const double x = (160 + w) * e - 60 - 0.22 * (y - 30);
    const uint8_t alpha = uint8_t((c * 0.4 + 0.35) * storm * 255 * 0.45);
    platform::StrokeLine(dst, float(x), float(y - 30), float(x + 2.6), float(y - 30 + 11), 1.2f,
                         {176, 198, 224, alpha});
  }
}

platform::Image UnderClouds(const platform::Image& dst, const Camera& cam, double t, bool weather) {
  if (cam.HexSize < 20 || !weather) return dst;
  const double storm = WeatherIntensity(t, weather);
  const double W = cam.ScreenW, H = cam.ScreenH;
  // A cloud keeps about nine tenths of the light below it, less in a storm;
  // its edge fades over the outer tenth of its radius.
  const float depth = float(0.275 * (0.22 + 0.3 * storm));
  std::array<platform::SoftShadow, 5> clouds;
  for (int i = 0; i < 5; ++i) {
    // Clouds drift right at 10 to 30 pixels a second, the larger ones faster.
    const double x = positiveMod(430 * i + (5 * i + 10) * t, 700 + W) - 350;
    const double y = positiveMod(257 * i, 200 + H) - 100 + 30 * std::sin(0.1 * t + i);
    const double rx = (1 + 0.5 * storm) * (220 + 60 * i), ry = 0.55 * rx;
    clouds[size_t(i)] = {float(x), float(y), float(rx), float(ry), depth, 0.1f};
  }
  return dst.WithShadows(clouds);
}

const platform::Image& ensureGlow() {
  return platform::ContextCached<platform::Image>("render.glow", [] {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const double d = std::hypot(x - 32, y - 32) / 32;
        uint8_t* p = &px[size_t(y * 64 + x) * 4];
        // Pixels outside the circle keep the zeros of the vector and stay transparent.
        if (d > 1) continue;
        // Opacity falls with the square of the distance left to the rim: 160 in the middle, 40
        // halfway out.
        p[0] = 255, p[1] = 206, p[2] = 120, p[3] = uint8_t((1 - d) * (1 - d) * 160);
      }
    return platform::Image::FromPixels(64, 64, px);
  });
}

void drawGlow(platform::Image& dst, double cx, double cy, double rx, double ry, double strength) {
  if (strength <= 0.02 || rx <= 0 || ry <= 0) return;
  const float s = float(strength);
  drawDiscImage(dst, ensureGlow(), cx, cy, rx, ry, {s, s, s, s});
}

void drawBirds(platform::Image& dst, const state::Game& g, const Camera& cam,
               const std::vector<hexmap::Hex>& tiles) {
  const double hs = cam.HexSize;
  if (hs < 34) return;
  if (tiles.empty()) return;
  // At most 40 tiles are tried however large the world is; 1000 tiles give a stride of 26 and 39
  // tries. The + 1 keeps the stride from being 0, which would never end the loop.
  const size_t stride = tiles.size() / 40 + 1;
  const double W = cam.ScreenW, H = cam.ScreenH;
  const hexmap::Layout l = cam.Layout();
  int drawn = 0;
  for (size_t i = 0; i < tiles.size() && drawn < 8; i += stride) {
    const hexmap::Hex h = tiles[i];
    const state::Ground t = g.GroundAt(h);
    if (t != state::Ground::Forest && t != state::Ground::Meadow) continue;
    const uint32_t seed = hashHex(h);
    const auto [X, Y] = l.ToPixel(h);
    const double ang = (seed % 628) / 100.0 + (0.35 + 0.3 * jitter(seed)) * g.AnimTime;
    const double u = (1.4 + 1.6 * jitter(7 * seed + 1)) * hs;
    const double x = X + std::cos(ang) * u;
    // The circle is flattened to 0.45 of its height and raised above the tile by 1.4 hexes plus
    // the ground's elevation.
    const double y = Y - (1.4 * hs + elevationOf(t) * hs) + u * std::sin(ang) * 0.45;
    // Birds well outside the screen are skipped before they count, so they do not use up the
    // eight.
    if (x < -3 * hs || x > W + 3 * hs || y < -3 * hs || y > H + 3 * hs) continue;
    drawBird(dst, x, y, hs, g.AnimTime, seed);
    ++drawn;
  }
}

void drawBird(platform::Image& dst, double x, double y, double hexSize, double t, uint32_t seed) {
  const double flap = std::sin(7 * t + (seed % 100) * 0.0625);
  // A positive flap puts the wing tips above the body, by up to 4.4 pixels at hex size 50.
  const double w = 0.16 * hexSize, tipY = y - flap * w * 0.55;
  // Below hex size 40 the width stays at 1.2 pixels.
  const float width = float(std::max(0.03 * hexSize, 1.2));
  const platform::Color c{45, 45, 55, 220};
  platform::StrokeLine(dst, float(x - w), float(tipY), float(x), float(y), width, c);
  platform::StrokeLine(dst, float(x), float(y), float(x + w), float(tipY), width, c);
}

}  // namespace render
