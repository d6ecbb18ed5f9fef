#pragma once
// Everything that opens over the running game and takes its input while it
// is the top of the in-game screen's stack.

#include <variant>

#include "client/scene/demolish_dialog.h"
#include "client/scene/help_overlay.h"
#include "client/scene/in_game_menu.h"
#include "client/scene/message_list.h"
#include "client/scene/pick_menu.h"
#include "client/scene/reconnect_banner.h"
#include "client/scene/settings_menu.h"
#include "client/scene/stats_overlay.h"
#include "client/scene/trade_panel.h"

namespace scene {

using Overlay = std::variant<PickMenu, DemolishDialog, InGameMenu, SettingsMenu, TradePanel,
                             ReconnectBanner, StatsOverlay, MessageList, HelpOverlay>;

}  // namespace scene
