#pragma once
// The scene: the one object the framework drives. It owns everything that
// lives longer than a frame (input, connection, world model, camera, assets)
// and runs a state machine over the phases from name entry to the game.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "client/audio/manager.h"
#include "client/input/bindings.h"
#include "client/input/state.h"
#include "client/net/client.h"
#include "client/render/atmosphere.h"
#include "client/render/camera.h"
#include "client/render/sprites.h"
#include "client/scene/build_help.h"
#include "client/scene/fonts.h"
#include "client/scene/hud.h"
#include "client/scene/reconnect.h"
#include "client/state/game.h"
#include "common/catalog/buildings.h"
#include "common/hex/hex.h"
#include "common/protocol/messages.h"
#include "platform/asset_store.h"
#include "platform/game_loop.h"

namespace scene {

struct Config {
  std::string ServerURL;
  std::string Name;
  std::string ClientID;
  std::string Language;
  int Color = 0;
  bool MusicOff = false;
  bool WeatherOff = false;
  bool ReducedFx = false;
  int MaxFPS = 30;
  bool Fullscreen = false;
  // Interface scale in per cent; 0 chooses from the display.
  int UiScale = 0;
  // Where F12 puts its pictures; empty: screenshots are refused.
  std::string PicturesDir;
  // The pointer at the edge pans in a window too, not only in fullscreen.
  bool EdgeScroll = false;
  // The marks of where the chosen kind can go are switched off.
  bool BuildHelpOff = false;
};

enum Phase : int {
  PhaseName = 0,
  PhaseConnecting = 1,
  PhaseBrowser = 2,
  PhaseWaiting = 3,
  PhaseTakeover = 4,
  PhaseInGame = 5,
  PhaseError = 6,
};

// A one-element hand-over from the dial task to the game thread.
struct DialResult {
  std::mutex mu;
  std::optional<common::Result<std::unique_ptr<net::Client>>> value;
};

// The sound and music hooks: the audio manager's operations once it exists
// (tests may plug in their own). While they are empty every request does
// nothing.
struct SoundHooks {
  std::function<void(const std::string&)> play;
  std::function<bool()> toggleMusic;  // returns whether music is now on
  std::function<void(bool)> setMusicEnabled;
  std::function<void()> updateMusic;
  std::function<bool()> musicEnabled;
};

class Game final : public platform::Game {
 public:
  // The asset store must hold the interface fonts and outlive the scene.
  Game(Config cfg, const platform::AssetStore* assets);
  ~Game() override;

  platform::UpdateResult Update(platform::Runtime& rt) override;
  void Draw(platform::Image& screen) override;
  platform::ScreenSize Layout(int outsideW, int outsideH) override;

  void SetNamePersister(std::function<void(const std::string&)> f) {
    onNameConfirmed = std::move(f);
  }
  void SetLangPersister(std::function<void(const std::string&)> f) { onLangChanged = std::move(f); }
  void SetColorPersister(std::function<void(int)> f) { onColorChanged = std::move(f); }
  void SetMusicPersister(std::function<void(bool)> f) { onMusicChanged = std::move(f); }
  void SetWeatherPersister(std::function<void(bool)> f) { onWeatherChanged = std::move(f); }
  void SetDetailPersister(std::function<void(bool)> f) { onDetailChanged = std::move(f); }
  void SetFullscreenPersister(std::function<void(bool)> f) { onFullscreenChanged = std::move(f); }
  void SetEdgeScrollPersister(std::function<void(bool)> f) { onEdgeScrollChanged = std::move(f); }
  // Told whether the build help is now off, like the weather's persister.
  void SetBuildHelpPersister(std::function<void(bool)> f) { onBuildHelpChanged = std::move(f); }
  void SetUiScalePersister(std::function<void(int)> f) { onUiScaleChanged = std::move(f); }

  // The audio manager, once it exists, plugs its operations in here.
  SoundHooks sounds;
  // How the scene reads the clock; tests replace it to simulate stalls.
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };

  // Read access for the program's own checks and tests.
  Phase CurrentPhase() const { return phase; }
  const Config& Settings() const { return cfg; }
  const std::string& ErrorMessage() const { return errMsg; }
  // The round trip of the last ping; valid once a Pong has arrived.
  int64_t LatencyMS() const { return latencyMS; }
  bool GotPong() const { return gotPong; }
  double Clock() const { return clock; }
  const state::Game& World() const { return world; }
  const render::Camera& Cam() const { return cam; }
  struct NameCell {
    int row, col;
    std::string label;
    double x, y, w, h;
  };
  // The on-screen keyboard's keys for the current screen size, row by row.
  std::vector<NameCell> nameCells() const;
  std::string NameBuffer() const;
  int BrowserSelection() const { return browserSel; }
  const std::vector<protocol::LobbyGameInfo>& LobbyGames() const { return lobbyList; }
  // The joined game as the server last described it; forgotten when the
  // player leaves its waiting room.
  const std::optional<protocol::LobbyState>& Lobby() const { return lobby; }
  int TakeoverSelection() const { return takeoverSel; }
  const std::vector<protocol::TakeoverBot>& TakeoverBots() const { return takeoverBots; }
  std::pair<int, int> NameSelection() const { return {nameRow, nameCol}; }
  // The in-game controls' state.
  int SelectedBuild() const { return selectedBuild; }
  bool RoadMode() const { return roadMode; }
  const std::vector<hexmap::Hex>& RoadPath() const { return roadPath; }
  bool ShowGrid() const { return showGrid; }
  bool PickMenuOpen() const { return pickMenu; }
  const std::vector<types::BuildingType>& PickOptions() const { return pickOpts; }
  std::pair<int, int> PickMenuAt() const { return {pickX, pickY}; }
  bool ConfirmDemolishOpen() const { return confirmDemolish; }
  bool InGameMenuOpen() const { return inGameMenu; }
  bool SettingsMenuOpen() const { return settingsMenu; }
  bool TradePanelOpen() const { return tradeOpen; }
  // The way back after the game's connection dropped; idle while connected.
  const Reconnect& Reconnecting() const { return reconnect; }
  // The game the world on screen belongs to; empty outside a game.
  const std::string& PlayingGame() const { return playingGame; }
  // A command was refused for want of a connection and the note says so.
  bool RefusalShown() const { return clock < refusedUntil; }
  // The in-game menu's and the settings list's selected rows.
  int MenuSelection() const { return menuSel; }
  int SettingsSelection() const { return settingsSel; }
  // The trading post panel's edits and focused row.
  int TradeRow() const { return tradeRow; }
  const std::vector<std::string>& TradeTargets() const { return tradeTgts; }
  int TradeTargetIndex() const { return tradeTgtIdx; }
  const types::ResourceArray& TradeAmounts() const { return tradeAmt; }
  const Hud& HUD() const { return hud; }
  // The overlay of every binding, and its lines per device as drawn.
  bool HelpOpen() const { return helpOpen; }
  std::vector<std::string> HelpLines(input::Device device) const;
  // Help texts are for the gamepad: one is connected and gave the latest
  // input.
  bool PadHints() const { return padHints(); }
  // The note shown after a screenshot, naming its file or why it failed,
  // and the file written last (empty: none).
  const std::string& ScreenshotNote() const { return shotNote; }
  const std::string& ScreenshotPath() const { return shotPath; }

 private:
  // Core.
  void ensureAssets();
  void capFrameRate();
  void setColor(int index);
  std::string hint(const char* keyboardKey, const char* padKey) const;
  bool padHints() const;
  input::PadKind padKind() const;
  void toggleFullscreen();
  void toggleBuildHelp();
  void takeScreenshot(platform::Image& screen);
  void drawHelp(platform::Image& screen);
  void drawScreenshotNote(platform::Image& screen);
  void playSound(const std::string& name);
  bool controllerActive() const;
  // M and the settings' music row: switch the music and save the choice.
  void toggleMusic();
  bool musicOn() const;

  // Connection and messages.
  void startConnect();
  void startDial(std::chrono::milliseconds timeout);
  std::optional<common::Result<std::unique_ptr<net::Client>>> takeDial();
  void updateConnecting();
  void drainNet();
  void handleEnvelope(const protocol::Envelope& e);
  void deltaAudio(const protocol::StateDelta& d);
  void centerOnHQ();
  void fail(const std::string& message);
  // A connection that ended on its own: in game the way back starts (or
  // goes on), anywhere else it fails.
  void connectionLost(const std::string& message);
  // Connected again and introduced: the game's snapshot is awaited.
  bool rejoining() const { return reconnect.Current() == Reconnect::Step::Rejoining; }
  // The server no longer has the game or the seat: to the browser, which
  // shows the note.
  void rejoinRefused(const std::string& note);
  // Sending never waits for an answer; a failed send ends the connection,
  // which drainNet reports on the next update.
  template <typename T>
  void send(const char* type, const T& payload) {
    if (net) (void)net->Send(type, payload);
  }
  void send(const char* type) {
    if (net) (void)net->Send(type);
  }

  // Screens.
  void updateName(const input::Actions& a);
  void drawName(platform::Image& screen);
  std::string nameLabelAt(int row, int col) const;
  void activateNameKey(const std::string& label);
  void confirmName();

  void updateBrowser(const input::Actions& a);
  void drawBrowser(platform::Image& screen);
  void updateWaiting(const input::Actions& a);
  void drawWaiting(platform::Image& screen);
  void updateTakeover(const input::Actions& a);
  void drawTakeover(platform::Image& screen);

  // In game: the controls.
  void updateInGame(const input::Actions& a, double dt);
  bool routeOverlays(const input::Actions& a);
  void togglePause();
  void togglePriority(hexmap::Hex h);
  void sendPriority(hexmap::Hex h);
  void chooseBuild(const input::Actions& a);
  void askDemolish(hexmap::Hex h);
  void updateConfirmDemolish(const input::Actions& a);
  void doDemolish();
  bool updatePickMenu(const input::Actions& a);
  void openPickMenu(hexmap::Hex h, int mx, int my);
  int pickMenuRows() const;
  std::pair<int, int> pickExtraRows() const;
  void updateRoadMode(const input::Actions& a);
  void placeBuilding(const types::BuildingType& bt, hexmap::Hex h);
  // Centres the view on the map point under the screen point when that lies
  // on the minimap; false elsewhere.
  // (x, y) in interface units.
  bool centerOnMinimap(int x, int y);
  // The overlays the in-game menu, its settings and the trading post open.
  void openInGameMenu();
  struct ListChoice {
    bool cancel = false;
    int activate = -1;  // the row chosen, -1 none
  };
  ListChoice updateMenuList(const input::Actions& a, int& sel, int n);
  void updateInGameMenu(const input::Actions& a);
  void activateMenu(int sel);
  void leaveInGameState();
  void updateSettingsMenu(const input::Actions& a);
  void toggleSetting(int sel);
  std::string settingValue(std::string_view key) const;
  void openTradePanel(hexmap::Hex h);
  void updateTradePanel(const input::Actions& a);
  void tradeAdjust(int d);
  void tradeClick(int mx, int my);
  void sendTrade();

  // In game while the connection is away.
  // The time the reconnect schedule runs on, in seconds: the scene's clock
  // source without the cap on a long update, so that redials keep to their
  // schedule even while frames are slow.
  double redialClock() const;
  void startReconnect(const std::string& reason);
  void updateReconnecting(const input::Actions& a);
  void giveUpReconnect();
  void drawReconnectBanner(platform::Image& screen);

  // In game: the view.
  // The world into `screen` in the window's pixels, the interface into `ui`.
  void drawInGame(platform::Image& screen, platform::Image& ui);
  void drawHoverInfo(platform::Image& screen, hexmap::Hex hover);
  void drawPickMenu(platform::Image& screen);
  void drawConfirmDemolish(platform::Image& screen);
  void drawCursor(platform::Image& screen, int x, int y);
  void drawHUD(platform::Image& screen);
  void drawMenuList(platform::Image& screen, const char* title, std::span<const char* const> keys,
                    int sel, bool values);
  void drawInGameMenu(platform::Image& screen);
  void drawSettingsMenu(platform::Image& screen);
  void drawTradePanel(platform::Image& screen);
  void drawTradeMini(platform::Image& screen, double x, double y, std::string_view label);
  // The hex under a screen point: looked up a fifth of a hex lower, where
  // the raised top faces of flat land are drawn.
  hexmap::Hex hexAt(int x, int y) const;

  const platform::InputState* raw = nullptr;  // this update's raw input

  // Core state.
  Config cfg;
  const platform::AssetStore* assets;
  UiFonts fonts;
  input::State input;
  Phase phase = PhaseName;
  bool quit = false;
  double clock = 0;
  std::chrono::steady_clock::time_point lastFrame;
  // The window in pixels; the world is drawn in these.
  int physW = 0, physH = 0;
  // The interface is drawn and hit-tested in units of uiScale pixels:
  // screenW × screenH units fill the window.
  double uiScale = 1;
  double displayDPI = 0;  // of the window's display, once a runtime told it
  int screenW = 0, screenH = 0;
  // The pointer in the window's pixels, for the world; uiMouseX/Y give it
  // in interface units.
  int curX = 0, curY = 0;
  int uiMouseX() const;
  int uiMouseY() const;
  int maxFPS = 0;
  double measuredFPS = 0;  // the framework's, as of the last update
  std::optional<std::chrono::steady_clock::time_point> lastDraw;
  bool assetsReady = false;
  std::optional<render::Sprites> sprites;
  std::unique_ptr<audio::Manager> audio;
  state::Game world;
  render::Camera cam;
  std::function<void(const std::string&)> onNameConfirmed, onLangChanged;
  std::function<void(int)> onColorChanged, onUiScaleChanged;
  std::function<void(bool)> onMusicChanged, onWeatherChanged, onDetailChanged, onFullscreenChanged;
  std::function<void(bool)> onEdgeScrollChanged, onBuildHelpChanged;
  // The runtime of the current update, for the window's fullscreen switch.
  platform::Runtime* runtime = nullptr;
  bool fullscreenApplied = false;
  bool helpOpen = false;
  bool shotPending = false;
  std::string shotNote, shotPath;
  double shotNoteUntil = 0;

  // Connection.
  std::unique_ptr<net::Client> net;
  std::shared_ptr<DialResult> dialCh;
  std::jthread dialTask;
  std::string errMsg;
  int64_t latencyMS = 0;
  bool gotPong = false;
  double lastPingSec = 0;
  // The game the browser, the waiting room or a takeover offer last named,
  // and the one whose snapshot the world holds: the one to go back to.
  std::string joiningGame, playingGame;
  Reconnect reconnect;
  // Scene-clock time until which the note about a refused command shows.
  double refusedUntil = 0;
  // The server ended this connection for a newer one of this installation:
  // dialling again would only end that one in turn.
  bool replaced = false;

  // Name entry.
  std::u32string nameBuf;
  int nameRow = 4, nameCol = 2;

  // Browser, waiting room, takeover.
  double lastLobbyRefresh = 0;
  std::vector<protocol::LobbyGameInfo> lobbyList;
  std::optional<protocol::LobbyState> lobby;
  int browserSel = 0;
  std::string deleteArmID;
  double deleteArmUntil = 0;
  std::vector<protocol::TakeoverBot> takeoverBots;
  int takeoverSel = 0;
  std::string takeoverGame;

  // In game. The selection, the road being drawn and every overlay are the
  // client's own; none of them is known to the server.
  int selectedBuild = -1;  // index into PlaceableBuildings; -1 none
  bool showGrid = false;
  bool roadMode = false;
  std::vector<hexmap::Hex> roadPath;  // in click order
  bool inGameMenu = false;
  int menuSel = 0;
  bool settingsMenu = false;
  int settingsSel = 0;
  // Where the pointer was at the menus' last update: it selects a row only
  // when it moves.
  int menuMouseX = 0, menuMouseY = 0;
  bool tradeOpen = false;
  hexmap::Hex tradeHex;                // the post's own hex
  std::vector<std::string> tradeTgts;  // the other players' ids, sorted
  int tradeTgtIdx = 0;
  types::ResourceArray tradeAmt{};  // units of each good, in catalogue order
  int tradeRow = 0;
  bool tradePressed = false;  // the left button went down while the panel was open
  bool confirmDemolish = false;
  hexmap::Hex confirmHex;
  bool pickMenu = false;
  hexmap::Hex pickHex;
  int pickX = 0, pickY = 0;
  std::vector<types::BuildingType> pickOpts;
  bool pickCanDemolish = false, pickCanPriority = false, pickPriorityOn = false;
  // Where the right button went down, to tell a click from a drag that pans.
  int rDownX = 0, rDownY = 0;
  bool rButtonDown = false;
  BuildHelp buildHelp;
  Hud hud{&fonts};
};

}  // namespace scene
