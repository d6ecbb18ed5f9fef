#pragma once
// Geometry of the right-click pick menu, shared by its input and its drawing
// so that what is hit is what is drawn.

#include <utility>
#include <vector>

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "common/catalog/buildings.h"
#include "common/hex/hex.h"
#include "platform/image.h"

namespace scene {

inline constexpr int kPickWidth = 300;
inline constexpr int kPickHeader = 24;
inline constexpr int kPickRowPitch = 28;
inline constexpr int kPickBottom = 8;

// The row of a menu whose top-left is (pickX, pickY) under (mx, my): -1 beside
// the menu or on its header, otherwise counted down from the first row (rows
// past the end come back as such and match nothing).
int pickRowAt(int pickX, int pickY, int mx, int my);
// Where a menu of `rows` rows opened at (mx, my) goes: moved left or up to
// stay on screen, but never above or left of the screen's corner, so a menu
// taller than the screen starts at the top.
std::pair<int, int> clampPickMenu(int mx, int my, int rows, int screenW, int screenH);

struct InGameScreen;

// The menu of one hex, opened by a right click: the kinds that can be built
// there with their costs, then demolition and priority where they apply.
struct PickMenu {
  hexmap::Hex hex;
  int x = 0, y = 0;  // top-left corner, in interface units
  std::vector<types::BuildingType> opts;
  bool canDemolish = false, canPriority = false, priorityOn = false;

  int rows() const;
  // The rows of the demolish and priority entries; -1 where there is none.
  std::pair<int, int> extraRows() const;
  bool Update(Context& ctx, InGameScreen& game, const input::Actions& a);
  void Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const;
};

}  // namespace scene
