#pragma once
// What grows or lies on a hex that no building covers: swaying trees on
// forests (one falls when it is felled, and now and then a leaf drifts down),
// grain on fields, cacti in the desert, grass, flowers, fireflies at night and
// puddles after rain on meadows. Every choice comes from the hex's hash, so a
// hex looks the same in every frame and after a restart. Frame-loop thread only.

#include "client/render/world_frame.h"

namespace render {

void drawDecoration(const WorldFrame& f, hexmap::Hex h, state::Ground t);

// How many of the six neighbours of h are forest.
int forestNeighbors(const WorldFrame& f, hexmap::Hex h);
// How many trees a forest hex shows: its tree count in steps of four, one
// more deep inside a forest and one fewer at its edge, fewer when small.
int treesShown(const WorldFrame& f, hexmap::Hex h);

// The "tree3d" picture standing at (cx, baseY), targetH pixels tall, leaning
// by `sway` radians about its foot (positive turns clockwise on screen).
void drawSwayTree(const WorldFrame& f, double cx, double baseY, double targetH, double sway);
// A tree falling over to the right about its foot and fading, p from 0 to 1.
void drawFallingTree(const WorldFrame& f, double baseX, double baseY, double hexSize, double p);
// A tuft of three blades waving with a period of about four seconds.
void drawGrass(platform::Image& dst, double x, double baseY, double hexSize, uint32_t seed,
               double animTime);
// One flower whose petal colour is picked by the seed.
void drawFlower(platform::Image& dst, double x, double baseY, double hexSize, uint32_t seed);
// A picture standing on the ground with a soft shadow, relit when a normal map
// is given and the relighting shader exists.
void drawObject(platform::Image& dst, Sprites& sp, const platform::Image& img,
                const platform::Image& normal, double cx, double baseY, double targetH);

// A young tree, a stick with a triangular crown, standing on (x, baseY).
void drawSapling(platform::Image& dst, double x, double baseY, double size);

}  // namespace render
