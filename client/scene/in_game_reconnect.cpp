// In game while the connection is away: the world stays on screen, frozen and
// dimmed, under a banner that counts the attempts to get back; the scene
// redials on the reconnect schedule and, once through, asks for its seat in
// the same game. Commands the player gives meanwhile are refused with a note
// rather than queued: by the time the connection is back the world may have
// moved on, and a building placed on a stale picture of it could land where
// the player no longer wants it.

#include <algorithm>

#include "client/i18n/i18n.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/screens.h"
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

double InGameScreen::redialClock(const Context& ctx) const {
  return std::chrono::duration<double>(ctx.now().time_since_epoch()).count();
}

void InGameScreen::startReconnect(Context& ctx, const std::string& reason) {
  common::LogLine("scene: connection to game " + ctx.playingGame + " lost (" + reason +
                  "), reconnecting");
  if (ctx.net) {
    ctx.net->Close();
    ctx.net.reset();
  }
  // Menus, dialogs and panels close, as most of what they offer needs the
  // server; the chosen building kind and a road being drawn stay.
  overlays.clear();
  overlays.push_back(ReconnectBanner{});
  reconnect.Start(redialClock(ctx), ctx.playingGame, reason);
}

void InGameScreen::giveUpReconnect(Context& ctx) {
  common::LogLine("scene: gave up reconnecting after " + std::to_string(reconnect.Attempts()) +
                  " attempts");
  // A dial still running is abandoned; its result, if it comes, goes nowhere.
  ctx.dialTask.request_stop();
  ctx.dialCh.reset();
  const std::string reason = reconnect.Reason();
  reconnect.Stop();
  ctx.playingGame.clear();
  ctx.fail(reason);
}

void InGameScreen::ConnectionLost(Context& ctx, const std::string& message) {
  if (reconnect.Active()) {
    // The new connection went too, before the game came back: wait a little
    // longer and try again.
    ctx.net.reset();
    reconnect.Failed(redialClock(ctx), message);
    return;
  }
  // Told by the server that this installation connected again elsewhere:
  // dialling back would only end that other connection in turn.
  if (ctx.replaced) {
    ctx.fail(ctx.errMsg);
    return;
  }
  if (!ctx.playingGame.empty()) {
    startReconnect(ctx, message);
    return;
  }
  ctx.fail(message);
}

void InGameScreen::rejoinRefused(Context& ctx, const std::string& note) {
  common::LogLine("scene: cannot return to game " + reconnect.GameID() + ": " + note);
  reconnect.Stop();
  ctx.playingGame.clear();
  ctx.lobby.reset();
  ctx.errMsg = note;
  BrowserScreen browser;
  browser.lastLobbyRefresh = ctx.clock;
  ctx.Go({browser});
  ctx.send("ListGames");
}

bool InGameScreen::Handle(Context& ctx, const protocol::Envelope& e) {
  const std::string& type = e.Type;
  if (type == "StateSnapshot") {
    if (rejoining()) {
      // The player comes back to the view they left, not to the castle.
      reconnect.Stop();
      std::erase_if(overlays,
                    [](const Overlay& o) { return std::holds_alternative<ReconnectBanner>(o); });
      common::LogLine("scene: back in game " + ctx.playingGame + " as player " + ctx.world.YouID);
    } else {
      ctx.playingGame = ctx.joiningGame;
      ctx.centerOnHQ();
      common::LogLine("scene: in game " + ctx.playingGame + " as player " + ctx.world.YouID);
    }
    return true;
  }
  if (!rejoining()) {
    // In the game an "Error" answers a command of the player's, and the log
    // keeps it with the place the command was aimed at; the notice of a
    // stopping server refuses nothing, and the banner that follows says it.
    if (type == "Error" && ctx.lastErrorCode != "server_stopping")
      messages.Add(
          {state::MessageKind::CommandRefused, ctx.world.GameTime(), lastCommandAt, ctx.errMsg});
    return false;
  }
  if (type == "Error") {
    // The server would not give the seat back; its answer says why.
    rejoinRefused(ctx,
                  ctx.lastErrorCode == "game_not_found" ? i18n::T("reconnect.gone") : ctx.errMsg);
    return true;
  }
  if (type == "Welcome") {
    // Straight back to the game; the server recognises the installation
    // and seats it where it sat, or answers that it cannot.
    protocol::JoinGame j;
    j.GameID = reconnect.GameID();
    ctx.send("JoinGame", j);
    return true;
  }
  if (type == "TakeoverOptions") {
    // Offered bots instead of the own seat: that seat is gone (the game
    // came back from a save older than the player's place in it). Taking
    // another is the player's choice, made in the browser.
    ctx.send("LeaveGame");
    rejoinRefused(ctx, i18n::T("reconnect.noseat"));
    return true;
  }
  return false;
}

void InGameScreen::updateReconnecting(Context& ctx, const input::Actions& a) {
  state::Game& world = ctx.world;
  render::Camera& cam = ctx.cam;
  if (a.Cancel) {
    ctx.playSound("click");
    giveUpReconnect(ctx);
    return;
  }
  // Looking around needs no server; the world itself stands still.
  cam.Pan(a.PanDX, a.PanDY);
  if (a.ZoomDelta != 0) cam.Zoom(a.ZoomDelta, ctx.curX, ctx.curY);
  cam.ClampToMap(world.MapRadius);
  if (a.Grid) ctx.showGrid = !ctx.showGrid;
  chooseBuild(a);
  const bool command = a.Confirm || a.Pause || a.Demolish || a.Priority || a.Road || a.Create ||
                       a.Finish || a.HexMenuUp;
  if (command) {
    ctx.playSound("error");
    refusedUntil = ctx.clock + kRefusalNote;
  }

  if (reconnect.Current() == Reconnect::Step::Dialling) {
    auto result = ctx.takeDial();
    if (!result) return;
    if (!*result) {
      common::LogLine("scene: reconnect attempt " + std::to_string(reconnect.Attempts()) +
                      " failed: " + result->error().message);
      reconnect.Failed(redialClock(ctx), result->error().message);
      return;
    }
    ctx.net = std::move(**result);
    ctx.lastPingSec = ctx.clock;
    reconnect.Connected();
    ctx.sendHello();
    return;
  }
  if (reconnect.DialDue(redialClock(ctx))) ctx.startDial(kRedialTimeout);
}

bool ReconnectBanner::Update(Context& ctx, InGameScreen& game, const input::Actions& a) {
  game.updateReconnecting(ctx, a);
  // The banner goes when the game's snapshot arrives; giving up leaves the
  // screen altogether.
  return true;
}

void ReconnectBanner::Draw(Context& ctx, const InGameScreen& game, platform::Image& screen) const {
  UiFonts& fonts = ctx.fonts;
  const int screenW = ctx.screenW, screenH = ctx.screenH;
  platform::FillRect(screen, 0, 0, float(screenW), float(screenH), {0, 0, 0, 110}, false);
  std::vector<std::string> lines = BannerLines(game.reconnect, game.redialClock(ctx));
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
  uiText(fonts, screen, ctx.hint("reconnect.help", "reconnect.help.pad"), false, hudDim, x + 22, y,
         14);
  if (ctx.clock < game.refusedUntil)
    uiTextCentered(fonts, screen, i18n::T("reconnect.refused"), true, {240, 130, 110, 255},
                   screenW * 0.5, kBannerY + h + 12, 18);
}

}  // namespace scene
