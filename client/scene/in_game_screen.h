#pragma once
// The running game: the world under the player's controls, the HUD, and a
// stack of overlays (pick menu, dialogs, menus, the trading post's panel,
// statistics, messages, the reconnect banner) of which the top one takes the
// input. The selection, the
// road being drawn and every overlay are the client's own; none of them is
// known to the server.

#include <optional>
#include <string>
#include <vector>

#include "client/input/actions.h"
#include "client/scene/build_help.h"
#include "client/scene/context.h"
#include "client/scene/hud.h"
#include "client/scene/overlays.h"
#include "client/scene/reconnect.h"
#include "client/state/messages.h"
#include "client/state/stats_history.h"
#include "common/catalog/buildings.h"
#include "common/hex/hex.h"
#include "common/protocol/envelope.h"
#include "platform/image.h"

namespace scene {

struct InGameScreen {
  explicit InGameScreen(Context& ctx) : hud(&ctx.fonts) {}

  // The controls' state.
  int selectedBuild = -1;  // index into PlaceableBuildings; -1 none
  bool roadMode = false;
  std::vector<hexmap::Hex> roadPath;  // in click order
  // Where the right button went down, to tell a click from a drag that pans.
  int rDownX = 0, rDownY = 0;
  bool rButtonDown = false;
  BuildHelp buildHelp;
  Hud hud;
  // The way back after the game's connection dropped; idle while connected.
  Reconnect reconnect;
  // Scene-clock time until which the note about a refused command shows.
  double refusedUntil = 0;
  // Every player's figures over this game, and what happened to the player;
  // both follow the world every update, whatever is open.
  state::StatsHistory stats;
  state::MessageLog messages;
  // The good the statistics showed last, for the next time they open.
  int statsGood = 0;
  // Where the player's last command was aimed: a refusal from the server
  // names no place, so its message takes this one.
  std::optional<hexmap::Hex> lastCommandAt;

  // The overlays, bottom first; the last one takes the input.
  std::vector<Overlay> overlays;
  // Opens an overlay on top; one opened by an overlay's own update goes on
  // once that update has returned.
  void Open(Overlay o);
  template <typename T>
  const T* Find() const {
    for (const Overlay& o : overlays)
      if (const T* t = std::get_if<T>(&o)) return t;
    return nullptr;
  }
  template <typename T>
  bool Has() const {
    return Find<T>() != nullptr;
  }

  void Update(Context& ctx, const input::Actions& a, double dt);
  void Draw(Context& ctx, platform::Image& screen, platform::Image& ui);
  bool Handle(Context& ctx, const protocol::Envelope& e);
  void ConnectionLost(Context& ctx, const std::string& message);

  // The controls.
  void updateInGame(Context& ctx, const input::Actions& a, double dt);
  void togglePause(Context& ctx);
  void togglePriority(Context& ctx, hexmap::Hex h);
  void sendPriority(Context& ctx, hexmap::Hex h);
  void chooseBuild(const input::Actions& a);
  void askDemolish(Context& ctx, hexmap::Hex h);
  void placeBuilding(Context& ctx, const types::BuildingType& bt, hexmap::Hex h);
  void updateRoadMode(Context& ctx, const input::Actions& a);
  // A right click (not a drag) on a known hex opens its pick menu; true when
  // the click was taken.
  bool updatePickMenu(Context& ctx, const input::Actions& a);
  void openPickMenu(Context& ctx, hexmap::Hex h, int mx, int my);
  // Follows the right button; true when it came up as a click, not a drag.
  bool trackRightButton(const Context& ctx, const input::Actions& a);
  void openInGameMenu(Context& ctx);
  void openTrade(Context& ctx, hexmap::Hex h);
  void openMessages(Context& ctx);
  // Puts hex h in the middle of the view, as far as the map's edge allows.
  void lookAt(Context& ctx, hexmap::Hex h);
  // Centres the view on the map point under the screen point (x, y), in
  // interface units, when that lies on the minimap; false elsewhere.
  bool centerOnMinimap(Context& ctx, int x, int y);
  // The hex under a screen point: looked up a fifth of a hex lower, where
  // the raised top faces of flat land are drawn.
  hexmap::Hex hexAt(const Context& ctx, int x, int y) const;

  // While the connection is away.
  // The time the reconnect schedule runs on, in seconds: the scene's clock
  // source without the cap on a long update, so that redials keep to their
  // schedule even while frames are slow.
  double redialClock(const Context& ctx) const;
  bool rejoining() const { return reconnect.Current() == Reconnect::Step::Rejoining; }
  void startReconnect(Context& ctx, const std::string& reason);
  void updateReconnecting(Context& ctx, const input::Actions& a);
  void giveUpReconnect(Context& ctx);
  // The server no longer has the game or the seat: to the browser, which
  // shows the note.
  void rejoinRefused(Context& ctx, const std::string& note);

  // The view: the world into `screen` in the window's pixels, the interface
  // into `ui`.
  void drawInGame(Context& ctx, platform::Image& screen, platform::Image& ui);
  void drawHoverInfo(Context& ctx, platform::Image& ui, hexmap::Hex hover);
  void drawHUD(Context& ctx, platform::Image& ui);

 private:
  std::vector<Overlay> opening_;
};

}  // namespace scene
