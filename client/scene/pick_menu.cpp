// The right-click pick menu: everything that can be done on one hex, offered
// where the player clicked.

#include "client/scene/pick_menu.h"

#include "client/i18n/i18n.h"
#include "client/render/goods_icons.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/in_game_widgets.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {

int pickRowAt(int pickX, int pickY, int mx, int my) {
  if (mx < pickX || mx > pickX + kPickWidth) return -1;
  const int first = pickY + kPickHeader;
  if (my < first) return -1;
  return (my - first) / kPickRowPitch;
}

std::pair<int, int> clampPickMenu(int mx, int my, int rows, int screenW, int screenH) {
  int x = mx, y = my;
  if (mx + kPickWidth > screenW) x = screenW - kPickWidth;
  const int height = rows * kPickRowPitch + kPickHeader + kPickBottom;
  if (my + height > screenH) y = screenH - height;
  return {x < 0 ? 0 : x, y < 0 ? 0 : y};
}

int PickMenu::rows() const {
  return int(opts.size()) + (canDemolish ? 1 : 0) + (canPriority ? 1 : 0);
}

std::pair<int, int> PickMenu::extraRows() const {
  const int n = int(opts.size());
  const int demolishRow = canDemolish ? n : -1;
  const int priorityRow = canPriority ? n + (canDemolish ? 1 : 0) : -1;
  return {demolishRow, priorityRow};
}

bool InGameScreen::trackRightButton(const Context& ctx, const input::Actions& a) {
  // The real mouse, not the input record's cursor: the menu belongs to the
  // right button, which only the mouse has.
  const int mx = ctx.uiMouseX(), my = ctx.uiMouseY();
  if (a.HexMenuDown) {
    rDownX = mx;
    rDownY = my;
    rButtonDown = true;
  }
  if (!a.HexMenuUp) return false;
  // Up to six pixels of wobble still count as a click; further is a drag
  // that pans the camera.
  const int dx = mx - rDownX, dy = my - rDownY;
  const bool click = rButtonDown && dx * dx + dy * dy < 37;
  rButtonDown = false;
  return click;
}

bool InGameScreen::updatePickMenu(Context& ctx, const input::Actions& a) {
  const bool rightClick = trackRightButton(ctx, a);
  if (!rightClick || roadMode) return false;
  const int mx = ctx.uiMouseX(), my = ctx.uiMouseY();
  // The hex under the minimap is hidden; a right click there offers nothing.
  hud.Map().Sync(ctx.world);
  if (hud.Map().RawAt(mx, my, ctx.screenW, ctx.screenH)) return false;
  const hexmap::Hex h = hexAt(ctx, mx, my);
  if (!ctx.world.Tiles.count(h)) return false;
  openPickMenu(ctx, h, mx, my);
  return !opening_.empty();
}

void InGameScreen::openPickMenu(Context& ctx, hexmap::Hex h, int mx, int my) {
  const state::Game& world = ctx.world;
  PickMenu m;
  m.hex = h;
  m.opts = buildOptionsAt(world, h);
  m.canDemolish = canDemolish(world, h);
  m.canPriority = canSetPriority(world, h);
  m.priorityOn = m.canPriority && buildingAt(world, h)->Priority;
  if (m.rows() == 0) return;
  std::tie(m.x, m.y) = clampPickMenu(mx, my, m.rows(), ctx.screenW, ctx.screenH);
  Open(std::move(m));
  selectedBuild = -1;
}

bool PickMenu::Update(Context& ctx, InGameScreen& game, const input::Actions& a) {
  game.trackRightButton(ctx, a);
  if (a.Cancel || !a.Confirm) return !a.Cancel;
  const int idx = pickRowAt(x, y, ctx.uiMouseX(), ctx.uiMouseY());
  const auto [demolishRow, priorityRow] = extraRows();
  if (idx >= 0 && idx < int(opts.size())) {
    game.placeBuilding(ctx, opts[size_t(idx)], hex);
  } else if (idx >= 0 && idx == demolishRow) {
    game.askDemolish(ctx, hex);
  } else if (idx >= 0 && idx == priorityRow) {
    game.sendPriority(ctx, hex);
  }
  return false;
}

void PickMenu::Draw(Context& ctx, const InGameScreen&, platform::Image& screen) const {
  UiFonts& fonts = ctx.fonts;
  const int hovered = pickRowAt(x, y, ctx.uiMouseX(), ctx.uiMouseY());
  const auto [demolishRow, priorityRow] = extraRows();
  const double px = x, py = y;
  panel(screen, px, py, kPickWidth, rows() * kPickRowPitch + kPickHeader + kPickBottom);
  uiText(fonts, screen, i18n::T("game.pickmenu"), false, hudDim, px + 10, py + 5, 13);
  const double first = py + kPickHeader;
  auto rowBG = [&](double ry, platform::Color c) {
    platform::FillRect(screen, float(px + 4), float(ry), kPickWidth - 8, kPickRowPitch - 2, c);
  };
  // The pictures go first, all together: they are drawn smoothly from the
  // picture pages and the text crisply from the glyph pages, so drawing them
  // row by row would cost two draw calls a row.
  for (size_t i = 0; i < opts.size(); ++i) {
    const double ry = first + kPickRowPitch * double(i);
    if (hovered == int(i)) rowBG(ry, hudSelBG);
    drawBuildingThumb(ctx.sprites ? &*ctx.sprites : nullptr, screen, opts[i], px + 10, ry + 3, 22);
  }
  for (size_t i = 0; i < opts.size(); ++i) {
    const types::BuildingType& bt = opts[i];
    const double ry = first + kPickRowPitch * double(i);
    uiText(fonts, screen, i18n::BuildingName(bt), true, hudText, px + 40, ry + 5, 15);
    // The cost runs right to left, so the catalogue's first good ends leftmost.
    double cx = px + kPickWidth - 12;
    const std::vector<CostEntry> cost = costList(bt);
    for (auto it = cost.rbegin(); it != cost.rend(); ++it) {
      const std::string amount = std::to_string(it->amount);
      cx -= uiTextW(fonts, amount, true, 13);
      uiText(fonts, screen, amount, true, hudText, cx, ry + 6, 13);
      render::DrawGoodIcon(screen, it->res.Name, cx - 8, ry + 14, 13);
      cx -= 22;
    }
  }
  if (canDemolish) {
    const double ry = first + kPickRowPitch * demolishRow;
    if (hovered == demolishRow) rowBG(ry, {150, 60, 50, 220});
    uiText(fonts, screen, i18n::T("game.demolish"), true, {255, 200, 195, 255}, px + 10, ry + 5,
           15);
  }
  if (canPriority) {
    const double ry = first + kPickRowPitch * priorityRow;
    if (hovered == priorityRow) rowBG(ry, hudSelBG);
    if (priorityOn)
      uiText(fonts, screen, i18n::T("game.priority.off"), true, {180, 200, 230, 255}, px + 10,
             ry + 5, 15);
    else
      uiText(fonts, screen, i18n::T("game.priority.on"), true, hudAccent, px + 10, ry + 5, 15);
  }
}

}  // namespace scene
