#pragma once
// Time of day and weather: a 300-second day and recurring storms, both pure
// functions of a time in seconds; the light they cast on the world and the
// darkened edges of the picture; rain with lightning; drifting cloud
// shadows; the warm glow of lights; and birds circling over the green land.

#include <vector>

#include "client/render/camera.h"
#include "client/state/game.h"
#include "platform/image.h"

namespace render {

// Darkness from 0 (noon, t = 150) to 1 (midnight, t = 0), period 300 s.
double Nightness(double t);
// Storm strength 0…1; 0 whenever the weather is off (Effects::Weather).
double WeatherIntensity(double t, bool weather);
// Ground wetness that lingers up to 81 s after rain, fading in 9 s steps.
double Wetness(double t, bool weather);

// The light of the time of day and the storm, as a factor per channel that
// every colour of the world is multiplied by (a channel above 1 warms).
struct Tint {
  float r = 1, g = 1, b = 1;
};
Tint SkyTint(double t, bool weather);
// The edges of the world's picture are darker: by up to kEdgeDarkening of a
// colour, growing smoothly from kEdgeInner to kEdgeOuter of the way from the
// middle (in fractions of width and height).
constexpr float kEdgeDarkening = 0.3f, kEdgeInner = 0.38f, kEdgeOuter = 0.92f;
// Lit is dst as a target drawn in the light of game time t, its edges
// darkened; both come with every shape drawn, at no cost per pixel.
platform::Image Lit(const platform::Image& dst, double t, bool weather);

// DrawRain draws the rain streaks and lightning of game time t over all of dst.
void DrawRain(platform::Image& dst, double t, bool weather);
// How many streaks a storm of this strength has (none at 0.02 or below).
int RainStreaks(double storm);
// UnderClouds is dst as a target drawn under five drifting cloud shadows in
// screen space; dst itself below hex size 20 or with the weather off.
platform::Image UnderClouds(const platform::Image& dst, const Camera& cam, double t, bool weather);
// The warm glow of a light, scaled to radii rx × ry and by strength.
void drawGlow(platform::Image& dst, double cx, double cy, double rx, double ry, double strength);
const platform::Image& ensureGlow();
// Up to eight birds over forests and meadows (not below hex size 34), looked
// for among the tiles in `tileOrder`, every tile of the world top row first.
void drawBirds(platform::Image& dst, const state::Game& g, const Camera& cam,
               const std::vector<hexmap::Hex>& tileOrder);
void drawBird(platform::Image& dst, double x, double y, double hexSize, double t, uint32_t seed);

}  // namespace render
