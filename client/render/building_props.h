#pragma once
// The small vector shapes around buildings: the props that stand in front of
// some kinds (axe, saw, logs, saplings), the work each kind shows while it is
// busy (windmill sails, water wheel, oven smoke, smokehouse, fishing rod,
// sheep, trading crates), and the priority star of a building site. Every
// shape is rebuilt from primitives each frame, on the frame-loop thread; `t`
// is the animation clock and sizes are in pixels.

#include <string_view>

#include "client/render/world_frame.h"
#include "common/protocol/entities.h"

namespace render {

// A mill turns with the wind unless one of its six neighbours is water.
bool millUsesWind(const WorldFrame& f, hexmap::Hex h);

// The props of a finished building of `type`, standing on baseY.
void drawBuildingProps(const WorldFrame& f, double cx, double baseY, std::string_view type);
// What a finished building shows of its work; `working` when it is occupied
// and has its input.
void drawBuildingActivity(const WorldFrame& f, const protocol::Building& b, double cx,
                          double groundY, double targetH, bool working);

void drawStar(platform::Image& dst, double cx, double cy, double r, platform::Color c);
void drawWindmillSails(platform::Image& dst, double x, double y, double r, double t, bool spinning);
void drawMillWheel(platform::Image& dst, double x, double y, double r, double t, bool spinning);
// Three puffs that rise 1.8 × size, swell and fade; each id has its own phase.
void drawSmoke(platform::Image& dst, double x, double baseY, double size, double t,
               std::string_view id);
void drawPretzel(platform::Image& dst, double x, double y, double size);
void drawSmoker(platform::Image& dst, double x, double baseY, double size, bool working, double t,
                std::string_view id);
void drawSlaughterBench(platform::Image& dst, double x, double baseY, double size);
void drawCleaver(platform::Image& dst, double x, double baseY, double size);
void drawSheep(platform::Image& dst, double x, double baseY, double size);
void drawFishingRod(platform::Image& dst, double x, double baseY, double size);
void drawLogs(platform::Image& dst, double x, double baseY, double size);
void drawAxe(platform::Image& dst, double x, double baseY, double size);
void drawSaw(platform::Image& dst, double x, double baseY, double size);

}  // namespace render
