#include "client/scene/game.h"

#include <algorithm>
#include <thread>

#include "client/i18n/i18n.h"
#include "client/render/atmosphere.h"
#include "client/render/palette.h"
#include "client/render/primitives.h"
#include "client/scene/ui.h"
#include "client/scene/ui_scale.h"
#include "platform/utf8.h"

namespace scene {

Game::Game(Config c, const platform::AssetStore* a)
    : cfg(std::move(c)), assets(a), fonts(a), lastFrame(std::chrono::steady_clock::now()) {
  i18n::Set(cfg.Language == "en" ? "en" : "de");
  maxFPS = cfg.MaxFPS;
  render::SetWeatherEnabled(!cfg.WeatherOff);
  render::SetReducedDetail(cfg.ReducedFx);
  // The buffer holds characters, not bytes, so that backspace removes a whole
  // umlaut and the length limit counts what the player sees.
  nameBuf = platform::DecodeUTF8(cfg.Name);
}

Game::~Game() {
  // The dial task stops at its next step; the connection closes politely.
  dialTask.request_stop();
  if (net) net->Close();
}

platform::ScreenSize Game::Layout(int w, int h) {
  physW = w;
  physH = h;
  uiScale = UiScaleFor(cfg.UiScale, displayDPI, w, h);
  screenW = int(w / uiScale);
  screenH = int(h / uiScale);
  fonts.SetScale(uiScale);
  cam.SetScreen(w, h);
  return {w, h};
}

int Game::uiMouseX() const {
  return int((raw ? raw->MouseX() : curX) / uiScale);
}

int Game::uiMouseY() const {
  return int((raw ? raw->MouseY() : curY) / uiScale);
}

void Game::playSound(const std::string& name) {
  if (sounds.play) sounds.play(name);
}

bool Game::controllerActive() const {
  return raw && scene::controllerActive(*raw);
}

bool Game::padHints() const {
  return controllerActive() && input.PadInUse();
}

input::PadKind Game::padKind() const {
  if (!raw || raw->Gamepads().empty()) return input::PadKind::Xbox;
  return input::KindOf(raw->Gamepads().front().maker);
}

std::string Game::hint(const char* keyboardKey, const char* padKey) const {
  if (!padHints()) return i18n::T(keyboardKey);
  return input::PadText(i18n::T(padKey), padKind());
}

void Game::toggleFullscreen() {
  cfg.Fullscreen = !cfg.Fullscreen;
  if (runtime) runtime->SetFullscreen(cfg.Fullscreen);
  if (onFullscreenChanged) onFullscreenChanged(cfg.Fullscreen);
}

void Game::toggleBuildHelp() {
  cfg.BuildHelpOff = !cfg.BuildHelpOff;
  if (onBuildHelpChanged) onBuildHelpChanged(cfg.BuildHelpOff);
}

void Game::ensureAssets() {
  if (assetsReady) return;
  // This runs in the first update, after the window exists, so that the
  // pictures can become images. Without an audio manager the sound hooks stay
  // empty and every request is silently skipped.
  if (assets) sprites = render::GenerateSprites(*assets);
  if (assets && !sounds.play) {
    audio = audio::NewManager(assets);
    audio::Manager* m = audio.get();
    sounds.play = [m](const std::string& name) { m->Play(name); };
    sounds.toggleMusic = [m] { return m->ToggleMusic(); };
    sounds.setMusicEnabled = [m](bool on) { m->SetMusicEnabled(on); };
    sounds.updateMusic = [m] { m->UpdateMusic(); };
    sounds.musicEnabled = [m] { return m->MusicEnabled(); };
  }
  if (sounds.setMusicEnabled) sounds.setMusicEnabled(!cfg.MusicOff);
  if (audio) audio->StartMusic();
  assetsReady = true;
}

void Game::capFrameRate() {
  if (maxFPS <= 0) return;
  if (lastDraw) {
    const auto frame = std::chrono::nanoseconds(1000000000LL / maxFPS);
    const auto since = now() - *lastDraw;
    if (since < frame) std::this_thread::sleep_for(frame - since);
  }
  lastDraw = now();
}

void Game::setColor(int index) {
  const int n = render::NumPlayerColors;
  const int c = ((index % n) + n) % n;
  if (c == cfg.Color) return;
  cfg.Color = c;
  if (onColorChanged) onColorChanged(c);
  playSound("click");
  if (phase == PhaseWaiting && net) {
    protocol::SetColor msg;
    msg.Color = protocol::ColorToWire(c);
    send("SetColor", msg);
  }
}

platform::UpdateResult Game::Update(platform::Runtime& rt) {
  // The step since the previous update; a stall counts as a quarter second.
  const auto t = now();
  const double dt = std::min(0.25, std::chrono::duration<double>(t - lastFrame).count());
  lastFrame = t;
  // A quit asked for in the previous update ends the program now.
  if (quit) return platform::UpdateResult::Terminate;
  // Pictures and sound need the window, so they are made in the first
  // update; music decodes a little of its next piece every update.
  ensureAssets();
  if (sounds.updateMusic) sounds.updateMusic();
  // This update's input, with the cursor kept on the screen.
  raw = &rt.Input();
  runtime = &rt;
  // A saved fullscreen choice takes effect once there is a window.
  if (!fullscreenApplied) {
    fullscreenApplied = true;
    if (cfg.Fullscreen) rt.SetFullscreen(true);
  }
  // The display's density picks the interface scale from the next layout.
  displayDPI = rt.DisplayDPI();
  input.SetCursorBounds(physW, physH);
  input.SetEdgeScroll(cfg.Fullscreen || cfg.EdgeScroll);
  const input::Actions& polled = input.Poll(*raw);
  curX = std::clamp(polled.CursorX, 0, std::max(physW, 0));
  curY = std::clamp(polled.CursorY, 0, std::max(physH, 0));
  measuredFPS = rt.ActualFPS();
  // Music, language, fullscreen and screenshots work in every phase.
  if (polled.Music) toggleMusic();
  if (polled.Fullscreen) toggleFullscreen();
  // Taken at the end of the next draw, of exactly what the player sees.
  if (polled.Screenshot) shotPending = true;
  // The overlay of bindings is modal: while it is up, and in the update that
  // closes it, the screen below gets no actions, so the Escape that closes
  // it does not also open the in-game menu. The world goes on below it.
  const bool helpWasOpen = helpOpen;
  if (polled.Help) {
    helpOpen = !helpOpen;
    playSound("click");
  } else if (helpOpen && polled.Cancel) {
    helpOpen = false;
  }
  input::Actions idle;
  idle.CursorX = polled.CursorX;
  idle.CursorY = polled.CursorY;
  const bool underHelp = helpWasOpen || helpOpen;
  const input::Actions& a = underHelp ? idle : polled;
  if (polled.Language) {
    i18n::Toggle();
    if (onLangChanged) onLangChanged(std::string(i18n::Current()));
    playSound("click");
  }
  // Every message the server sent since the previous update.
  if (net) drainNet();
  // The scene clock runs in every phase; pings and lobby refreshes use it.
  clock += dt;
  // A ping every two seconds of scene clock while connected.
  if (net && !net->Closed() && clock - lastPingSec >= 2) {
    lastPingSec = clock;
    protocol::Ping p;
    p.T = std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::system_clock::now().time_since_epoch())
              .count();
    send("Ping", p);
  }
  // The current screen's own update. Screens read clicks from the raw mouse;
  // under the overlay they get no raw input either, so a click on the
  // overlay never lands on a menu row below it.
  if (underHelp) raw = nullptr;
  switch (phase) {
    case PhaseName:
      updateName(a);
      break;
    case PhaseConnecting:
      updateConnecting();
      break;
    case PhaseBrowser:
      updateBrowser(a);
      break;
    case PhaseWaiting:
      updateWaiting(a);
      break;
    case PhaseTakeover:
      updateTakeover(a);
      break;
    case PhaseInGame:
      if (reconnect.Active())
        updateReconnecting(a);
      else
        updateInGame(a, dt);
      break;
    case PhaseError:
      if (a.Submit) phase = PhaseName;
      break;
  }
  if (underHelp) raw = &rt.Input();
  return platform::UpdateResult::Continue;
}

void Game::Draw(platform::Image& screen) {
  capFrameRate();
  // Every screen is drawn in interface units; only the world below the
  // in-game interface is drawn in the window's pixels.
  platform::Image ui = uiScale == 1 ? screen : screen.Scaled(uiScale);
  switch (phase) {
    case PhaseName:
      drawName(ui);
      break;
    case PhaseConnecting:
      drawCentered(ui, i18n::T("conn.connecting", cfg.ServerURL), screenW, screenH);
      break;
    case PhaseBrowser:
      drawBrowser(ui);
      break;
    case PhaseWaiting:
      drawWaiting(ui);
      break;
    case PhaseTakeover:
      drawTakeover(ui);
      break;
    case PhaseInGame:
      drawInGame(screen, ui);
      break;
    case PhaseError:
      drawCentered(ui, i18n::T("conn.disconnected", errMsg), screenW, screenH);
      break;
  }
  if (helpOpen) drawHelp(ui);
  // The picture is taken before the note about it is drawn.
  if (shotPending) takeScreenshot(screen);
  drawScreenshotNote(ui);
}

}  // namespace scene
