// The heads-up display over the running game.

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"

namespace scene {

void Game::drawHUD(platform::Image& screen) {
  std::vector<std::string> lines;
  if (const protocol::Player* you = world.You()) {
    lines.push_back(you->Name);
    for (const auto& [res, amount] : you->Stock)
      if (amount > 0) lines.push_back(i18n::ResourceName(res) + ": " + std::to_string(amount));
  }
  if (selectedBuild >= 0)
    lines.push_back(i18n::BuildingName(types::PlaceableBuildings()[size_t(selectedBuild)]));
  if (!errMsg.empty()) lines.push_back(errMsg);
  textBlock(screen, 16, 16, lines);
}

}  // namespace scene
