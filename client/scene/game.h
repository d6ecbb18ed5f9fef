#pragma once
// The scene: the one object the framework drives. It owns the context every
// screen shares and the screen in front, polls the input once per update,
// hands the server's messages to the world model and the screen, and draws
// the overlays that work on every screen (the bindings help, the screenshot
// note) over it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/input/bindings.h"
#include "client/input/state.h"
#include "client/scene/context.h"
#include "client/scene/screens.h"
#include "client/settings/local_config.h"
#include "client/state/game.h"
#include "common/hex/hex.h"
#include "common/protocol/messages.h"
#include "platform/asset_store.h"
#include "platform/game_loop.h"

namespace scene {

class Game final : public platform::Game {
 public:
  // The asset store must hold the interface fonts and outlive the scene.
  Game(settings::LocalConfig prefs, Launch launch, const platform::AssetStore* assets);
  ~Game() override;

  platform::UpdateResult Update(platform::Runtime& rt) override;
  void Draw(platform::Image& screen) override;
  platform::ScreenSize Layout(int outsideW, int outsideH) override;

  // The one hook that saves the preferences, called with the whole record
  // after every change the player makes.
  void SetPreferencesSaver(std::function<void(const settings::LocalConfig&)> f) {
    ctx.savePrefs = std::move(f);
  }

  // The audio manager, once it exists, plugs its operations in here.
  SoundHooks& sounds = ctx.sounds;
  // How the scene reads the clock; tests replace it to simulate stalls.
  std::function<std::chrono::steady_clock::time_point()>& now = ctx.now;

  // Read access for the program's own checks and tests.
  Phase CurrentPhase() const { return screen.phase(); }
  const settings::LocalConfig& Preferences() const { return ctx.prefs; }
  const Launch& Launched() const { return ctx.launch; }
  const std::string& ErrorMessage() const { return ctx.errMsg; }
  // The round trip of the last ping; valid once a Pong has arrived.
  int64_t LatencyMS() const { return ctx.latencyMS; }
  bool GotPong() const { return ctx.gotPong; }
  double Clock() const { return ctx.clock; }
  const state::Game& World() const { return ctx.world; }
  const render::Camera& Cam() const { return ctx.cam; }
  // The effects the world is drawn with, as the preferences set them.
  const render::Effects& Effects() const { return ctx.renderer.Fx; }
  // The on-screen keyboard's keys for the current screen size, row by row;
  // empty off the name screen.
  std::vector<NameScreen::Cell> nameCells() const;
  std::string NameBuffer() const;
  std::pair<int, int> NameSelection() const;
  int BrowserSelection() const { return ctx.browserSel; }
  const std::vector<protocol::LobbyGameInfo>& LobbyGames() const { return ctx.lobbyList; }
  // The joined game as the server last described it; forgotten when the
  // player leaves its waiting room.
  const std::optional<protocol::LobbyState>& Lobby() const { return ctx.lobby; }
  // How the game last played or picked from the list ended, while its
  // result is shown.
  const std::optional<protocol::GameEnded>& Result() const { return ctx.result; }
  int TakeoverSelection() const;
  const std::vector<protocol::TakeoverBot>& TakeoverBots() const;
  // The in-game controls' state; their defaults outside a game.
  int SelectedBuild() const;
  bool RoadMode() const;
  const std::vector<hexmap::Hex>& RoadPath() const;
  bool ShowGrid() const { return ctx.showGrid; }
  bool PickMenuOpen() const { return has<PickMenu>(); }
  const std::vector<types::BuildingType>& PickOptions() const;
  std::pair<int, int> PickMenuAt() const;
  bool ConfirmDemolishOpen() const { return has<DemolishDialog>(); }
  bool InGameMenuOpen() const { return has<InGameMenu>(); }
  bool SettingsMenuOpen() const { return has<SettingsMenu>(); }
  bool TradePanelOpen() const { return has<TradePanel>(); }
  bool StatsOpen() const { return has<StatsOverlay>(); }
  bool MessagesOpen() const { return has<MessageList>(); }
  // The statistics' chosen good and the message list's selected row
  // (0 the newest) while open.
  int StatsGood() const;
  int MessageRow() const;
  // The game's history and message log; nullptr outside a game.
  const state::StatsHistory* Stats() const;
  // The course the result screen plots; empty on any other screen.
  std::vector<state::StatsSample> ResultCourse() const;
  const state::MessageLog* Messages() const;
  // The way back after the game's connection dropped; idle while connected.
  const Reconnect& Reconnecting() const;
  // The game the world on screen belongs to; empty outside a game.
  const std::string& PlayingGame() const { return ctx.playingGame; }
  // A command was refused for want of a connection and the note says so.
  bool RefusalShown() const;
  // The in-game menu's and the settings list's selected rows while open.
  int MenuSelection() const;
  int SettingsSelection() const;
  // The trading post panel's edits and focused row while open.
  int TradeRow() const;
  const std::vector<std::string>& TradeTargets() const;
  int TradeTargetIndex() const;
  const types::ResourceArray& TradeAmounts() const;
  // The overlay of every binding, and its lines per device as drawn.
  bool HelpOpen() const { return helpOpen || has<HelpOverlay>(); }
  std::vector<std::string> HelpLines(input::Device device) const;
  // Help texts are for the gamepad: one is connected and gave the latest
  // input.
  bool PadHints() const { return ctx.padHints; }
  // The note shown after a screenshot, naming its file or why it failed,
  // and the file written last (empty: none).
  const std::string& ScreenshotNote() const { return shotNote; }
  const std::string& ScreenshotPath() const { return shotPath; }

 private:
  void ensureAssets();
  void capFrameRate();
  // Asks the loop for the update rate of ctx.FrameRate when it changed.
  void applyFrameRate(platform::Runtime& rt);
  void takeScreenshot(platform::Image& screen);
  void drawScreenshotNote(platform::Image& screen);
  // Switches to the screen the last call asked for, if any.
  void switchScreen();

  // Every message the server sent since the previous update, each handed to
  // the world model and then to the screen in front.
  void drainNet();
  void handleEnvelope(const protocol::Envelope& e);
  // What every message does whichever screen is in front: the world model,
  // the lobby's lists, the connection's figures. False when the message was
  // dropped, as one whose payload is no JSON object is.
  bool applyShared(const protocol::Envelope& e);
  // What a message does when the screen in front did not take it.
  void applyDefault(const protocol::Envelope& e);
  void deltaAudio(const protocol::StateDelta& d);
  // A connection that ended on its own: in game the way back starts (or
  // goes on), anywhere else it fails.
  void connectionLost(const std::string& message);

  const InGameScreen* inGame() const { return std::get_if<InGameScreen>(&screen.v); }
  template <typename T>
  bool has() const {
    const InGameScreen* g = inGame();
    return g && g->Has<T>();
  }
  template <typename T>
  const T* overlay() const {
    const InGameScreen* g = inGame();
    return g ? g->Find<T>() : nullptr;
  }

  Context ctx;
  Screen screen;
  input::State input;
  std::chrono::steady_clock::time_point lastFrame;
  std::optional<std::chrono::steady_clock::time_point> lastDraw;
  // The update rate the loop was last asked for; 0 before the first.
  int appliedRate = 0;
  bool assetsReady = false;
  bool fullscreenApplied = false;
  bool helpOpen = false;
  bool shotPending = false;
  std::string shotNote, shotPath;
  double shotNoteUntil = 0;
};

}  // namespace scene
