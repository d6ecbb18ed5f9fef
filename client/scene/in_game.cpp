// The in-game screen as a world viewer: the camera follows the player's pans
// and zooms, the world is drawn into an off-screen picture, rained on, and
// tinted by the time of day on its way to the screen; the player's stock is
// listed in the corner.

#include "client/i18n/i18n.h"
#include "client/render/atmosphere.h"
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

hexmap::Hex Game::hexAt(int x, int y) const { return cam.HexAtPixel(x, y + 0.2 * cam.HexSize); }

platform::Image* Game::worldBuffer() {
  if (screenW <= 0 || screenH <= 0) return nullptr;
  if (!worldBuf.Valid() || worldBuf.Width() != screenW || worldBuf.Height() != screenH)
    worldBuf = platform::Image::New(screenW, screenH);
  return &worldBuf;
}

void Game::drawInGame(platform::Image& screen) {
  const hexmap::Hex hover = hexAt(curX, curY);
  const bool hasHover = world.Tiles.count(hover) > 0;
  platform::Image* buf = worldBuffer();
  if (buf && sprites) {
    buf->Fill({18, 22, 28, 255});
    render::DrawWorld(*buf, world, cam, *sprites, hover, hasHover, showGrid);
    const double t = world.GameTime();
    render::DrawRain(*buf, t);
    atmosphere.Draw(screen, *buf, t);
  } else {
    screen.Fill({18, 22, 28, 255});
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
