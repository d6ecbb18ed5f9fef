#pragma once
// The name entry screen: typing, an on-screen QWERTZ keyboard for arrow keys
// and gamepads, and the mouse, all at once.

#include <string>
#include <utility>
#include <vector>

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "platform/image.h"

namespace scene {

struct NameScreen {
  struct Cell {
    int row, col;
    std::string label;
    double x, y, w, h;
  };
  // The on-screen keyboard's keys for the current screen size, row by row.
  std::vector<Cell> cells(const Context& ctx) const;
  // The name as typed, spaces and all.
  static std::string Typed(const Context& ctx);

  void Update(Context& ctx, const input::Actions& a, double dt);
  void Draw(Context& ctx, platform::Image& screen, platform::Image& ui);

 private:
  static std::string labelAt(int row, int col);
  void activateKey(Context& ctx, const std::string& label);
  void confirmName(Context& ctx);
};

}  // namespace scene
