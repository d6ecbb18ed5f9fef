#pragma once
// Geometry and rows of the two lists drawn over the running game, the in-game
// menu and its settings. Input and drawing share them, so that the row a
// click hits is the row drawn under the pointer.

#include <array>
#include <span>

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "platform/image.h"

namespace scene {

// The rows' translation keys, top to bottom.
inline constexpr std::array<const char*, 5> kMenuOptions = {
    "menu.resume", "menu.pause", "menu.settings", "menu.leave", "menu.quit"};
inline constexpr std::array<const char*, 10> kSettingsOptions = {
    "set.music",      "set.weather",   "set.detail",  "set.grid",      "set.fullscreen",
    "set.edgescroll", "set.buildhelp", "set.uiScale", "set.frameRate", "set.back"};

inline constexpr int kMenuRowW = 320;
inline constexpr int kMenuRowH = 34;
inline constexpr int kMenuRowPitch = 40;

// The top of the first of n rows: the list is centred on the screen, in whole
// pixels.
inline int menuTop(int screenH, int n) {
  return screenH / 2 - n * kMenuRowPitch / 2;
}
inline int menuLeft(int screenW) {
  return screenW / 2 - kMenuRowW / 2;
}

// The row of an n-row list under (mx, my), or -1. The gap below a row belongs
// to that row, so the pointer never falls between two rows.
int menuRowAtN(int screenW, int screenH, int mx, int my, int n);

struct InGameScreen;

// The keys and the pointer on a list of n rows. The pointer selects a row
// when it moves, not while it rests, so that a list opened with the pointer
// over a row still answers the keys; with a gamepad connected it selects
// nothing, as it may rest anywhere.
struct MenuList {
  int sel = 0;
  int mouseX = 0, mouseY = 0;  // where the pointer was at the last update

  struct Choice {
    bool cancel = false;
    int activate = -1;  // the row chosen, -1 none
  };
  Choice Update(const Context& ctx, const input::Actions& a, int n);
  void Draw(Context& ctx, platform::Image& ui, const char* title, std::span<const char* const> keys,
            bool values) const;
};

// The menu Escape opens over the running game.
struct InGameMenu {
  MenuList list;

  bool Update(Context& ctx, InGameScreen& game, const input::Actions& a);
  void Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const;
};

}  // namespace scene
