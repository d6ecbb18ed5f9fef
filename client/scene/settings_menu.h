#pragma once
// The settings list over the running game.

#include <string>
#include <string_view>

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "client/scene/in_game_menu.h"
#include "platform/image.h"

namespace scene {

struct InGameScreen;

// The settings list, opened from the in-game menu; every setting but the
// grid is saved the moment it changes.
struct SettingsMenu {
  MenuList list;

  bool Update(Context& ctx, InGameScreen& game, const input::Actions& a);
  void Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const;
};

// A setting's value as its row shows it; empty for rows without one.
std::string settingValue(const Context& ctx, std::string_view key);

}  // namespace scene
