#include "client/scene/waiting_screen.h"

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "client/scene/screens.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {

void WaitingScreen::Update(Context& ctx, const input::Actions& a, double) {
  if (a.Cancel) {
    ctx.playSound("click");
    ctx.send("LeaveGame");
    ctx.lobby.reset();
    ctx.Go({BrowserScreen{}});
    return;
  }
  const auto pick = [&](int color) {
    if (!ctx.setColor(color)) return;
    protocol::SetColor msg;
    msg.Color = protocol::ColorToWire(ctx.prefs.Color);
    ctx.send("SetColor", msg);
  };
  if (a.NavLeft) pick(ctx.prefs.Color - 1);
  if (a.NavRight) pick(ctx.prefs.Color + 1);
  const bool startKey = a.Submit || a.StartGame;
  if (ctx.lobby && ctx.lobby->YouAreCreator && startKey) {
    ctx.playSound("click");
    ctx.send("StartGame");
  }
}

void WaitingScreen::Draw(Context& ctx, platform::Image&, platform::Image& screen) {
  UiFonts& fonts = ctx.fonts;
  screen.Fill(menuBG);
  const auto& lobby = ctx.lobby;
  if (!lobby) {
    textBlock(screen, 20, 20, {i18n::T("waiting.joining")});
    return;
  }
  uiText(fonts, screen, i18n::T("waiting.title", lobby->GameName), true, hudText, 30, 30, 20);
  uiText(fonts, screen, i18n::T("waiting.players", int(lobby->Players.size()), lobby->MaxPlayers),
         false, hudDim, 30, 60, 16);
  double y = 92;
  int number = 1;
  for (const auto& p : lobby->Players) {
    platform::FillRect(screen, 30, float(y), 18, 18, render::PlayerColor(p.Color));
    platform::StrokeRect(screen, 30, float(y), 18, 18, 1, hudPanelEdge);
    uiText(fonts, screen, i18n::T("waiting.slot", number++, p.Name), false, hudText, 58, y, 16);
    y += 26;
  }
  y += 18;
  uiText(fonts, screen, i18n::T("waiting.color"), false, hudText, 30, y, 16);
  for (int j = 0; j < render::NumPlayerColors; ++j) {
    const float x = float(30 + 38 * j), top = float(y + 24);
    platform::FillRect(screen, x, top, 30, 30, render::PlayerColor(j));
    if (j == ctx.prefs.Color)
      platform::StrokeRect(screen, x, top, 30, 30, 3, hudText);
    else
      platform::StrokeRect(screen, x, top, 30, 30, 1.5f, hudPanelEdge);
  }
  const double a = y + 24 + 46;
  uiText(fonts, screen, ctx.hint("waiting.color.help", "waiting.color.help.pad"), false, hudDim, 30,
         a, 14);
  uiText(fonts, screen,
         lobby->YouAreCreator ? ctx.hint("waiting.start", "waiting.start.pad")
                              : i18n::T("waiting.wait"),
         false, hudDim, 30, a + 26, 14);
  uiText(fonts, screen, ctx.hint("waiting.leave", "waiting.leave.pad"), false, hudDim, 30, a + 48,
         14);
}

bool WaitingScreen::Handle(Context& ctx, const protocol::Envelope& e) {
  // The game went away while the player waited in it: back to the list,
  // which shows the server's note.
  if (e.Type != "Error" || ctx.lastErrorCode != "game_not_found") return false;
  ctx.lobby.reset();
  ctx.Go({BrowserScreen{}});
  return true;
}

}  // namespace scene
