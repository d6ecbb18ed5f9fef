// The in-game menu and its settings list, drawn over the running game.

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"

namespace scene {

void Game::updateInGameMenu(const input::Actions& a) {
  if (a.Cancel) inGameMenu = false;
}

void Game::updateSettingsMenu(const input::Actions& a) {
  if (a.Cancel) {
    settingsMenu = false;
    inGameMenu = true;
  }
}

void Game::drawInGameMenu(platform::Image& screen) {
  centerBlock(screen, {i18n::T("menu.title"), hint("menu.help", "menu.help.pad")}, screenW,
              screenH);
}

void Game::drawSettingsMenu(platform::Image& screen) {
  centerBlock(screen, {i18n::T("set.title")}, screenW, screenH);
}

}  // namespace scene
