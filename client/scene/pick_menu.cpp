// The right-click pick menu: everything that can be done on one hex, offered
// where the player clicked.

#include "client/scene/pick_menu.h"

#include "client/i18n/i18n.h"
#include "client/render/goods_icons.h"
#include "client/scene/game.h"
#include "client/scene/in_game_rules.h"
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

int Game::pickMenuRows() const {
  return int(pickOpts.size()) + (pickCanDemolish ? 1 : 0) + (pickCanPriority ? 1 : 0);
}

std::pair<int, int> Game::pickExtraRows() const {
  const int n = int(pickOpts.size());
  const int demolishRow = pickCanDemolish ? n : -1;
  const int priorityRow = pickCanPriority ? n + (pickCanDemolish ? 1 : 0) : -1;
  return {demolishRow, priorityRow};
}

bool Game::updatePickMenu(const input::Actions& a) {
  if (!raw) return false;
  // The real mouse, not the input record's cursor: the menu belongs to the
  // right button, which only the mouse has.
  const int mx = uiMouseX(), my = uiMouseY();
  if (a.HexMenuDown) {
    rDownX = mx;
    rDownY = my;
    rButtonDown = true;
  }
  bool rightClick = false;
  if (a.HexMenuUp) {
    // Up to six pixels of wobble still count as a click; further is a drag
    // that pans the camera.
    const int dx = mx - rDownX, dy = my - rDownY;
    rightClick = rButtonDown && dx * dx + dy * dy < 37;
    rButtonDown = false;
  }

  if (pickMenu) {
    if (a.Cancel || !a.Confirm) {
      if (a.Cancel) pickMenu = false;
      return true;
    }
    const int idx = pickRowAt(pickX, pickY, mx, my);
    const auto [demolishRow, priorityRow] = pickExtraRows();
    pickMenu = false;
    if (idx >= 0 && idx < int(pickOpts.size())) {
      placeBuilding(pickOpts[size_t(idx)], pickHex);
    } else if (idx >= 0 && idx == demolishRow) {
      askDemolish(pickHex);
    } else if (idx >= 0 && idx == priorityRow) {
      sendPriority(pickHex);
    }
    return true;
  }
  if (!rightClick || roadMode) return false;
  // The hex under the minimap is hidden; a right click there offers nothing.
  hud.Map().Sync(world);
  if (hud.Map().RawAt(mx, my, screenW, screenH)) return false;
  const hexmap::Hex h = hexAt(mx, my);
  if (!world.Tiles.count(h)) return false;
  openPickMenu(h, mx, my);
  return pickMenu;
}

void Game::openPickMenu(hexmap::Hex h, int mx, int my) {
  pickHex = h;
  pickOpts = buildOptionsFor(world.Tiles.at(h));
  pickCanDemolish = canDemolish(world, h);
  pickCanPriority = canSetPriority(world, h);
  pickPriorityOn = pickCanPriority && buildingAt(world, h)->Priority;
  if (pickMenuRows() == 0) return;
  std::tie(pickX, pickY) = clampPickMenu(mx, my, pickMenuRows(), screenW, screenH);
  pickMenu = true;
  selectedBuild = -1;
}

void Game::drawPickMenu(platform::Image& screen) {
  const int mx = uiMouseX(), my = uiMouseY();
  const int hovered = pickRowAt(pickX, pickY, mx, my);
  const auto [demolishRow, priorityRow] = pickExtraRows();
  const double px = pickX, py = pickY;
  panel(screen, px, py, kPickWidth, pickMenuRows() * kPickRowPitch + kPickHeader + kPickBottom);
  uiText(fonts, screen, i18n::T("game.pickmenu"), false, hudDim, px + 10, py + 5, 13);
  const double first = py + kPickHeader;
  auto rowBG = [&](double y, platform::Color c) {
    platform::FillRect(screen, float(px + 4), float(y), kPickWidth - 8, kPickRowPitch - 2, c);
  };
  // The pictures go first, all together: they are drawn smoothly from the
  // picture pages and the text crisply from the glyph pages, so drawing them
  // row by row would cost two draw calls a row.
  for (size_t i = 0; i < pickOpts.size(); ++i) {
    const double ry = first + kPickRowPitch * double(i);
    if (hovered == int(i)) rowBG(ry, hudSelBG);
    drawBuildingThumb(sprites ? &*sprites : nullptr, screen, pickOpts[i], px + 10, ry + 3, 22);
  }
  for (size_t i = 0; i < pickOpts.size(); ++i) {
    const types::BuildingType& bt = pickOpts[i];
    const double ry = first + kPickRowPitch * double(i);
    uiText(fonts, screen, i18n::BuildingName(bt), true, hudText, px + 40, ry + 5, 15);
    // The cost runs right to left, so the catalogue's first good ends leftmost.
    double x = px + kPickWidth - 12;
    const std::vector<CostEntry> cost = costList(bt);
    for (auto it = cost.rbegin(); it != cost.rend(); ++it) {
      const std::string amount = std::to_string(it->amount);
      x -= uiTextW(fonts, amount, true, 13);
      uiText(fonts, screen, amount, true, hudText, x, ry + 6, 13);
      render::DrawGoodIcon(screen, it->res.Name, x - 8, ry + 14, 13);
      x -= 22;
    }
  }
  if (pickCanDemolish) {
    const double y = first + kPickRowPitch * demolishRow;
    if (hovered == demolishRow) rowBG(y, {150, 60, 50, 220});
    uiText(fonts, screen, i18n::T("game.demolish"), true, {255, 200, 195, 255}, px + 10, y + 5, 15);
  }
  if (pickCanPriority) {
    const double y = first + kPickRowPitch * priorityRow;
    if (hovered == priorityRow) rowBG(y, hudSelBG);
    if (pickPriorityOn)
      uiText(fonts, screen, i18n::T("game.priority.off"), true, {180, 200, 230, 255}, px + 10,
             y + 5, 15);
    else
      uiText(fonts, screen, i18n::T("game.priority.on"), true, hudAccent, px + 10, y + 5, 15);
  }
}

}  // namespace scene
