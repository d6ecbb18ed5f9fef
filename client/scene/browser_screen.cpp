/*
 * Runs the lobby list: asks the server for the games at intervals, moves a selection through them
 * and turns key actions into create, join and delete messages. Update works on the list and
 * selection held in the context, and Draw reads the same two, so a changed selection shows at the
 * next drawing. A LobbyState message, taken by Handle, leads on to the waiting room.
 */
#include "client/scene/browser_screen.h"

#include <algorithm>

#include "client/i18n/i18n.h"
#include "client/scene/screens.h"
#include "client/scene/ui.h"

namespace scene {
namespace {

constexpr double kLobbyRefresh = 1.5;
constexpr double kDeleteWindow = 4;

}  // namespace

void BrowserScreen::Update(Context& ctx, const input::Actions& a, double) {
  if (a.Cancel) {
    ctx.quit = true;
    return;
  }
  // R asks for the list at once; otherwise it refreshes on its own.
  const bool refreshNow = a.Refresh;
  // A request by hand also restarts the wait: after one at clock 10, the next automatic one comes
  // once the clock passes 11.5.
  if (ctx.clock - lastLobbyRefresh > kLobbyRefresh || refreshNow) {
    lastLobbyRefresh = ctx.clock;
    ctx.send("ListGames");
  }
  if (a.Create) {
    ctx.playSound("click");
    protocol::CreateGame m;
    m.GameName = ctx.prefs.Name;
    ctx.send("CreateGame", m);
    return;
  }
  const auto& games = ctx.lobbyList;
  // Must stay ahead of the clamp and the wrap: with n = 0 they would get an upper bound of -1 and
  // a division by zero.
  if (games.empty()) return;
  const int n = int(games.size());
  int& sel = ctx.browserSel;
  // The list may have shrunk since the last frame.
  sel = std::clamp(sel, 0, n - 1);
  if (a.NavDown) sel = (sel + 1) % n;
  // Adding n keeps the remainder from going negative: with three games, 0 wraps to 2.
  if (a.NavUp) sel = (sel + n - 1) % n;
  const std::string& id = games[size_t(sel)].GameID;
  if (a.Submit) {
    ctx.playSound("click");
    protocol::JoinGame m;
    m.GameID = id;
    ctx.send("JoinGame", m);
    ctx.joiningGame = id;
  }
  if (a.Delete) {
    ctx.playSound("click");
    // A press on another game, or one too late, arms afresh instead of deleting.
    if (deleteArmID == id && ctx.clock < deleteArmUntil) {
      deleteArmID.clear();
      protocol::DeleteGame m;
      m.GameID = id;
      ctx.send("DeleteGame", m);
      if (sel > 0) --sel;
    } else {
      deleteArmID = id;
      deleteArmUntil = ctx.clock + kDeleteWindow;
    }
  }
}

std::string browserRow(const protocol::LobbyGameInfo& g, bool selected) {
  // Ended wins when both flags are set.
  std::string name = g.GameName;
  if (g.Ended)
    name += i18n::T("browser.ended");
  else if (g.Running)
    name += i18n::T("browser.running");
  // Servers from before the choice leave the strength out.
  if (!g.BotStrength.empty() && g.Bots > 0)
    name += i18n::T("browser.bots", i18n::T("waiting.bots." + g.BotStrength));
  return i18n::T("browser.row", selected ? "> " : "  ", name, g.Creator, g.Players, g.MaxPlayers);
}

void BrowserScreen::Draw(Context& ctx, platform::Image&, platform::Image& screen) {
  screen.Fill(menuBG);
  textBlock(screen, 20, 16,
            {i18n::T("browser.title"), i18n::T("browser.you", ctx.prefs.Name),
             i18n::T("lang.hint", std::string(i18n::Name())),
             ctx.hint("browser.help", "browser.help.pad")});
  const auto& games = ctx.lobbyList;
  if (!games.empty()) {
    std::vector<std::string> lines{i18n::T("browser.open")};
    for (size_t i = 0; i < games.size(); ++i)
      lines.push_back(browserRow(games[i], int(i) == ctx.browserSel));
    textBlock(screen, 40, 110, lines);
  } else {
    textBlock(screen, 40, 110, {i18n::T("browser.none")});
  }
  if (!deleteArmID.empty() && ctx.clock < deleteArmUntil)
    textBlock(screen, 20, ctx.screenH - 52, {i18n::T("browser.confirmDelete")});
  if (!ctx.errMsg.empty())
    textBlock(screen, 20, ctx.screenH - 30, {i18n::T("browser.note", ctx.errMsg)});
}

bool BrowserScreen::Handle(Context& ctx, const protocol::Envelope& e) {
  // The joined game's description opens its waiting room.
  if (e.Type != "LobbyState") return false;
  ctx.Go({WaitingScreen{}});
  return true;
}

}  // namespace scene
