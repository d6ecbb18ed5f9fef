// The lobby screens between connecting and playing: the game browser, the
// waiting room of one game and the choice of a bot to take over.

#include <algorithm>

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {
namespace {

// Seconds on the scene's clock, as is the deletion window below.
constexpr double kLobbyRefresh = 1.5;
constexpr double kDeleteWindow = 4;

std::string langCode() {
  return std::string(i18n::Name());
}

}  // namespace

void Game::updateBrowser(const input::Actions& a) {
  // Here cancelling ends the program, while in the waiting room and the takeover choice it leads
  // back to this screen.
  if (a.Cancel) {
    quit = true;
    return;
  }
  // R asks for the list at once; otherwise it refreshes on its own.
  const bool refreshNow = a.Refresh;
  if (clock - lastLobbyRefresh > kLobbyRefresh || refreshNow) {
    // A request by key restarts the wait too: R at clock 10 puts the next timed request past 11.5.
    lastLobbyRefresh = clock;
    send("ListGames");
  }
  // Handled before the empty-list check, so a game can be created when none is listed. The phase
  // is not changed here.
  if (a.Create) {
    playSound("click");
    protocol::CreateGame m;
    m.GameName = cfg.Name;
    send("CreateGame", m);
    return;
  }
  // With no rows the clamp's upper bound would be -1 and the wrap below would divide by zero.
  if (lobbyList.empty()) return;
  const int n = int(lobbyList.size());
  // The list may have shrunk since the row was chosen.
  browserSel = std::clamp(browserSel, 0, n - 1);
  if (a.NavDown) browserSel = (browserSel + 1) % n;
  // Adding n first keeps the remainder from going negative: with three rows, row 0 gives (0 + 3 -
  // 1) % 3 = 2, the last.
  if (a.NavUp) browserSel = (browserSel + n - 1) % n;
  // Read after the move, so joining and deleting act on the newly selected row.
  const std::string& id = lobbyList[size_t(browserSel)].GameID;
  if (a.Submit) {
    playSound("click");
    protocol::JoinGame m;
    m.GameID = id;
    send("JoinGame", m);
    joiningGame = id;
  }
  if (a.Delete) {
    playSound("click");
    // Deleting takes two presses on the same game. The arm holds the game's id rather than its
    // row, so a reordered list cannot redirect it. Armed at clock 10, it is confirmed only before
    // 14; a later press, or one on another game, arms afresh.
    if (deleteArmID == id && clock < deleteArmUntil) {
      deleteArmID.clear();
      protocol::DeleteGame m;
      m.GameID = id;
      send("DeleteGame", m);
      if (browserSel > 0) --browserSel;
    } else {
      deleteArmID = id;
      deleteArmUntil = clock + kDeleteWindow;
    }
  }
}

void Game::drawBrowser(platform::Image& screen) {
  screen.Fill(menuBG);
  textBlock(screen, 20, 16,
            {i18n::T("browser.title"), i18n::T("browser.you", cfg.Name),
             i18n::T("lang.hint", langCode()), hint("browser.help", "browser.help.pad")});
  if (!lobbyList.empty()) {
    std::vector<std::string> lines{i18n::T("browser.open")};
    for (size_t i = 0; i < lobbyList.size(); ++i) {
      const auto& g = lobbyList[i];
      const std::string marker = int(i) == browserSel ? "> " : "  ";
      std::string name = g.GameName;
      if (g.Running) name += i18n::T("browser.running");
      lines.push_back(i18n::T("browser.row", marker, name, g.Creator, g.Players, g.MaxPlayers));
    }
    textBlock(screen, 40, 110, lines);
  } else {
    textBlock(screen, 40, 110, {i18n::T("browser.none")});
  }
  // An arm that ran out keeps its id, so the time has to be checked as well.
  if (!deleteArmID.empty() && clock < deleteArmUntil)
    textBlock(screen, 20, screenH - 52, {i18n::T("browser.confirmDelete")});
  if (!errMsg.empty()) textBlock(screen, 20, screenH - 30, {i18n::T("browser.note", errMsg)});
}

void Game::updateWaiting(const input::Actions& a) {
  if (a.Cancel) {
    playSound("click");
    send("LeaveGame");
    // The room is left at once, without waiting for an answer. Dropping its state keeps the old
    // room from being drawn or started later.
    lobby.reset();
    phase = PhaseBrowser;
    return;
  }
  if (a.NavLeft) setColor(cfg.Color - 1);
  if (a.NavRight) setColor(cfg.Color + 1);
  const bool startKey = a.Submit || a.StartGame;
  // The state can still be absent while joining, so it is tested before it is read.
  if (lobby && lobby->YouAreCreator && startKey) {
    playSound("click");
    send("StartGame");
  }
}

void Game::drawWaiting(platform::Image& screen) {
  screen.Fill(menuBG);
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
  // Swatches are 30 wide with a gap of 8. The thick edge follows the player's own setting, not the
  // room's player list.
  for (int j = 0; j < render::NumPlayerColors; ++j) {
    const float x = float(30 + 38 * j), top = float(y + 24);
    platform::FillRect(screen, x, top, 30, 30, render::PlayerColor(j));
    if (j == cfg.Color)
      platform::StrokeRect(screen, x, top, 30, 30, 3, hudText);
    else
      platform::StrokeRect(screen, x, top, 30, 30, 1.5f, hudPanelEdge);
  }
  // Clears the 30 high swatches by 16. With two players y is 162 here, the swatches span 186 to
  // 216 and the help starts at 232.
  const double a = y + 24 + 46;
  uiText(fonts, screen, hint("waiting.color.help", "waiting.color.help.pad"), false, hudDim, 30, a,
         14);
  uiText(
      fonts, screen,
      lobby->YouAreCreator ? hint("waiting.start", "waiting.start.pad") : i18n::T("waiting.wait"),
      false, hudDim, 30, a + 26, 14);
  uiText(fonts, screen, hint("waiting.leave", "waiting.leave.pad"), false, hudDim, 30, a + 48, 14);
}

void Game::updateTakeover(const input::Actions& a) {
  // An empty offer leads back without sending anything, and the arithmetic below needs at least
  // one bot.
  if (takeoverBots.empty()) {
    phase = PhaseBrowser;
    return;
  }
  const int n = int(takeoverBots.size());
  takeoverSel = std::clamp(takeoverSel, 0, n - 1);
  if (a.NavUp) takeoverSel = (n + takeoverSel - 1) % n;
  if (a.NavDown) takeoverSel = (takeoverSel + 1) % n;
  // The number keys pick a bot by its place in the list.
  if (a.SelectSlot >= 1 && a.SelectSlot <= std::min(n, 9)) takeoverSel = a.SelectSlot - 1;
  // Only the request goes out; the offer and the phase stay as they are.
  if (a.Submit) {
    protocol::TakeOver m;
    m.PlayerID = takeoverBots[size_t(takeoverSel)].PlayerID;
    send("TakeOver", m);
    playSound("confirm");
  }
  // The leave request goes before the list request. Clearing the offer keeps its bots from
  // lingering after the screen is left.
  if (a.Cancel) {
    send("LeaveGame");
    takeoverBots.clear();
    phase = PhaseBrowser;
    send("ListGames");
  }
}

void Game::drawTakeover(platform::Image& screen) {
  screen.Fill(menuBG);
  std::vector<std::string> lines{i18n::T("takeover.title"), ""};
  for (size_t i = 0; i < takeoverBots.size(); ++i) {
    const std::string marker = int(i) == takeoverSel ? "> " : "  ";
    // Rows count from 1 to match the number keys, which reach the first nine bots; later ones need
    // the arrows.
    lines.push_back(marker + i18n::T("takeover.row", int(i) + 1, takeoverBots[i].Name));
  }
  lines.push_back("");
  lines.push_back(hint("takeover.help", "takeover.help.pad"));
  centerBlock(screen, lines, screenW, screenH);
}

}  // namespace scene
