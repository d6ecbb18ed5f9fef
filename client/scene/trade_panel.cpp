// The trading post's panel: whom a post sends to and how much of each good.

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"

namespace scene {

void Game::openTradePanel(hexmap::Hex h) {
  playSound("click");
  tradeOpen = true;
  tradeHex = h;
}

void Game::updateTradePanel(const input::Actions& a) {
  if (a.Cancel) tradeOpen = false;
}

void Game::drawTradePanel(platform::Image& screen) {
  centerBlock(screen, {i18n::T("trade.title"), hint("trade.help", "trade.help.pad")}, screenW,
              screenH);
}

}  // namespace scene
