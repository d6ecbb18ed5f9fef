#pragma once
// The tools settlers work with and what flies off them: the builder's hammer
// and its dust, the lumberjack's axe and the stonemason's pickaxe with their
// chips, the farmer's sickle, the sawyer's saw and its sawdust, the hunter's
// bow, the fisher's rod, and the speech bubble of a worker who waits for
// input. Each shape takes a hand point, a size in pixels and the swing of its
// work cycle or the animation clock `t`. Frame-loop thread only.

#include <cstdint>

#include "platform/color.h"
#include "platform/image.h"

namespace render {

// The swing of a work cycle of 2.2 s: three full swings and part of a fourth
// (|sin 7t| up to 1.452 s, where it drops to 0), then a rest. 0 … 1.
double toolSwing(double t);

// One hammer blow every 2π/8 s about the hand at (pivotX, pivotY).
void drawHammer(platform::Image& dst, double pivotX, double pivotY, double size, double t);
// Three specks of dust for 0.3 s after each hammer blow.
void drawHammerDust(platform::Image& dst, double x, double y, double size, double t, uint32_t seed);
void drawAxeSwing(platform::Image& dst, double px, double py, double size, double s);
void drawPickaxeSwing(platform::Image& dst, double px, double py, double size, double s);
void drawSickle(platform::Image& dst, double px, double py, double size, double s);
// The saw slides back and forth with the swing.
void drawSawMotion(platform::Image& dst, double px, double py, double size, double s);
// Four grains that fall and fade, over and over.
void drawSawdust(platform::Image& dst, double x, double y, double size, double t, uint32_t seed);
// Chips thrown up and falling back for 0.38 s after each of the three blows
// of a work cycle.
void drawWorkChips(platform::Image& dst, double x, double y, double size, double t,
                   platform::Color col, uint32_t seed);
// As the swing rises the string relaxes and the arrow shoots forward.
void drawBow(platform::Image& dst, double px, double py, double size, double s);
// The rod reaches toward dir (−1 left, +1 right); the float bobs with the swing.
void drawFishingRodSwing(platform::Image& dst, double px, double py, double size, double s,
                         int dir);
// A white bubble with "…" over the figure, its dark dot stepping along every
// half second.
void drawWaitingGesture(platform::Image& dst, double px, double baseY, double targetH, double t);

}  // namespace render
