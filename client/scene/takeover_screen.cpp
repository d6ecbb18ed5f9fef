/*
 * Lets the player pick one bot from a list and asks the server for its seat. Update moves the
 * selection and sends the request but stays on this screen, and an Error envelope reaching Handle
 * leads back to the browser. Draw marks the entry that Update selected.
 */
#include "client/scene/takeover_screen.h"

#include <algorithm>

#include "client/i18n/i18n.h"
#include "client/scene/screens.h"
#include "client/scene/ui.h"

namespace scene {

void TakeoverScreen::Update(Context& ctx, const input::Actions& a, double) {
  if (bots.empty()) {
    ctx.Go({BrowserScreen{}});
    return;
  }
  const int n = int(bots.size());
  // The list is not empty here, so the bounds are valid and sel can index it below.
  sel = std::clamp(sel, 0, n - 1);
  // Adding n keeps the remainder from going negative: with three bots, up from 0 gives (3 + 0 - 1)
  // % 3 = 2, the last.
  if (a.NavUp) sel = (n + sel - 1) % n;
  if (a.NavDown) sel = (sel + 1) % n;
  // The number keys pick a bot by its place in the list.
  if (a.SelectSlot >= 1 && a.SelectSlot <= std::min(n, 9)) sel = a.SelectSlot - 1;
  if (a.Submit) {
    protocol::TakeOver m;
    m.PlayerID = bots[size_t(sel)].PlayerID;
    ctx.send("TakeOver", m);
    ctx.playSound("confirm");
  }
  if (a.Cancel) {
    ctx.send("LeaveGame");
    bots.clear();
    ctx.Go({BrowserScreen{}});
    ctx.send("ListGames");
  }
}

void TakeoverScreen::Draw(Context& ctx, platform::Image&, platform::Image& screen) {
  screen.Fill(menuBG);
  std::vector<std::string> lines{i18n::T("takeover.title"), ""};
  for (size_t i = 0; i < bots.size(); ++i) {
    const std::string marker = int(i) == sel ? "> " : "  ";
    lines.push_back(marker + i18n::T("takeover.row", int(i) + 1, bots[i].Name));
  }
  lines.push_back("");
  lines.push_back(ctx.hint("takeover.help", "takeover.help.pad"));
  centerBlock(screen, lines, ctx.screenW, ctx.screenH);
}

bool TakeoverScreen::Handle(Context& ctx, const protocol::Envelope& e) {
  // The server refused the seat: the browser shows why.
  if (e.Type != "Error") return false;
  ctx.Go({BrowserScreen{}});
  return true;
}

}  // namespace scene
