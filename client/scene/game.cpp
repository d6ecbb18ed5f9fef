#include "client/scene/game.h"

#include <algorithm>
#include <thread>

#include "client/i18n/i18n.h"
#include "client/scene/help_overlay.h"
#include "client/scene/ui.h"
#include "platform/utf8.h"

namespace scene {

Game::Game(settings::LocalConfig prefs, Launch launch, const platform::AssetStore* assets)
    : ctx(std::move(prefs), std::move(launch), assets),
      screen{NameScreen{}},
      lastFrame(std::chrono::steady_clock::now()) {
  i18n::Set(ctx.prefs.Language == "en" ? "en" : "de");
}

Game::~Game() = default;

platform::ScreenSize Game::Layout(int w, int h) {
  ctx.SetWindow(w, h);
  return {w, h};
}

void Game::ensureAssets() {
  if (assetsReady) return;
  // This runs in the first update, after the window exists, so that the
  // pictures can become images. Without an audio manager the sound hooks stay
  // empty and every request is silently skipped.
  SoundHooks& sounds = ctx.sounds;
  if (ctx.assets) ctx.sprites = render::GenerateSprites(*ctx.assets);
  if (ctx.assets && !sounds.play) {
    ctx.audio = audio::NewManager(ctx.assets);
    audio::Manager* m = ctx.audio.get();
    sounds.play = [m](const std::string& name) { m->Play(name); };
    sounds.toggleMusic = [m] { return m->ToggleMusic(); };
    sounds.setMusicEnabled = [m](bool on) { m->SetMusicEnabled(on); };
    sounds.updateMusic = [m] { m->UpdateMusic(); };
    sounds.musicEnabled = [m] { return m->MusicEnabled(); };
  }
  if (sounds.setMusicEnabled) sounds.setMusicEnabled(!ctx.prefs.MusicOff);
  if (ctx.audio) ctx.audio->StartMusic();
  assetsReady = true;
}

void Game::applyFrameRate(platform::Runtime& rt) {
  const int rate = ctx.FrameRate();
  if (rate <= 0 || rate == appliedRate) return;
  rt.SetTicksPerSecond(rate);
  appliedRate = rate;
}

void Game::capFrameRate() {
  const int maxFPS = ctx.FrameRate();
  if (maxFPS <= 0) return;
  if (lastDraw) {
    const auto frame = std::chrono::nanoseconds(1000000000LL / maxFPS);
    const auto since = ctx.now() - *lastDraw;
    if (since < frame) std::this_thread::sleep_for(frame - since);
  }
  lastDraw = ctx.now();
}

void Game::switchScreen() {
  if (!ctx.next) return;
  // Moved out first: the new screen may itself ask for the next one.
  std::unique_ptr<Screen> next = std::move(ctx.next);
  screen.v = std::move(next->v);
}

platform::UpdateResult Game::Update(platform::Runtime& rt) {
  // The step since the previous update; a stall counts as a quarter second.
  const auto t = ctx.now();
  const double dt = std::min(0.25, std::chrono::duration<double>(t - lastFrame).count());
  lastFrame = t;
  // A quit asked for in the previous update ends the program now.
  if (ctx.quit) return platform::UpdateResult::Terminate;
  // Pictures and sound need the window, so they are made in the first
  // update; music decodes a little of its next piece every update.
  ensureAssets();
  if (ctx.sounds.updateMusic) ctx.sounds.updateMusic();
  ctx.runtime = &rt;
  applyFrameRate(rt);
  // A saved fullscreen choice takes effect once there is a window.
  if (!fullscreenApplied) {
    fullscreenApplied = true;
    if (ctx.prefs.Fullscreen) rt.SetFullscreen(true);
  }
  // The display's density picks the interface scale from the next layout.
  ctx.displayDPI = rt.DisplayDPI();
  // This update's input, with the cursor kept on the screen.
  input.SetCursorBounds(ctx.physW, ctx.physH);
  input.SetEdgeScroll(ctx.prefs.Fullscreen || ctx.prefs.EdgeScroll);
  const input::Actions& polled = input.Poll(rt.Input());
  ctx.curX = std::clamp(polled.CursorX, 0, std::max(ctx.physW, 0));
  ctx.curY = std::clamp(polled.CursorY, 0, std::max(ctx.physH, 0));
  ctx.padConnected = polled.PadConnected;
  ctx.padHints = polled.PadHints;
  ctx.padKind = polled.Pad;
  ctx.measuredFPS = rt.ActualFPS();
  // Music, language, fullscreen and screenshots work in every phase.
  if (polled.Music) ctx.toggleMusic();
  if (polled.Fullscreen) ctx.toggleFullscreen();
  // Taken at the end of the next draw, of exactly what the player sees.
  if (polled.Screenshot) shotPending = true;
  // In game the bindings are an overlay of the in-game stack. Over the
  // other screens the scene holds them, and they are as modal as an overlay:
  // while they are up, and in the update that closes them, the screen below
  // gets no actions, so the Escape that closes them does nothing else.
  // Bindings opened before a game began stay up in it, as its overlay.
  if (InGameScreen* g = std::get_if<InGameScreen>(&screen.v); g && helpOpen) {
    helpOpen = false;
    g->Open(HelpOverlay{});
  }
  const bool helpWasOpen = helpOpen;
  if (!inGame()) {
    if (polled.Help) {
      helpOpen = !helpOpen;
      ctx.playSound("click");
    } else if (helpOpen && polled.Cancel) {
      helpOpen = false;
    }
  }
  const bool modal = helpWasOpen || helpOpen;
  // Behind the overlay the pointer stands still for the rows and buttons
  // below, so that moving it over the overlay selects nothing there.
  if (!modal) {
    ctx.mouseX = polled.MouseX;
    ctx.mouseY = polled.MouseY;
  }
  input::Actions idle = polled.Idle();
  idle.MouseX = ctx.mouseX;
  idle.MouseY = ctx.mouseY;
  const input::Actions& a = modal ? idle : polled;
  if (polled.Language) {
    i18n::Toggle();
    ctx.prefs.Language = std::string(i18n::Current());
    ctx.SavePrefs();
    ctx.playSound("click");
  }
  // Every message the server sent since the previous update.
  if (ctx.net) drainNet();
  // The scene clock runs in every phase; pings and lobby refreshes use it.
  ctx.clock += dt;
  // A ping every two seconds of scene clock while connected.
  if (ctx.net && !ctx.net->Closed() && ctx.clock - ctx.lastPingSec >= 2) {
    ctx.lastPingSec = ctx.clock;
    protocol::Ping p;
    p.T = std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::system_clock::now().time_since_epoch())
              .count();
    ctx.send("Ping", p);
  }
  // The screen in front, with the input of this update.
  std::visit([&](auto& s) { s.Update(ctx, a, dt); }, screen.v);
  switchScreen();
  // A rate chosen in this update holds from the next one.
  applyFrameRate(rt);
  return platform::UpdateResult::Continue;
}

void Game::Draw(platform::Image& image) {
  capFrameRate();
  // Every screen is drawn in interface units; only the world below the
  // in-game interface is drawn in the window's pixels.
  platform::Image ui = ctx.uiScale == 1 ? image : image.Scaled(ctx.uiScale);
  std::visit([&](auto& s) { s.Draw(ctx, image, ui); }, screen.v);
  if (helpOpen) drawHelp(ctx, ui);
  // The picture is taken before the note about it is drawn.
  if (shotPending) takeScreenshot(image);
  drawScreenshotNote(ui);
}

std::vector<NameScreen::Cell> Game::nameCells() const {
  const NameScreen* s = std::get_if<NameScreen>(&screen.v);
  return s ? s->cells(ctx) : std::vector<NameScreen::Cell>{};
}

std::string Game::NameBuffer() const {
  return NameScreen::Typed(ctx);
}

std::pair<int, int> Game::NameSelection() const {
  return {ctx.nameRow, ctx.nameCol};
}

int Game::TakeoverSelection() const {
  const TakeoverScreen* s = std::get_if<TakeoverScreen>(&screen.v);
  return s ? s->sel : 0;
}

const std::vector<protocol::TakeoverBot>& Game::TakeoverBots() const {
  static const std::vector<protocol::TakeoverBot> none;
  const TakeoverScreen* s = std::get_if<TakeoverScreen>(&screen.v);
  return s ? s->bots : none;
}

int Game::SelectedBuild() const {
  return inGame() ? inGame()->selectedBuild : -1;
}

bool Game::RoadMode() const {
  return inGame() && inGame()->roadMode;
}

const std::vector<hexmap::Hex>& Game::RoadPath() const {
  static const std::vector<hexmap::Hex> none;
  return inGame() ? inGame()->roadPath : none;
}

const std::vector<types::BuildingType>& Game::PickOptions() const {
  static const std::vector<types::BuildingType> none;
  const PickMenu* m = overlay<PickMenu>();
  return m ? m->opts : none;
}

std::pair<int, int> Game::PickMenuAt() const {
  const PickMenu* m = overlay<PickMenu>();
  return m ? std::pair{m->x, m->y} : std::pair{0, 0};
}

const Reconnect& Game::Reconnecting() const {
  static const Reconnect idle;
  return inGame() ? inGame()->reconnect : idle;
}

bool Game::RefusalShown() const {
  return inGame() && ctx.clock < inGame()->refusedUntil;
}

int Game::MenuSelection() const {
  const InGameMenu* m = overlay<InGameMenu>();
  return m ? m->list.sel : 0;
}

int Game::SettingsSelection() const {
  const SettingsMenu* m = overlay<SettingsMenu>();
  return m ? m->list.sel : 0;
}

int Game::StatsGood() const {
  const StatsOverlay* o = overlay<StatsOverlay>();
  return o ? o->good : 0;
}

int Game::MessageRow() const {
  const MessageList* l = overlay<MessageList>();
  return l ? l->SelectedRow(inGame()->messages) : 0;
}

std::vector<state::StatsSample> Game::ResultCourse() const {
  const ResultScreen* r = std::get_if<ResultScreen>(&screen.v);
  return r ? r->course : std::vector<state::StatsSample>{};
}

const state::StatsHistory* Game::Stats() const {
  return inGame() ? &inGame()->stats : nullptr;
}

const state::MessageLog* Game::Messages() const {
  return inGame() ? &inGame()->messages : nullptr;
}

int Game::TradeRow() const {
  const TradePanel* p = overlay<TradePanel>();
  return p ? p->row : 0;
}

const std::vector<std::string>& Game::TradeTargets() const {
  static const std::vector<std::string> none;
  const TradePanel* p = overlay<TradePanel>();
  return p ? p->tgts : none;
}

int Game::TradeTargetIndex() const {
  const TradePanel* p = overlay<TradePanel>();
  return p ? p->tgtIdx : 0;
}

const types::ResourceArray& Game::TradeAmounts() const {
  static const types::ResourceArray none{};
  const TradePanel* p = overlay<TradePanel>();
  return p ? p->amt : none;
}

std::vector<std::string> Game::HelpLines(input::Device device) const {
  return scene::HelpLines(device, ctx.padKind);
}

}  // namespace scene
