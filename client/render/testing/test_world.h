#pragma once
// Small hand-made worlds for the drawing tests.

#include <initializer_list>
#include <string>
#include <utility>

#include "client/render/camera.h"
#include "client/state/game.h"

namespace render::testing {

inline state::Game WorldOf(std::initializer_list<std::pair<hexmap::Hex, const char*>> tiles) {
  state::Game g;
  for (const auto& [h, t] : tiles) g.SetTile(h, types::Terrain{t});
  return g;
}

// A camera on a w × h surface with hex (0, 0) at the centre.
inline Camera CameraAt(double hexSize, int w = 200, int h = 200) {
  Camera c;
  c.HexSize = hexSize;
  c.SetScreen(w, h);
  return c;
}

}  // namespace render::testing
