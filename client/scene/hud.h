#pragma once
// The heads-up display over the running game: the resource bar with the
// population and the food row, the build panel, the player list, the status
// panel, the minimap and the two warning lines. Everything is drawn from the
// world model each frame and nothing here takes input. Game thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/input/bindings.h"
#include "client/render/camera.h"
#include "client/render/sprites.h"
#include "client/scene/fonts.h"
#include "client/scene/minimap.h"
#include "client/state/game.h"
#include "platform/color.h"
#include "platform/image.h"

namespace scene {

// What the HUD shows besides the world: the scene's controls and connection.
struct HudFrame {
  const state::Game* world = nullptr;
  const render::Camera* cam = nullptr;
  const render::Sprites* sprites = nullptr;  // none: grey squares for thumbnails
  int screenW = 0, screenH = 0;
  int selectedBuild = -1;  // index into PlaceableBuildings; -1 none
  bool roadMode = false;
  int roadPathLen = 0;
  std::string_view errMsg;
  bool pad = false;  // the gamepad is the device in use: help texts for the pad
  input::PadKind padKind = input::PadKind::Xbox;  // whose button names they use
  double fps = 0;
  bool musicOn = false;
  bool online = false;
  int64_t latencyMS = 0;  // as shown: see shownLatency
  // The mouse pointer in interface units, for the tooltips; -1 while the
  // pointer is not in use.
  int mouseX = -1, mouseY = -1;
};

// The own settlers at work: workers and builders.
int employedSettlers(const state::Game& world);
// The population figure: the busy citizens, counting one for the player's own
// household, out of the population, e.g. "4/10".
std::string populationFigure(int employed, int population);
// The latency the status panel shows: 0 while offline and until the first
// answer to a ping.
int64_t shownLatency(bool online, bool gotPong, int64_t latencyMS);
// A player's palette colour; grey for unknown players and colours.
platform::Color ownerColorFor(const state::Game& world, std::string_view id);

struct HudBox {
  double x = 0, y = 0, w = 0, h = 0;
};
// The build panel, whose height follows the lines its help header wraps into.
HudBox buildPanelBox(int headerLines);
// The player list of `players` rows stands at the bottom left, 10 pixels
// above the bottom. When the build panel reaches down that far it moves to
// the panel's right instead of covering its last rows.
HudBox playerListBox(int players, int screenH, const HudBox& buildPanel);

class Hud {
 public:
  explicit Hud(UiFonts* fonts) : fonts_(fonts) {}

  void Draw(platform::Image& screen, const HudFrame& f);

  const Minimap& Map() const { return minimap_; }
  Minimap& Map() { return minimap_; }

 private:
  void drawResourceBar(platform::Image& screen, const HudFrame& f);
  HudBox drawBuildPanel(platform::Image& screen, const HudFrame& f);
  void drawPlayerList(platform::Image& screen, const HudFrame& f, const HudBox& buildPanel);
  void drawStatus(platform::Image& screen, const HudFrame& f);
  void drawWarnings(platform::Image& screen, const HudFrame& f);
  void drawTooltip(platform::Image& screen, const HudFrame& f);
  const std::vector<std::string>& headerLines(const std::string& text);

  UiFonts* fonts_;
  Minimap minimap_;
  // Where the population figure and its label stood in the last frame, for
  // the tooltip that says what they count.
  HudBox popBox_;
  // The build panel's help text changes only with the language, the device
  // and the road's length, so its wrapping is kept until the text changes.
  std::string headerText_;
  std::vector<std::string> headerLines_;
  // Per-frame scratch, kept for its capacity.
  std::vector<const protocol::Player*> players_;
};

}  // namespace scene
