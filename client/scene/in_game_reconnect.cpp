// In game while the connection is away: the world stays on screen, frozen and
// dimmed, under a banner that counts the attempts to get back; the scene
// redials on the reconnect schedule and, once through, asks for its seat in
// the same game. Commands the player gives meanwhile are refused with a note
// rather than queued: by the time the connection is back the world may have
// moved on, and a building placed on a stale picture of it could land where
// the player no longer wants it.

#include <algorithm>

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"
#include "common/log.h"
#include "platform/vector.h"

namespace scene {
namespace {

// A reconnect dial gives up sooner than the first one: the banner then
// counts on instead of hanging on a server that accepts but never answers.
constexpr std::chrono::milliseconds kRedialTimeout{8000};
// How long the note about a refused command stays up, in scene seconds.
constexpr double kRefusalNote = 3;

constexpr float kBannerW = 600;
constexpr float kBannerY = 96;

}  // namespace

double Game::redialClock() const {
  return std::chrono::duration<double>(now().time_since_epoch()).count();
}

void Game::startReconnect(const std::string& reason) {
  common::LogLine("scene: connection to game " + playingGame + " lost (" + reason +
                  "), reconnecting");
  if (net) {
    net->Close();
    net.reset();
  }
  // Menus, dialogs and panels close, as most of what they offer needs the
  // server; the chosen building kind and a road being drawn stay.
  pickMenu = false;
  confirmDemolish = false;
  tradeOpen = false;
  settingsMenu = false;
  inGameMenu = false;
  reconnect.Start(redialClock(), playingGame, reason);
}

void Game::giveUpReconnect() {
  common::LogLine("scene: gave up reconnecting after " + std::to_string(reconnect.Attempts()) +
                  " attempts");
  // A dial still running is abandoned; its result, if it comes, goes nowhere.
  dialTask.request_stop();
  dialCh.reset();
  const std::string reason = reconnect.Reason();
  reconnect.Stop();
  playingGame.clear();
  fail(reason);
}

void Game::updateReconnecting(const input::Actions& a) {
  if (a.Cancel) {
    playSound("click");
    giveUpReconnect();
    return;
  }
  // Looking around needs no server; the world itself stands still.
  cam.Pan(a.PanDX, a.PanDY);
  if (a.ZoomDelta != 0) cam.Zoom(a.ZoomDelta, curX, curY);
  cam.ClampToMap(world.MapRadius);
  if (a.Grid) showGrid = !showGrid;
  chooseBuild(a);
  const bool command = a.Confirm || a.Pause || a.Demolish || a.Priority || a.Road || a.Create ||
                       a.Finish || a.HexMenuUp;
  if (command) {
    playSound("error");
    refusedUntil = clock + kRefusalNote;
  }

  if (reconnect.Current() == Reconnect::Step::Dialling) {
    auto result = takeDial();
    if (!result) return;
    if (!*result) {
      common::LogLine("scene: reconnect attempt " + std::to_string(reconnect.Attempts()) +
                      " failed: " + result->error().message);
      reconnect.Failed(redialClock(), result->error().message);
      return;
    }
    net = std::move(**result);
    lastPingSec = clock;
    reconnect.Connected();
    send("Hello", protocol::NewHello(cfg.Name, cfg.ClientID, cfg.Color));
    return;
  }
  if (reconnect.DialDue(redialClock())) startDial(kRedialTimeout);
}

void Game::drawReconnectBanner(platform::Image& screen) {
  platform::FillRect(screen, 0, 0, float(screenW), float(screenH), {0, 0, 0, 110}, false);
  std::vector<std::string> lines = BannerLines(reconnect, redialClock());
  const float x = std::max(0.0f, float(screenW) * 0.5f - kBannerW * 0.5f);
  const float h = 56 + 22 * float(lines.size());
  panel(screen, x, kBannerY, kBannerW, h);
  // The stripe marks the banner as a state of the connection, not a menu.
  platform::FillRect(screen, x, kBannerY, 6, h, hudAccent, false);
  float y = kBannerY + 12;
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool title = i == 0;
    const double size = title ? 20 : 16;
    const std::string text = fitText(fonts, lines[i], title, size, kBannerW - 40);
    uiText(fonts, screen, text, title, i < 2 ? hudText : hudDim, x + 22, y, size);
    y += title ? 30 : 22;
  }
  uiText(fonts, screen, hint("reconnect.help", "reconnect.help.pad"), false, hudDim, x + 22, y, 14);
  if (clock < refusedUntil)
    uiTextCentered(fonts, screen, i18n::T("reconnect.refused"), true, {240, 130, 110, 255},
                   screenW * 0.5, kBannerY + h + 12, 18);
}

}  // namespace scene
