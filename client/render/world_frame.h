#pragma once
// The inputs every drawing pass of one world frame shares: the target, the
// world, the camera with its layout for this frame, the sprite store and the
// effect switches as they stand for this frame.

#include <array>

#include "client/render/atmosphere.h"
#include "client/render/camera.h"
#include "client/render/primitives.h"
#include "client/render/sprites.h"
#include "client/state/game.h"
#include "platform/image.h"

namespace render {

struct WorldFrame {
  WorldFrame(platform::Image& dst, const state::Game& g, const Camera& cam, Sprites& sp,
             Effects fx = {}, bool showGrid = false)
      : dst(dst),
        g(g),
        cam(cam),
        sp(sp),
        l(cam.Layout()),
        hs(cam.HexSize),
        small(lodSmall(cam, fx.ReducedDetail)),
        far(lodFar(cam)),
        showGrid(showGrid),
        night(Nightness(g.GameTime())),
        wet(Wetness(g.GameTime(), fx.Weather)) {
    const auto cs = l.Corners({0, 0});
    for (size_t i = 0; i < 6; ++i) cornerOffset[i] = {cs[i].X - l.OriginX, cs[i].Y - l.OriginY};
  }

  platform::Image& dst;
  const state::Game& g;
  const Camera& cam;
  Sprites& sp;
  hexmap::Layout l;
  double hs;
  bool small;  // lodSmall for this frame
  bool far;    // lodFar for this frame
  bool showGrid;
  // Set when drawing into the kept ground pictures: what moves (foam, a
  // falling tree) is left out there and drawn over them every frame.
  bool staticOnly = false;
  // How dark it is, on the game clock that also drives the sky pass, so that
  // lights come on exactly when the picture darkens. The animation clock
  // counts this client's play and would put lit windows under a noon sky.
  double night;
  // How wet the ground is, on the same clock as the rain it follows; worked
  // out once per frame because it looks back over the last storms.
  double wet;
  // Every hex's corners lie at the same offsets from its centre, so they are
  // worked out once per frame rather than with six sines and cosines per hex.
  std::array<hexmap::Point, 6> cornerOffset;

  std::array<hexmap::Point, 6> corners(hexmap::Hex h) const {
    const hexmap::Point c = l.ToPixel(h);
    std::array<hexmap::Point, 6> out;
    for (size_t i = 0; i < 6; ++i) out[i] = {c.X + cornerOffset[i].X, c.Y + cornerOffset[i].Y};
    return out;
  }

  // The culling test on one anchor point, with a margin generous enough for
  // tall things whose anchor is just off screen.
  bool visible(hexmap::Point p) const {
    const double m = 64 + 2 * hs;
    return -m < p.X && p.X < cam.ScreenW + m && -m < p.Y && p.Y < cam.ScreenH + m;
  }

  // The ground of a tile; Ground::None off the map.
  state::Ground groundAt(hexmap::Hex h) const { return g.GroundAt(h); }
  double elevAt(hexmap::Hex h, double offMap) const {
    const state::Ground t = g.GroundAt(h);
    return t == state::Ground::None ? offMap : elevationOf(t);
  }
  bool isWater(hexmap::Hex h) const { return g.GroundAt(h) == state::Ground::Water; }
};

}  // namespace render
