#pragma once
// Every screen of the client, one of which is in front. Their order is the
// order of the Phase values the program's checks and tests read.

#include <variant>

#include "client/scene/browser_screen.h"
#include "client/scene/connecting_screen.h"
#include "client/scene/error_screen.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/name_screen.h"
#include "client/scene/result_screen.h"
#include "client/scene/takeover_screen.h"
#include "client/scene/waiting_screen.h"

namespace scene {

enum Phase : int {
  PhaseName = 0,
  PhaseConnecting = 1,
  PhaseBrowser = 2,
  PhaseWaiting = 3,
  PhaseTakeover = 4,
  PhaseInGame = 5,
  PhaseError = 6,
  PhaseResult = 7,
};

struct Screen {
  std::variant<NameScreen, ConnectingScreen, BrowserScreen, WaitingScreen, TakeoverScreen,
               InGameScreen, ErrorScreen, ResultScreen>
      v;
  Phase phase() const { return Phase(v.index()); }
};

}  // namespace scene
