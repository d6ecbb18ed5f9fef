// The heads-up display. Its drawing is ordered for the device's batches:
// pictures drawn with smooth filtering and text drawn crisp cannot share a
// draw call, so the build panel's thumbnails go in one pass before all of its
// text instead of alternating with it row by row. Nothing overlaps there, so
// the order does not change the picture.

#include "client/scene/hud.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>

#include "client/i18n/i18n.h"
#include "client/render/goods_icons.h"
#include "client/render/palette.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/in_game_widgets.h"
#include "client/scene/ui.h"
#include "common/catalog/buildings.h"
#include "platform/vector.h"

namespace scene {
namespace {

constexpr std::array<std::string_view, 3> kBuildResources = {"Wood", "Planks", "Stone"};
constexpr std::array<std::string_view, 6> kFoodResources = {"Grain", "Flour", "Bread",
                                                            "Meat",  "Ham",   "Fish"};
// The goods each row of the player list reads out, left to right.
constexpr std::array<std::string_view, 4> kPlayerGoods = {"Wood", "Planks", "Stone", "Bread"};

constexpr double kBuildRowPitch = 30;
constexpr double kHeaderLine = 16;
constexpr double kBuildPanelW = 360;
constexpr double kPlayerListW = 320;
constexpr double kPlayerRow = 22;

int amountOf(const types::ResourceTable& t, std::string_view res) {
  const auto it = t.find(types::ResourceType(res));
  return it == t.end() ? 0 : it->second;
}

// The catalogue never changes while the program runs, so the build list's
// costs and the kinds' positions are worked out once.
const std::vector<CostEntry>& buildCost(size_t slot) {
  static const auto costs = [] {
    std::array<std::vector<CostEntry>, types::PlaceableBuildingCount> c;
    for (size_t i = 0; i < c.size(); ++i) c[i] = costList(types::PlaceableBuildings()[i]);
    return c;
  }();
  return costs[slot];
}

int buildSlotOf(const std::string& kind) {
  static const auto slots = [] {
    std::unordered_map<std::string, int> m;
    for (size_t i = 0; i < types::PlaceableBuildings().size(); ++i)
      m[types::PlaceableBuildings()[i].Name] = int(i);
    return m;
  }();
  const auto it = slots.find(kind);
  return it == slots.end() ? -1 : it->second;
}

void drawPersonIcon(platform::Image& dst, platform::Color c, double cx, double cy, double s) {
  platform::FillCircle(dst, float(cx), float(cy - 0.22 * s), float(0.18 * s), c);
  platform::FillRect(dst, float(cx - 0.2 * s), float(cy - 0.02 * s), float(0.4 * s),
                     float(0.34 * s), c);
}

// A label of the form "a / b" as two lines, "a /" over "b"; a label without
// the slash stays one line.
std::pair<std::string, std::string> labelLines(const std::string& label) {
  const size_t slash = label.find(" / ");
  if (slash == std::string::npos) return {label, ""};
  return {label.substr(0, slash + 2), label.substr(slash + 3)};
}

}  // namespace

int employedSettlers(const state::Game& world) {
  int n = 0;
  for (const auto& [id, s] : world.Settlers)
    if (s.OwnerID == world.YouID &&
        (s.Role == protocol::RoleWorker || s.Role == protocol::RoleBuilder))
      ++n;
  return n;
}

std::string populationFigure(int employed, int population) {
  const int busy = std::min(employed + 1, population);
  return std::to_string(busy) + "/" + std::to_string(population);
}

int64_t shownLatency(bool online, bool gotPong, int64_t latencyMS) {
  return online && gotPong ? std::max<int64_t>(0, latencyMS) : 0;
}

platform::Color ownerColorFor(const state::Game& world, std::string_view id) {
  const auto it = world.Players.find(std::string(id));
  if (it == world.Players.end()) return {200, 200, 200, 255};
  return render::PlayerColor(it->second.Color);
}

HudBox buildPanelBox(int headerLines) {
  const double n = double(types::PlaceableBuildings().size());
  const double extra = kHeaderLine * std::max(0, headerLines - 1);
  return {10, 92, kBuildPanelW, n * kBuildRowPitch + 24 + 8 + extra};
}

HudBox playerListBox(int players, int screenH, const HudBox& buildPanel) {
  const double h = players * kPlayerRow + 12;
  const double y = screenH - h - 10;
  const double x = y < buildPanel.y + buildPanel.h + 6 ? buildPanel.x + buildPanel.w + 10 : 10;
  return {x, y, kPlayerListW, h};
}

void Hud::Draw(platform::Image& screen, const HudFrame& f) {
  drawResourceBar(screen, f);
  const HudBox build = drawBuildPanel(screen, f);
  drawPlayerList(screen, f, build);
  drawStatus(screen, f);
  minimap_.Draw(screen, *f.world, *f.cam, f.screenW, f.screenH);
  drawWarnings(screen, f);
  drawTooltip(screen, f);
}

void Hud::drawResourceBar(platform::Image& screen, const HudFrame& f) {
  popBox_ = {};
  const protocol::Player* you = f.world->You();
  if (!you) return;
  UiFonts& fonts = *fonts_;
  double row1W = 0;
  for (std::string_view res : kBuildResources)
    row1W += resChipWidth(fonts, amountOf(you->Avail, res), 26, 22) + 22;
  const std::string pop = populationFigure(employedSettlers(*f.world), you->Population);
  const double popW = uiTextW(fonts, pop, true, 22);
  // The figure alone does not say what it counts: a small label beside it
  // does, in two lines ("at work /" over "population"), so that the bar
  // stays narrow and leaves the top of the screen to the error line and the
  // labour warning, which are centred there.
  const auto [popLabel1, popLabel2] = labelLines(i18n::T("game.pop.label"));
  const double popLabelW =
      std::max(uiTextW(fonts, popLabel1, false, 11), uiTextW(fonts, popLabel2, false, 11));
  double row2W = 0;
  for (std::string_view res : kFoodResources)
    row2W += uiTextW(fonts, std::to_string(amountOf(you->Avail, res)), true, 16) + 22 + 16;
  row1W += 30 + popW + 8 + popLabelW;
  panel(screen, 10, 8, 28 + std::max(row1W, row2W), 74);

  double x = 24;
  for (std::string_view res : kBuildResources)
    x += resChip(fonts, screen, res, amountOf(you->Avail, res), x, 18, 26, 22) + 22;
  drawPersonIcon(screen, ownerColorFor(*f.world, f.world->YouID), x + 13, 31, 26);
  uiText(fonts, screen, pop, true, hudText, x + 30, 19, 22);
  uiText(fonts, screen, popLabel1, false, hudDim, x + 30 + popW + 8, 19, 11);
  uiText(fonts, screen, popLabel2, false, hudDim, x + 30 + popW + 8, 32, 11);
  popBox_ = {x, 18, 30 + popW + 8 + popLabelW, 26};

  double c = 24;
  for (std::string_view res : kFoodResources) {
    const std::string amount = std::to_string(amountOf(you->Avail, res));
    render::DrawGoodIcon(screen, res, c + 9, 63.9, 18);
    uiText(fonts, screen, amount, true, hudDim, c + 22, 54, 16);
    c += uiTextW(fonts, amount, true, 16) + 38;
  }
}

const std::vector<std::string>& Hud::headerLines(const std::string& text) {
  if (text != headerText_ || headerLines_.empty()) {
    headerText_ = text;
    headerLines_ = wrapText(*fonts_, text, false, 13, kBuildPanelW - 24);
  }
  return headerLines_;
}

HudBox Hud::drawBuildPanel(platform::Image& screen, const HudFrame& f) {
  UiFonts& fonts = *fonts_;
  const auto& kinds = types::PlaceableBuildings();
  std::string header;
  if (!f.roadMode)
    header = i18n::T(f.pad ? "game.buildmenu.pad" : "game.buildmenu");
  else
    header = i18n::T(f.pad ? "game.roadmode.pad" : "game.roadmode", f.roadPathLen);
  if (f.pad) header = input::PadText(header, f.padKind);
  const std::vector<std::string>& lines = headerLines(header);
  const HudBox box = buildPanelBox(int(lines.size()));
  const double rowsTop = 116 + kHeaderLine * std::max<double>(0, double(lines.size()) - 1);

  std::array<int, types::PlaceableBuildingCount> done{}, building{};
  for (const auto& [id, b] : f.world->Buildings) {
    if (b.OwnerID != f.world->YouID) continue;
    const int slot = buildSlotOf(b.Type.Name);
    if (slot < 0) continue;
    ++(b.Done() ? done : building)[size_t(slot)];
  }

  panel(screen, box.x, box.y, box.w, box.h);
  if (f.selectedBuild >= 0 && f.selectedBuild < int(kinds.size()))
    platform::FillRect(screen, 14, float(rowsTop + kBuildRowPitch * f.selectedBuild), 352, 28,
                       hudSelBG);
  for (size_t i = 0; i < kinds.size(); ++i)
    drawBuildingThumb(f.sprites, screen, kinds[i], 40, rowsTop + kBuildRowPitch * double(i) + 2,
                      24);

  for (size_t j = 0; j < lines.size(); ++j)
    uiText(fonts, screen, lines[j], false, hudDim, 22, 97 + kHeaderLine * double(j), 13);
  for (size_t i = 0; i < kinds.size(); ++i) {
    const double ry = rowsTop + kBuildRowPitch * double(i), cy = ry + 15;
    uiText(fonts, screen, std::to_string(i + 1), true, hudAccent, 20, cy - 9, 15);
    const std::string name = i18n::BuildingName(kinds[i]);
    uiText(fonts, screen, name, true, hudText, 72, cy - 9, 16);
    if (done[i] > 0 || building[i] > 0) {
      const std::string cnt = "×" + std::to_string(done[i]);
      const double cx = 72 + uiTextW(fonts, name, true, 16) + 8;
      uiText(fonts, screen, cnt, false, hudDim, cx, cy - 8, 13);
      if (building[i] > 0)
        uiText(fonts, screen, " +" + std::to_string(building[i]), false, hudAccent,
               cx + uiTextW(fonts, cnt, false, 13), cy - 8, 13);
    }
    // The cost runs right to left, so the catalogue's first good ends leftmost.
    const std::vector<CostEntry>& cost = buildCost(i);
    double x = 358;
    if (cost.empty()) {
      const std::string free = i18n::T("game.free");
      uiText(fonts, screen, free, false, hudDim, x - uiTextW(fonts, free, false, 14), cy - 8, 14);
    }
    for (auto it = cost.rbegin(); it != cost.rend(); ++it) {
      const std::string amount = std::to_string(it->amount);
      x -= uiTextW(fonts, amount, true, 14);
      uiText(fonts, screen, amount, true, hudText, x, cy - 8, 14);
      render::DrawGoodIcon(screen, it->res.Name, x - 9, cy, 14);
      x -= 26;
    }
  }
  return box;
}

void Hud::drawPlayerList(platform::Image& screen, const HudFrame& f, const HudBox& buildPanel) {
  UiFonts& fonts = *fonts_;
  // The world keeps its players in a map by id, which is already the order
  // of the list.
  players_.clear();
  for (const auto& [id, p] : f.world->Players) players_.push_back(&p);
  if (players_.empty()) return;
  const HudBox box = playerListBox(int(players_.size()), f.screenH, buildPanel);
  panel(screen, box.x, box.y, box.w, box.h);
  const double right = box.x + box.w - 12;
  for (size_t i = 0; i < players_.size(); ++i) {
    const protocol::Player& p = *players_[i];
    const double ry = box.y + 6 + kPlayerRow * double(i);
    platform::FillRect(screen, float(box.x + 10), float(ry + 3), 12, 12,
                       ownerColorFor(*f.world, p.ID));
    double x = right;
    for (auto it = kPlayerGoods.rbegin(); it != kPlayerGoods.rend(); ++it) {
      const std::string amount = std::to_string(amountOf(p.Avail, *it));
      x -= uiTextW(fonts, amount, false, 13);
      uiText(fonts, screen, amount, false, hudDim, x, ry + 1, 13);
      render::DrawGoodIcon(screen, *it, x - 8, ry + 8, 12);
      x -= 22;
    }
    // Names come from other players: the tag stays whole and the name gives
    // way, ending in an ellipsis before it would reach the readout.
    const bool you = p.ID == f.world->YouID;
    const std::string tag = you ? i18n::T("game.tag.you") : p.IsBot ? i18n::T("game.tag.bot") : "";
    const double nameX = box.x + 28;
    const double room = x + 22 - 14 - 6 - nameX - uiTextW(fonts, tag, you, 15);
    uiText(fonts, screen, fitText(fonts, p.Name, you, 15, room) + tag, you, hudText, nameX, ry, 15);
  }
}

void Hud::drawStatus(platform::Image& screen, const HudFrame& f) {
  UiFonts& fonts = *fonts_;
  const std::string status =
      i18n::T("game.status", f.fps, i18n::T(f.musicOn ? "on" : "off"), std::string(i18n::Name()));
  const std::string conn =
      i18n::T("game.conn", i18n::T(f.online ? "conn.online" : "conn.offline"), f.latencyMS);
  const double w =
      24 + std::max(uiTextW(fonts, status, false, 14), uiTextW(fonts, conn, false, 14));
  const double x = f.screenW - w - 10;
  panel(screen, x, 8, w, 52);
  uiText(fonts, screen, status, false, hudText, x + 12, 12, 14);
  uiText(fonts, screen, conn, false, hudDim, x + 12, 32, 14);
}

void Hud::drawWarnings(platform::Image& screen, const HudFrame& f) {
  UiFonts& fonts = *fonts_;
  const protocol::Player* you = f.world->You();
  if (you && you->LaborShortage) {
    const std::string t = i18n::T("game.needpop");
    const double w = uiTextW(fonts, t, true, 17);
    const double x = f.screenW * 0.5 - w / 2;
    panel(screen, x - 14, 44, w + 28, 32);
    uiText(fonts, screen, t, true, {255, 210, 120, 255}, x, 50, 17);
  }
  if (!f.errMsg.empty()) {
    // The server's own text stands in for unknown error codes, so its length
    // is not ours to choose: it is cut to the screen.
    const std::string t = fitText(fonts, f.errMsg, true, 18, f.screenW - 64);
    const double w = uiTextW(fonts, t, true, 18);
    const double x = f.screenW * 0.5 - w / 2;
    panel(screen, x - 12, 8, w + 24, 30);
    uiText(fonts, screen, t, true, {255, 180, 180, 255}, x, 13, 18);
  }
}

void Hud::drawTooltip(platform::Image& screen, const HudFrame& f) {
  const HudBox& b = popBox_;
  if (b.w <= 0 || f.mouseX < b.x || f.mouseX >= b.x + b.w || f.mouseY < b.y ||
      f.mouseY >= b.y + b.h)
    return;
  UiFonts& fonts = *fonts_;
  const std::string t = fitText(fonts, i18n::T("game.pop.tip"), false, 14, f.screenW - 40);
  const double w = uiTextW(fonts, t, false, 14);
  // Just below the resource bar, under the pointer as far as the screen
  // allows.
  const double x = std::clamp(double(f.mouseX) - 20, 10.0, std::max(10.0, f.screenW - w - 34));
  const double y = 86;
  panel(screen, x, y, w + 24, 26);
  uiText(fonts, screen, t, false, hudText, x + 12, y + 4, 14);
}

void InGameScreen::drawHUD(Context& ctx, platform::Image& screen) {
  HudFrame f;
  f.world = &ctx.world;
  f.cam = &ctx.cam;
  f.sprites = ctx.sprites ? &*ctx.sprites : nullptr;
  f.screenW = ctx.screenW;
  f.screenH = ctx.screenH;
  f.selectedBuild = selectedBuild;
  f.roadMode = roadMode;
  f.roadPathLen = int(roadPath.size());
  f.errMsg = ctx.errMsg;
  f.pad = ctx.padHints;
  f.padKind = ctx.padKind;
  f.fps = ctx.measuredFPS;
  f.musicOn = ctx.musicOn();
  f.online = ctx.net && !ctx.net->Closed();
  f.latencyMS = shownLatency(f.online, ctx.gotPong, ctx.latencyMS);
  if (!ctx.padConnected) {
    f.mouseX = ctx.uiMouseX();
    f.mouseY = ctx.uiMouseY();
  }
  hud.Draw(screen, f);
}

}  // namespace scene
