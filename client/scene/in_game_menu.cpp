// The in-game menu, drawn over the running game: the world keeps running
// behind it.

#include "client/scene/in_game_menu.h"

#include "client/i18n/i18n.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/screens.h"
#include "client/scene/settings_menu.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {

// Drawing takes its left edge and top from the same menuLeft and menuTop, so a change to the
// layout there moves the hit areas along with the rows.
int menuRowAtN(int screenW, int screenH, int mx, int my, int n) {
  const int x0 = menuLeft(screenW);
  if (mx < x0 || mx > screenW / 2 + kMenuRowW / 2) return -1;
  const int y0 = menuTop(screenH, n);
  // This must come before the division, which truncates toward zero: at 1280x720 with five rows y0
  // is 260, and my = 259 would give -1 / 40 = 0, the first row.
  if (my < y0) return -1;
  const int idx = (my - y0) / kMenuRowPitch;
  return idx < n ? idx : -1;
}

MenuList::Choice MenuList::Update(const Context& ctx, const input::Actions& a, int n) {
  // Adding n keeps the dividend from going negative: from row 0 of 5, (5 + 0 - 1) % 5 = 4. n must
  // not be 0.
  if (a.NavUp) sel = (n + sel - 1) % n;
  if (a.NavDown) sel = (sel + 1) % n;
  if (a.Cancel) return {true, -1};
  if (!a.PadConnected) {
    const int mx = ctx.uiMouseX(), my = ctx.uiMouseY();
    const bool moved = mx != mouseX || my != mouseY;
    // Stored even when the pointer is off the list, so that moved always compares with the
    // previous pointer check.
    mouseX = mx, mouseY = my;
    const int row = menuRowAtN(ctx.screenW, ctx.screenH, mx, my, n);
    if (row >= 0 && moved) sel = row;
    // A click needs no movement, so a resting pointer can still activate its row; it also wins
    // over a Submit in the same update.
    if (row >= 0 && a.MouseLeftReleased) {
      sel = row;
      return {false, row};
    }
  }
  if (a.Submit) return {false, sel};
  return {};
}

void MenuList::Draw(Context& ctx, platform::Image& screen, const char* title,
                    std::span<const char* const> keys, bool values) const {
  UiFonts& fonts = ctx.fonts;
  const int screenW = ctx.screenW, screenH = ctx.screenH;
  const int n = int(keys.size());
  const int x0 = menuLeft(screenW), y0 = menuTop(screenH, n);
  platform::FillRect(screen, 0, 0, float(screenW), float(screenH), {0, 0, 0, 130}, false);
  uiText(fonts, screen, i18n::T(title), true, hudText, x0, y0 - 44, 22);
  for (int i = 0; i < n; ++i) {
    const float ry = float(y0 + kMenuRowPitch * i);
    platform::FillRect(screen, float(x0), ry, kMenuRowW, kMenuRowH,
                       i == sel ? hudSelBG : hudPanelBG);
    platform::StrokeRect(screen, float(x0), ry, kMenuRowW, kMenuRowH, 1.5f, hudPanelEdge);
    std::string_view key = keys[size_t(i)];
    // Only the label changes; Update still reads "menu.pause" from kMenuOptions.
    if (key == "menu.pause" && ctx.world.Paused) key = "menu.unpause";
    const std::string label = i18n::T(key);
    uiText(fonts, screen, label, i == sel, hudText, screenW / 2 - 144, ry + 8, 18);
    if (!values) continue;
    const std::string v = settingValue(ctx, key);
    if (v.empty()) continue;
    // A long value ("automatic (100 %)") gets smaller rather than run into
    // the row's name.
    const double room = 288 - uiTextW(fonts, label, i == sel, 18) - 12;
    // The row's text spans 288 pixels, 144 to each side of the centre; a label 100 wide leaves 288
    // - 100 - 12 = 176 for the value.
    const double size = fitSize(fonts, v, true, 18, room);
    uiText(fonts, screen, v, true, hudAccent, screenW / 2 + 144 - uiTextW(fonts, v, true, size),
           ry + 8 + (18 - size) / 2, size);
  }
  uiTextCentered(fonts, screen, ctx.hint("menu.help", "menu.help.pad"), false, hudDim, screenW / 2,
                 y0 + n * kMenuRowPitch + 10, 14);
}

// The result tells the caller whether the menu stays on the overlay stack.
bool InGameMenu::Update(Context& ctx, InGameScreen& game, const input::Actions& a) {
  const MenuList::Choice c = list.Update(ctx, a, int(kMenuOptions.size()));
  if (c.cancel) return false;
  if (c.activate < 0) return true;
  ctx.playSound("click");
  const std::string_view key = kMenuOptions[size_t(c.activate)];
  if (key == "menu.pause") {
    game.togglePause(ctx);
  } else if (key == "menu.settings") {
    SettingsMenu settings;
    // Handing over the pointer's position keeps a resting pointer from counting as moved in the
    // new list's first update.
    settings.list.mouseX = list.mouseX;
    settings.list.mouseY = list.mouseY;
    // Open only queues the list, so the false returned below pops this menu and not the settings.
    game.Open(settings);
  } else if (key == "menu.leave") {
    if (ctx.net) {
      ctx.send("LeaveGame");
      ctx.send("ListGames");
    }
    ctx.lobby.reset();
    // The world stays as it is until the next game's snapshot replaces it;
    // the selection, the road and every overlay go with this screen.
    ctx.Go({BrowserScreen{}});
  } else if (key == "menu.quit") {
    ctx.quit = true;
    return true;
  }
  // Every row but quitting closes the menu.
  return false;
}

void InGameMenu::Draw(Context& ctx, const InGameScreen&, platform::Image& ui) const {
  list.Draw(ctx, ui, "menu.title", kMenuOptions, false);
}

}  // namespace scene
