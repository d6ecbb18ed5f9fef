#pragma once
// The wild animals of the map (deer, hares and boars) and the players' pack
// donkeys with their cargo, all from vector shapes. Walking figures swing
// their legs and face the way they go; an idle animal drifts about its hex.
// Frame-loop thread only.

#include <array>

#include "client/render/world_frame.h"
#include "common/protocol/entities.h"

namespace render {

void drawAnimal(const WorldFrame& f, const protocol::Animal& a);
void drawDonkey(const WorldFrame& f, const protocol::Donkey& d);

// A row of legs from hips at (cx + xs[i]·s, baseY − hipH) to feet on baseY.
// With gait 0 every leg stands straight; otherwise neighbouring legs swing in
// opposite phase and lift while swinging forward.
void drawLegs(platform::Image& dst, double cx, double baseY, double s, double hipH, double width,
              double gait, const std::array<double, 4>& xs, platform::Color col);

// The bodies, facing right for dir +1 and left for dir −1.
void drawDeer(platform::Image& dst, double cx, double baseY, double s, double dir, double gait);
void drawBoar(platform::Image& dst, double cx, double baseY, double s, double dir, double gait);
void drawHare(platform::Image& dst, double cx, double baseY, double s, double dir);

// Pack donkeys show at most this many packs on their back.
constexpr size_t kMaxDonkeyPacks = 4;

}  // namespace render
