// The in-game screen as a world viewer: the camera follows the player's pans
// and zooms, and the world frame draws the land, its vegetation, buildings and
// settlers; the player's stock is listed in the corner.

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "client/render/world.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"

namespace scene {

void Game::updateInGame(const input::Actions& a, double dt) {
  if (!world.Paused) world.Advance(dt);
  cam.Pan(a.PanDX, a.PanDY);
  if (a.ZoomDelta != 0) cam.Zoom(a.ZoomDelta, curX, curY);
  cam.ClampToMap(world.MapRadius);
  if (raw && raw->KeyPressed(platform::Key::G)) showGrid = !showGrid;
  if (a.Cancel) {
    // Until the in-game menu exists, Cancel leaves the game for the browser.
    send("LeaveGame");
    phase = PhaseBrowser;
    send("ListGames");
  }
}

void Game::drawInGame(platform::Image& screen) {
  screen.Fill({28, 52, 84, 255});
  if (sprites) {
    render::WorldOptions o;
    o.showGrid = showGrid;
    o.reducedDetail = cfg.ReducedFx;
    render::DrawWorld(screen, world, cam, *sprites, o);
  }
  if (world.Paused) centerBlock(screen, {"PAUSE"}, screenW, screenH);
  if (const protocol::Player* you = world.You()) {
    std::vector<std::string> lines{you->Name};
    for (const auto& [res, amount] : you->Stock)
      if (amount > 0) lines.push_back(i18n::ResourceName(res) + ": " + std::to_string(amount));
    textBlock(screen, 16, 16, lines);
  }
}

}  // namespace scene
