// The in-game frame: the world in the light of the time of day with the
// placement or road preview on it, rained on, its edges darkened, then the
// interface on top.

#include "client/i18n/i18n.h"
#include "client/render/atmosphere.h"
#include "client/render/ground_overlays.h"
#include "client/render/world.h"
#include "client/scene/game.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {

void Game::drawInGame(platform::Image& screen, platform::Image& ui) {
  const hexmap::Hex hover = hexAt(curX, curY);
  // Over the minimap the pointer points at the map it shows, not at the
  // hidden world below it.
  const bool hasHover =
      world.Tiles.count(hover) > 0 &&
      !hud.Map().RawAt(int(curX / uiScale), int(curY / uiScale), screenW, screenH);
  // Without a screen size there is nothing to draw into; the frame is skipped.
  if (physW <= 0 || physH <= 0) return;
  // The world is drawn straight onto the screen in the light of the hour:
  // tinting a picture of its own on the way out would cost two more passes
  // over every pixel.
  const double t = world.GameTime();
  platform::Image lit = render::Lit(screen, t);
  lit.Fill({18, 22, 28, 255});
  if (sprites) render::DrawWorld(lit, world, cam, *sprites, hover, hasHover, showGrid);
  if (roadMode) {
    // The path as it would be if the hovered hex were clicked next.
    std::vector<hexmap::Hex> preview = roadPath;
    if (hasHover) preview.push_back(hover);
    render::DrawRoadGhost(lit, cam, preview, roadPathValid(world, preview));
  } else if (selectedBuild >= 0) {
    const types::BuildingType& bt = types::PlaceableBuildings()[size_t(selectedBuild)];
    if (!cfg.BuildHelpOff) render::DrawBuildHelp(lit, cam, buildHelp.Marks(world, cam, bt));
    if (hasHover) render::DrawGhost(lit, cam, hover, canPlaceLocally(world, bt, hover));
  }
  render::DrawRain(lit, t);

  drawHUD(ui);
  // A menu, dialog or panel takes the player's attention off the world: the
  // hover box under it would only show through its translucent rows.
  const bool modal =
      inGameMenu || settingsMenu || confirmDemolish || tradeOpen || reconnect.Active();
  if (hasHover && !pickMenu && !modal) drawHoverInfo(ui, hover);
  if (pickMenu) drawPickMenu(ui);
  if (world.Paused && !inGameMenu) centerBlock(ui, {i18n::T("game.paused")}, screenW, screenH);
  if (inGameMenu) drawInGameMenu(ui);
  if (settingsMenu) drawSettingsMenu(ui);
  if (confirmDemolish) drawConfirmDemolish(ui);
  if (tradeOpen) drawTradePanel(ui);
  if (reconnect.Active()) drawReconnectBanner(ui);
  if (controllerActive() && !inGameMenu && !settingsMenu) drawCursor(screen, curX, curY);
}

void Game::drawHoverInfo(platform::Image& screen, hexmap::Hex hover) {
  const types::Terrain& terrain = world.Tiles.at(hover);
  const std::string label = i18n::TerrainName(terrain);
  std::vector<std::string> lines;
  if (const protocol::Building* b = buildingAt(world, hover)) {
    lines.push_back(i18n::BuildingName(b->Type) + " · " + label);
    if (!b->Done()) {
      const std::string missing = missingMaterials(*b);
      lines.push_back(missing.empty() ? i18n::T("game.building") : i18n::T("game.needs", missing));
    } else {
      for (std::string& l : storedGoods(world, *b)) lines.push_back(std::move(l));
    }
  } else {
    lines.push_back(label);
  }
  textBlock(screen, uiMouseX() + 14, uiMouseY() + 14, lines);
}

// A crosshair with an open centre, so that the hex under it stays visible.
void Game::drawCursor(platform::Image& screen, int x, int y) {
  const float fx = float(x), fy = float(y);
  const float arms[4][4] = {{fx - 11, fy, fx - 3, fy},
                            {fx + 3, fy, fx + 11, fy},
                            {fx, fy - 11, fx, fy - 3},
                            {fx, fy + 3, fx, fy + 11}};
  for (const auto& s : arms) {
    platform::StrokeLine(screen, s[0], s[1], s[2], s[3], 4, {20, 20, 20, 200});
    platform::StrokeLine(screen, s[0], s[1], s[2], s[3], 2, {255, 255, 255, 230});
  }
}

}  // namespace scene
