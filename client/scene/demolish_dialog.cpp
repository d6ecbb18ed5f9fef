// The dialog that asks before a building or road is torn down: a misplaced
// click must never cost the player a finished building.

#include "client/scene/demolish_dialog.h"

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {

int confirmButtonAt(int screenW, int screenH, int mx, int my) {
  const int cy = screenH / 2 + 10;
  if (my < cy || my > cy + kConfirmButtonH) return -1;
  const int cancelX = screenW / 2 - 142, demolishX = screenW / 2 + 12;
  if (mx >= cancelX && mx <= cancelX + kConfirmButtonW) return 0;
  if (mx >= demolishX && mx <= demolishX + kConfirmButtonW) return 1;
  return -1;
}

void Game::askDemolish(hexmap::Hex h) {
  if (!canDemolish(world, h)) return;
  playSound("click");
  confirmDemolish = true;
  confirmHex = h;
}

void Game::updateConfirmDemolish(const input::Actions& a) {
  // With a gamepad the mouse pointer may rest anywhere: only the buttons of
  // the pad answer then.
  if (!controllerActive() && raw && raw->MouseReleased(platform::MouseButton::Left)) {
    switch (confirmButtonAt(screenW, screenH, uiMouseX(), uiMouseY())) {
      case 0:
        confirmDemolish = false;
        return;
      case 1:
        doDemolish();
        return;
      default:
        break;
    }
  }
  if (a.Submit)
    doDemolish();
  else if (a.Cancel)
    confirmDemolish = false;
}

void Game::doDemolish() {
  playSound("click");
  if (net) {
    protocol::Demolish m;
    m.Hex = confirmHex;
    send("Demolish", m);
  }
  confirmDemolish = false;
}

void Game::drawConfirmDemolish(platform::Image& screen) {
  const int cx = screenW / 2, cy = screenH / 2 + 10;
  platform::FillRect(screen, 0, 0, float(screenW), float(screenH), {0, 0, 0, 150}, false);
  uiTextCentered(fonts, screen, i18n::T("confirm.demolish"), true, hudText, cx, screenH / 2 - 50,
                 22);
  const int hov = !controllerActive() && raw
                      ? confirmButtonAt(screenW, screenH, uiMouseX(), uiMouseY())
                      : -1;
  struct Button {
    int x, id;
    const char* label;
    bool danger;
  };
  const Button buttons[] = {{cx - 142, 0, "confirm.no", false}, {cx + 12, 1, "confirm.yes", true}};
  for (const Button& b : buttons) {
    const platform::Color bg = b.id == hov ? hudSelBG
                               : b.danger  ? platform::Color{150, 60, 50, 220}
                                           : hudPanelBG;
    platform::FillRect(screen, float(b.x), float(cy), kConfirmButtonW, kConfirmButtonH, bg);
    platform::StrokeRect(screen, float(b.x), float(cy), kConfirmButtonW, kConfirmButtonH, 1.5f,
                         hudPanelEdge);
    uiTextCentered(fonts, screen, i18n::T(b.label), true, hudText, b.x + 65, cy + 11, 18);
  }
  uiTextCentered(fonts, screen, hint("confirm.help", "confirm.help.pad"), false, hudDim, cx,
                 screenH / 2 + 66, 14);
}

}  // namespace scene
