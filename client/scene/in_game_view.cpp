// The in-game frame: the world in the light of the time of day with the
// placement or road preview on it, rained on, its edges darkened, then the
// interface and the open overlays on top.

#include "client/i18n/i18n.h"
#include "client/render/atmosphere.h"
#include "client/render/ground_overlays.h"
#include "client/render/world.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {
namespace {

// A crosshair with an open centre, so that the hex under it stays visible.
void drawCursor(platform::Image& screen, int x, int y) {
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

}  // namespace

void InGameScreen::Draw(Context& ctx, platform::Image& screen, platform::Image& ui) {
  drawInGame(ctx, screen, ui);
}

void InGameScreen::drawInGame(Context& ctx, platform::Image& screen, platform::Image& ui) {
  const state::Game& world = ctx.world;
  const render::Camera& cam = ctx.cam;
  const int curX = ctx.curX, curY = ctx.curY;
  const hexmap::Hex hover = hexAt(ctx, curX, curY);
  // Over the minimap the pointer points at the map it shows, not at the
  // hidden world below it.
  const bool hasHover =
      world.Tiles.count(hover) > 0 &&
      !hud.Map().RawAt(int(curX / ctx.uiScale), int(curY / ctx.uiScale), ctx.screenW, ctx.screenH);
  // Without a screen size there is nothing to draw into; the frame is skipped.
  if (ctx.physW <= 0 || ctx.physH <= 0) return;
  // The world is drawn straight onto the screen in the light of the hour:
  // tinting a picture of its own on the way out would cost two more passes
  // over every pixel.
  const double t = world.GameTime();
  const bool weather = ctx.renderer.Fx.Weather;
  platform::Image lit = render::Lit(screen, t, weather);
  lit.Fill({18, 22, 28, 255});
  if (ctx.sprites)
    ctx.renderer.DrawWorld(lit, world, cam, *ctx.sprites, hover, hasHover, ctx.showGrid);
  if (roadMode) {
    // The path as it would be if the hovered hex were clicked next, judged
    // as that path: a hover away from the end shows the new road it starts.
    const std::vector<hexmap::Hex> preview = hasHover ? roadAfterClick(roadPath, hover) : roadPath;
    render::DrawRoadGhost(lit, cam, preview, roadPathValid(world, preview));
  } else if (selectedBuild >= 0) {
    const types::BuildingType& bt = types::PlaceableBuildings()[size_t(selectedBuild)];
    if (!ctx.prefs.BuildHelpOff) render::DrawBuildHelp(lit, cam, buildHelp.Marks(world, cam, bt));
    if (hasHover) render::DrawGhost(lit, cam, hover, canPlaceLocally(world, bt, hover));
  }
  render::DrawRain(lit, t, weather);

  drawHUD(ctx, ui);
  // A refusal's text already stands in the error line above; the list
  // keeps it all the same.
  if (const state::Message* m = messages.Line(world.GameTime());
      m && !(m->Kind == state::MessageKind::CommandRefused && m->Subject == ctx.errMsg))
    drawMessageLine(ctx.fonts, ui, *m, ctx.screenW);
  // An overlay takes the player's attention off the world: the hover box
  // under it would only show through its translucent rows.
  if (hasHover && overlays.empty()) drawHoverInfo(ctx, ui, hover);
  const bool menu = Has<InGameMenu>();
  const bool anyMenu = menu || Has<SettingsMenu>() || Has<HelpOverlay>();
  // The pick menu belongs to the world below the banner and the dialogs.
  if (const PickMenu* pick = Find<PickMenu>()) pick->Draw(ctx, *this, ui);
  if (world.Paused && !menu) centerBlock(ui, {i18n::T("game.paused")}, ctx.screenW, ctx.screenH);
  for (const Overlay& o : overlays) {
    if (std::holds_alternative<PickMenu>(o)) continue;
    std::visit([&](const auto& overlay) { overlay.Draw(ctx, *this, ui); }, o);
  }
  if (ctx.padConnected && !anyMenu) drawCursor(screen, curX, curY);
}

void InGameScreen::drawHoverInfo(Context& ctx, platform::Image& screen, hexmap::Hex hover) {
  const state::Game& world = ctx.world;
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
  // Beside the cursor, which is the pad's crosshair while a pad steers; the
  // mouse may rest anywhere meanwhile.
  textBlock(screen, int(ctx.curX / ctx.uiScale) + 14, int(ctx.curY / ctx.uiScale) + 14, lines);
}

}  // namespace scene
