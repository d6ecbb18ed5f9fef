#pragma once
// What every screen shares: the player's preferences, the connection, the
// world model, the camera, the renderer, the pictures and sounds, the
// interface's size and the scene clock. The scene owns one context and hands
// it to the screen in front, which reads this update's input from
// input::Actions only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "client/audio/manager.h"
#include "client/input/actions.h"
#include "client/net/client.h"
#include "client/render/camera.h"
#include "client/render/sprites.h"
#include "client/render/world.h"
#include "client/scene/fonts.h"
#include "client/settings/local_config.h"
#include "client/state/game.h"
#include "common/protocol/messages.h"
#include "platform/asset_store.h"
#include "platform/game_loop.h"

namespace scene {

// What the program was started with, beside the saved preferences: none of
// it is written to the settings file.
struct Launch {
  std::string ServerURL;
  // The frame cap and update rate; 0 or below: neither is set here.
  int MaxFPS = 30;
  // Where F12 puts its pictures; empty: screenshots are refused.
  std::string PicturesDir;
  // MaxFPS came from KOLTA_MAX_FPS and wins over the settings' frame rate.
  bool MaxFPSFromEnv = false;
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

// Any one of the screens; declared with them in screens.h.
struct Screen;

struct Context {
  Context(settings::LocalConfig prefs, Launch launch, const platform::AssetStore* assets);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Preferences: the settings file's record, saved whole through the one
  // hook after every change the player makes.
  settings::LocalConfig prefs;
  Launch launch;
  std::function<void(const settings::LocalConfig&)> savePrefs;
  void SavePrefs() const {
    if (savePrefs) savePrefs(prefs);
  }
  void toggleFullscreen();
  void toggleBuildHelp();
  // M and the settings' music row: switch the music and save the choice.
  void toggleMusic();
  bool musicOn() const;
  // Picks palette colour `index` (wrapped into the palette); true when it
  // changed.
  bool setColor(int index);

  // What lives longer than a screen.
  const platform::AssetStore* assets;
  UiFonts fonts;
  std::optional<render::Sprites> sprites;
  std::unique_ptr<audio::Manager> audio;
  SoundHooks sounds;
  state::Game world;
  render::Camera cam;
  // Draws the world with the effects the preferences ask for; the settings
  // list switches them.
  render::Renderer renderer;
  // The grid over the world: a look for the moment, kept across games but
  // never saved.
  bool showGrid = false;
  void playSound(const std::string& name) const {
    if (sounds.play) sounds.play(name);
  }

  // The scene clock, in seconds since the scene began, and the source it
  // reads; tests replace the source to simulate stalls.
  double clock = 0;
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };

  // The window in pixels; the world is drawn in these. The interface is
  // drawn and hit-tested in units of uiScale pixels: screenW × screenH units
  // fill the window.
  int physW = 0, physH = 0;
  double uiScale = 1;
  double displayDPI = 0;  // of the window's display, once a runtime told it
  int screenW = 0, screenH = 0;
  // Works out the interface scale and size for a window of w × h pixels.
  void SetWindow(int w, int h);
  // The runtime of the current update, for the window's fullscreen switch.
  platform::Runtime* runtime = nullptr;
  double measuredFPS = 0;  // the framework's, as of the last update
  // The frames drawn and updates run per second: KOLTA_MAX_FPS when set,
  // else the settings' frame rate; 0 when the launch sets no rate at all.
  int FrameRate() const {
    if (launch.MaxFPS <= 0) return 0;
    return launch.MaxFPSFromEnv ? launch.MaxFPS : prefs.FrameRate;
  }

  // This update's input as far as every screen needs it: the cursor in the
  // window's pixels, clamped to the window, and the mouse and the pad.
  int curX = 0, curY = 0;
  int mouseX = 0, mouseY = 0;
  bool padConnected = false;
  bool padHints = false;
  input::PadKind padKind = input::PadKind::Xbox;
  int uiMouseX() const { return int(mouseX / uiScale); }
  int uiMouseY() const { return int(mouseY / uiScale); }
  // A help text in the words of the device in use: the keyboard's, or the
  // gamepad's with its family's button names.
  std::string hint(const char* keyboardKey, const char* padKey) const;

  // The connection.
  std::unique_ptr<net::Client> net;
  std::shared_ptr<DialResult> dialCh;
  std::jthread dialTask;
  void startDial(std::chrono::milliseconds timeout);
  std::optional<common::Result<std::unique_ptr<net::Client>>> takeDial();
  // Sending never waits for an answer; a failed send ends the connection,
  // which the scene reports on the next update.
  template <typename T>
  void send(const char* type, const T& payload) {
    if (net) (void)net->Send(type, payload);
  }
  void send(const char* type) {
    if (net) (void)net->Send(type);
  }
  void sendHello();
  std::string errMsg;
  // The code of the server's last "Error", for the screens that react to it.
  std::string lastErrorCode;
  int64_t latencyMS = 0;
  bool gotPong = false;
  double lastPingSec = 0;
  // The game the browser, the waiting room or a takeover offer last named,
  // and the one whose snapshot the world holds: the one to go back to.
  std::string joiningGame, playingGame;
  // The server ended this connection for a newer one of this installation:
  // dialling again would only end that one in turn.
  bool replaced = false;

  // What the lobby last told: the open games (sorted by id) with the
  // browser's selected row, and the joined game, forgotten when the player
  // leaves its waiting room.
  std::vector<protocol::LobbyGameInfo> lobbyList;
  int browserSel = 0;
  std::optional<protocol::LobbyState> lobby;
  // How the game last played or looked at ended, until the player leaves
  // its result.
  std::optional<protocol::GameEnded> result;

  // The name as typed on the name screen, and its on-screen keyboard's
  // selected key: kept while the player is away, so that coming back from an
  // error shows them as they were. The buffer holds characters, not bytes,
  // so that backspace removes a whole umlaut and the length limit counts
  // what the player sees.
  std::u32string nameBuf;
  int nameRow = 4, nameCol = 2;

  // The program ends after this update.
  bool quit = false;

  // The screen to show from the next step on; the scene switches once the
  // current screen's call has returned.
  std::unique_ptr<Screen> next;
  void Go(Screen screen);
  // Puts the own headquarters in the middle of the view.
  void centerOnHQ();
  // Dials the server from the connecting screen.
  void startConnect();
  // Ends the connection and shows the error screen with `message`.
  void fail(const std::string& message);
};

}  // namespace scene
