// The dialog that asks before a building or road is torn down: a misplaced
// click must never cost the player a finished building.

#include "client/scene/demolish_dialog.h"

#include "client/i18n/i18n.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/in_game_screen.h"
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

bool DemolishDialog::Update(Context& ctx, InGameScreen&, const input::Actions& a) {
  const auto doDemolish = [&] {
    ctx.playSound("click");
    protocol::Demolish m;
    m.Hex = hex;
    ctx.send("Demolish", m);
    return false;
  };
  // With a gamepad the mouse pointer may rest anywhere: only the buttons of
  // the pad answer then.
  if (!a.PadConnected && a.MouseLeftReleased) {
    switch (confirmButtonAt(ctx.screenW, ctx.screenH, ctx.uiMouseX(), ctx.uiMouseY())) {
      case 0:
        return false;
      case 1:
        return doDemolish();
      default:
        break;
    }
  }
  if (a.Submit) return doDemolish();
  return !a.Cancel;
}

void DemolishDialog::Draw(Context& ctx, const InGameScreen&, platform::Image& screen) const {
  UiFonts& fonts = ctx.fonts;
  const int screenW = ctx.screenW, screenH = ctx.screenH;
  const int cx = screenW / 2, cy = screenH / 2 + 10;
  platform::FillRect(screen, 0, 0, float(screenW), float(screenH), {0, 0, 0, 150}, false);
  uiTextCentered(fonts, screen, i18n::T("confirm.demolish"), true, hudText, cx, screenH / 2 - 50,
                 22);
  const int hov =
      !ctx.padConnected ? confirmButtonAt(screenW, screenH, ctx.uiMouseX(), ctx.uiMouseY()) : -1;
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
    // "Yes, demolish" is wider than the button at the size of the others.
    const std::string label = i18n::T(b.label);
    const double size = fitSize(fonts, label, true, 18, kConfirmButtonW - 12);
    uiTextCentered(fonts, screen, label, true, hudText, b.x + 65, cy + 11 + (18 - size) / 2, size);
  }
  uiTextCentered(fonts, screen, ctx.hint("confirm.help", "confirm.help.pad"), false, hudDim, cx,
                 screenH / 2 + 66, 14);
}

}  // namespace scene
