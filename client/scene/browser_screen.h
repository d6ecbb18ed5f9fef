#pragma once
// The game browser: the server's open games, refreshed on its own, where the
// player joins, creates or deletes a game.

#include <string>

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "common/protocol/envelope.h"
#include "common/protocol/messages.h"
#include "platform/image.h"

namespace scene {

// One game's row of the list: its name with its state and the bots'
// strength, its creator and its seats.
std::string browserRow(const protocol::LobbyGameInfo& g, bool selected);

struct BrowserScreen {
  // When the list was asked for last, in scene seconds.
  double lastLobbyRefresh = 0;
  // A delete is armed by the first press and done by a second one on the
  // same game within a few seconds.
  std::string deleteArmID;
  double deleteArmUntil = 0;

  void Update(Context& ctx, const input::Actions& a, double dt);
  void Draw(Context& ctx, platform::Image& screen, platform::Image& ui);
  bool Handle(Context& ctx, const protocol::Envelope& e);
};

}  // namespace scene
