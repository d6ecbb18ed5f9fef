/*
 * Runs the waiting room: Update turns keys and clicks into colour, bot strength and length choices
 * and sends them, and Draw paints the same state. Both work from ctx.lobby, which may be empty,
 * and take their positions from LayoutWaiting so that clicks land on the boxes shown. A strength
 * or length choice is written into ctx.lobby before it is sent, so the next Draw already shows it.
 * Cancelling, or the server reporting the game as gone, clears the lobby and goes back to the
 * browser screen.
 */
#include "client/scene/waiting_screen.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "client/scene/screens.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {
namespace {

// The index of a strength in kBotStrengths; -1 for one this build does not
// know.
int strengthIndex(const std::string& name) {
  for (int i = 0; i < int(std::size(kBotStrengths)); ++i)
    if (name == kBotStrengths[i]) return i;
  return -1;
}

// -1 for a length that is not on offer, such as 2700; Draw then highlights no box and stepped()
// starts from an end of the row.
int lengthIndex(int32_t seconds) {
  for (int i = 0; i < int(std::size(kGameLengths)); ++i)
    if (seconds == kGameLengths[i]) return i;
  return -1;
}

// The creator may choose only where the server said what the bots play at:
// a server from before the choice would refuse SetGameOptions.
bool choosesBots(const Context& ctx) {
  return ctx.lobby && ctx.lobby->YouAreCreator && !ctx.lobby->BotStrength.empty();
}
bool choosesLength(const Context& ctx) {
  // choosesBots comes first because it also checks that there is a lobby. A length row therefore
  // never appears without the strength row, which keeps the row numbers 0, 1, 2 free of gaps.
  return choosesBots(ctx) && ctx.lobby->GameSeconds > 0;
}

// One step along a row of n choices from `at` (-1: none of them chosen).
int stepped(int at, int step, int n) {
  // With nothing chosen, a step right takes the first choice and a step left the last.
  if (at < 0) return step > 0 ? 0 : n - 1;
  // The remainder of a negative number is negative in C++, hence the added n: from 0 one step left
  // of 3 gives (−1 + 3) % 3 = 2.
  return ((at + step) % n + n) % n;
}

// Left and top edges count, right and bottom do not, so boxes that touch never both take a click.
bool inside(double x, double y, double left, double top, double w, double h) {
  return x >= left && x < left + w && y >= top && y < top + h;
}

}  // namespace

// Stacks the rows from the top: each row present takes 24 for its label and 46 for its boxes, and
// an absent one keeps its top at 0. Three players with both rows give 92 + 78 + 18 = 188 for the
// colour label, then 212 for the colours, 282 for the strengths, 352 for the lengths and 398 for
// the hints.
WaitingLayout LayoutWaiting(size_t players, bool botsRow, bool lengthRow) {
  WaitingLayout l;
  const double colorLabel = 92 + 26 * double(players) + 18;
  l.ColorTop = colorLabel + 24;
  double next = l.ColorTop + 46;
  if (botsRow) l.BotsTop = next + 24, next = l.BotsTop + 46;
  if (lengthRow) l.LengthTop = next + 24, next = l.LengthTop + 46;
  l.HintsTop = next;
  return l;
}

// Handles leaving first, then the choices, and the start last, so that a start in the same update
// already carries a choice just made. Without a lobby only the colour row exists, which keeps the
// lobby accesses for rows 1 and 2 out of reach.
void WaitingScreen::Update(Context& ctx, const input::Actions& a, double) {
  if (a.Cancel) {
    ctx.playSound("click");
    ctx.send("LeaveGame");
    ctx.lobby.reset();
    ctx.Go({BrowserScreen{}});
    // Nothing more may be sent for this game after LeaveGame.
    return;
  }
  const auto pick = [&](int color) {
    // The arrow keys may ask for a colour past either end, such as −1. Range and refusal are left
    // to setColor; the message then carries the stored preference, not the argument.
    if (!ctx.setColor(color)) return;
    protocol::SetColor msg;
    msg.Color = protocol::ColorToWire(ctx.prefs.Color);
    ctx.send("SetColor", msg);
  };
  // Shown at once; the server's next LobbyState confirms it for everyone.
  const auto choose = [&](int index) {
    // Picking the strength already set makes no sound and sends nothing.
    if (!choosesBots(ctx) || ctx.lobby->BotStrength == kBotStrengths[index]) return;
    ctx.playSound("click");
    ctx.lobby->BotStrength = kBotStrengths[index];
    // Only the strength is filled in here; lengthen sends the length alone in the same way.
    ctx.send("SetGameOptions", protocol::SetGameOptions{kBotStrengths[index], 0});
  };
  const auto lengthen = [&](int index) {
    if (!choosesLength(ctx) || ctx.lobby->GameSeconds == kGameLengths[index]) return;
    ctx.playSound("click");
    ctx.lobby->GameSeconds = kGameLengths[index];
    ctx.send("SetGameOptions", protocol::SetGameOptions{"", kGameLengths[index]});
  };
  const bool bots = choosesBots(ctx), length = choosesLength(ctx);
  // The two flags add 0 or 1 each, giving one to three rows.
  const int rows = 1 + bots + length;
  // The rows on offer can become fewer between updates, so a remembered row 2 falls back to the
  // last one left.
  row = std::min(row, rows - 1);
  if (a.NavDown) row = (row + 1) % rows;
  if (a.NavUp) row = (row + rows - 1) % rows;
  // Left and right together cancel out.
  const int step = (a.NavRight ? 1 : 0) - (a.NavLeft ? 1 : 0);
  if (step != 0 && row == 0) pick(ctx.prefs.Color + step);
  // The row has already moved, so a sideways step acts on the newly selected one.
  if (step != 0 && row == 1)
    choose(stepped(strengthIndex(ctx.lobby->BotStrength), step, int(std::size(kBotStrengths))));
  if (step != 0 && row == 2)
    lengthen(stepped(lengthIndex(ctx.lobby->GameSeconds), step, int(std::size(kGameLengths))));
  // With a gamepad connected, clicks choose nothing here.
  if (a.MouseLeftPressed && !a.PadConnected && ctx.lobby) {
    const double mx = ctx.uiMouseX(), my = ctx.uiMouseY();
    // A member who is not the creator has no strength row here although Draw may show one. The
    // colour squares still match, because ColorTop depends on the number of players alone.
    const WaitingLayout l = LayoutWaiting(ctx.lobby->Players.size(), bots, length);
    // Squares are 30 wide and 38 apart: j = 2 covers 106 up to 136, and a click in the gap of 8
    // hits none.
    for (int j = 0; j < render::NumPlayerColors; ++j)
      if (inside(mx, my, 30 + 38 * j, l.ColorTop, 30, 30)) row = 0, pick(j);
    // Without the row BotsTop is 0, so the flag in the loop condition keeps clicks near the top
    // edge from choosing a strength.
    for (int i = 0; bots && i < int(std::size(kBotStrengths)); ++i)
      if (inside(mx, my, l.BoxX(i), l.BotsTop, l.BoxW, l.BoxH)) row = 1, choose(i);
    for (int i = 0; length && i < int(std::size(kGameLengths)); ++i)
      if (inside(mx, my, l.BoxX(i), l.LengthTop, l.BoxW, l.BoxH)) row = 2, lengthen(i);
  }
  const bool startKey = a.Submit || a.StartGame;
  if (ctx.lobby && ctx.lobby->YouAreCreator && startKey) {
    ctx.playSound("click");
    // The choice goes with the start too, so that a SetGameOptions still on
    // its way cannot leave the game with the strength shown before it.
    if (ctx.lobby->BotStrength.empty())
      ctx.send("StartGame");
    else
      ctx.send("StartGame", protocol::StartGame{ctx.lobby->BotStrength, ctx.lobby->GameSeconds});
  }
}

// Paints on the interface image only; the first image is not used.
void WaitingScreen::Draw(Context& ctx, platform::Image&, platform::Image& screen) {
  UiFonts& fonts = ctx.fonts;
  screen.Fill(menuBG);
  const auto& lobby = ctx.lobby;
  // Everything after this block dereferences the lobby.
  if (!lobby) {
    textBlock(screen, 20, 20, {i18n::T("waiting.joining")});
    return;
  }
  uiText(fonts, screen, i18n::T("waiting.title", lobby->GameName), true, hudText, 30, 30, 20);
  std::string players = i18n::T("waiting.players", int(lobby->Players.size()), lobby->MaxPlayers);
  if (lobby->GameSeconds > 0)
    players += "   " + i18n::T("waiting.length", lobby->GameSeconds / 60, lobby->GameSeconds % 60);
  uiText(fonts, screen, players, false, hudDim, 30, 60, 16);
  // The start of 92 and the 26 per player are repeated in LayoutWaiting; change them together or
  // the list runs into the colour row.
  double y = 92;
  int number = 1;
  for (const auto& p : lobby->Players) {
    platform::FillRect(screen, 30, float(y), 18, 18, render::PlayerColor(p.Color));
    platform::StrokeRect(screen, 30, float(y), 18, 18, 1, hudPanelEdge);
    uiText(fonts, screen, i18n::T("waiting.slot", number++, p.Name), false, hudText, 58, y, 16);
    y += 26;
  }
  // Everyone sees the strength the bots will play at; only the creator
  // changes it.
  const int strength = strengthIndex(lobby->BotStrength);
  // An empty or unknown strength leaves the whole row out.
  const bool botsRow = strength >= 0;
  const bool chooser = choosesBots(ctx), lengthRow = choosesLength(ctx);
  const WaitingLayout l = LayoutWaiting(lobby->Players.size(), botsRow, lengthRow);
  // The label turns bold for the row the arrow keys change. A member with only the colour row has
  // nothing to tell apart, so it stays plain.
  uiText(fonts, screen, i18n::T("waiting.color"), row == 0 && chooser, hudText, 30, l.ColorTop - 24,
         16);
  for (int j = 0; j < render::NumPlayerColors; ++j) {
    const float x = float(30 + 38 * j), top = float(l.ColorTop);
    platform::FillRect(screen, x, top, 30, 30, render::PlayerColor(j));
    if (j == ctx.prefs.Color)
      platform::StrokeRect(screen, x, top, 30, 30, 3, hudText);
    else
      platform::StrokeRect(screen, x, top, 30, 30, 1.5f, hudPanelEdge);
  }
  if (botsRow) {
    uiText(fonts, screen, i18n::T("waiting.bots"), row == 1, hudText, 30, l.BotsTop - 24, 16);
    for (int i = 0; i < int(std::size(kBotStrengths)); ++i) {
      const float x = float(l.BoxX(i)), top = float(l.BotsTop);
      const bool chosen = i == strength;
      platform::FillRect(screen, x, top, float(l.BoxW), float(l.BoxH),
                         chosen ? hudSelBG : hudPanelBG);
      // The thick frame marks the chosen box of the active row, for the creator only; others see
      // just the fill.
      if (chosen && chooser && row == 1)
        platform::StrokeRect(screen, x, top, float(l.BoxW), float(l.BoxH), 3, hudText);
      else
        platform::StrokeRect(screen, x, top, float(l.BoxW), float(l.BoxH), 1.5f, hudPanelEdge);
      // The text key ends in the wire name, so a strength added to kBotStrengths needs its own
      // translation.
      uiTextCentered(fonts, screen, i18n::T(std::string("waiting.bots.") + kBotStrengths[i]),
                     chosen, chosen ? hudText : hudDim, x + l.BoxW / 2, top + 6, 16);
    }
  }
  if (lengthRow) {
    // Needs no check for the creator, since lengthRow is already false for anyone else.
    uiText(fonts, screen, i18n::T("waiting.lengthrow"), row == 2, hudText, 30, l.LengthTop - 24,
           16);
    const int chosenLength = lengthIndex(lobby->GameSeconds);
    for (int i = 0; i < int(std::size(kGameLengths)); ++i) {
      const float x = float(l.BoxX(i)), top = float(l.LengthTop);
      const bool chosen = i == chosenLength;
      platform::FillRect(screen, x, top, float(l.BoxW), float(l.BoxH),
                         chosen ? hudSelBG : hudPanelBG);
      if (chosen && row == 2)
        platform::StrokeRect(screen, x, top, float(l.BoxW), float(l.BoxH), 3, hudText);
      else
        platform::StrokeRect(screen, x, top, float(l.BoxW), float(l.BoxH), 1.5f, hudPanelEdge);
      uiTextCentered(fonts, screen, i18n::T("waiting.minutes", kGameLengths[i] / 60), chosen,
                     chosen ? hudText : hudDim, x + l.BoxW / 2, top + 6, 16);
    }
  }
  // The hints follow the last row present, so they move up when rows are absent.
  const double a = l.HintsTop;
  uiText(fonts, screen,
         chooser ? ctx.hint("waiting.bots.help", "waiting.bots.help.pad")
                 : ctx.hint("waiting.color.help", "waiting.color.help.pad"),
         false, hudDim, 30, a, 14);
  uiText(fonts, screen,
         lobby->YouAreCreator ? ctx.hint("waiting.start", "waiting.start.pad")
                              : i18n::T("waiting.wait"),
         false, hudDim, 30, a + 26, 14);
  uiText(fonts, screen, ctx.hint("waiting.leave", "waiting.leave.pad"), false, hudDim, 30, a + 48,
         14);
}

// Takes only this one error and returns false for everything else. The code is read from
// ctx.lastErrorCode, not from the envelope, so it must be set before this call.
bool WaitingScreen::Handle(Context& ctx, const protocol::Envelope& e) {
  // The game went away while the player waited in it: back to the list,
  // which shows the server's note.
  if (e.Type != "Error" || ctx.lastErrorCode != "game_not_found") return false;
  // No LeaveGame is sent here, as there is no game left to leave.
  ctx.lobby.reset();
  ctx.Go({BrowserScreen{}});
  return true;
}

}  // namespace scene
