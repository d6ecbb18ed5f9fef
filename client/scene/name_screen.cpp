// The name entry screen: typing, an on-screen QWERTZ keyboard for arrow keys
// and gamepads, and the mouse, all at once.

#include <algorithm>
#include <array>

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"
#include "platform/utf8.h"
#include "platform/vector.h"

namespace scene {
namespace {

constexpr size_t kMaxName = 24;

const std::array<std::vector<const char*>, 5> nameRows = {{
    {"Q", "W", "E", "R", "T", "Z", "U", "I", "O", "P"},
    {"A", "S", "D", "F", "G", "H", "J", "K", "L"},
    {"Y", "X", "C", "V", "B", "N", "M"},
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
    {"Leer", "<-", "OK"},
}};

double keyWidth(const std::string& label) {
  constexpr double cw = 44;
  if (label == "Leer") return 2.6 * cw;
  if (label == "<-" || label == "OK") return 1.7 * cw;
  return cw;
}

std::string encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) platform::AppendUTF8(out, c);
  return out;
}

bool isSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f';
}

}  // namespace

std::vector<Game::NameCell> Game::nameCells() const {
  std::vector<NameCell> cells;
  const double cx = screenW * 0.5, topY = screenH * 0.5 - 24;
  for (int r = 0; r < int(nameRows.size()); ++r) {
    const auto& row = nameRows[size_t(r)];
    double total = 6.0 * double(row.size() - 1);
    for (const char* l : row) total += keyWidth(l);
    double x = cx - total / 2;
    for (int c = 0; c < int(row.size()); ++c) {
      const double w = keyWidth(row[size_t(c)]);
      cells.push_back({r, c, row[size_t(c)], x, topY + 50.0 * r, w, 44});
      x += w + 6;
    }
  }
  return cells;
}

std::string Game::NameBuffer() const {
  return encode(nameBuf);
}

std::string Game::nameLabelAt(int row, int col) const {
  if (row < 0 || row >= int(nameRows.size())) return "";
  const auto& r = nameRows[size_t(row)];
  if (col < 0 || col >= int(r.size())) return "";
  return r[size_t(col)];
}

void Game::activateNameKey(const std::string& label) {
  if (label.empty()) return;
  if (label == "<-") {
    if (!nameBuf.empty()) nameBuf.pop_back();
  } else if (label == "OK") {
    confirmName();
  } else if (label == "Leer") {
    if (nameBuf.size() <= kMaxName - 1) nameBuf.push_back(U' ');
  } else if (nameBuf.size() <= kMaxName - 1) {
    nameBuf.push_back(platform::DecodeUTF8(label)[0]);
  }
}

void Game::confirmName() {
  size_t b = 0, e = nameBuf.size();
  while (b < e && isSpace(nameBuf[b])) ++b;
  while (e > b && isSpace(nameBuf[e - 1])) --e;
  if (b == e) return;
  cfg.Name = encode(nameBuf.substr(b, e - b));
  if (onNameConfirmed) onNameConfirmed(cfg.Name);
  playSound("click");
  startConnect();
}

void Game::updateName(const input::Actions& a) {
  if (a.Cancel) {
    quit = true;
    return;
  }
  nameBuf += a.TypedRunes;
  if (a.Backspace && !nameBuf.empty()) nameBuf.pop_back();
  if (nameBuf.size() > kMaxName) nameBuf.resize(kMaxName);
  auto lastCol = [](int row) { return int(nameRows[size_t(row)].size()) - 1; };
  nameRow = std::clamp(nameRow, 0, 4);
  nameCol = std::clamp(nameCol, 0, lastCol(nameRow));
  if (a.NavLeft && nameCol > 0) --nameCol;
  if (a.NavRight && nameCol < lastCol(nameRow)) ++nameCol;
  if (a.NavUp && nameRow > 0) {
    --nameRow;
    nameCol = std::min(nameCol, lastCol(nameRow));
  }
  if (a.NavDown && nameRow < 4) {
    ++nameRow;
    nameCol = std::min(nameCol, lastCol(nameRow));
  }
  if (!controllerActive() && raw) {
    const double mx = uiMouseX(), my = uiMouseY();
    for (const NameCell& c : nameCells()) {
      if (mx >= c.x && mx <= c.x + c.w && my >= c.y && my <= c.y + c.h) {
        nameRow = c.row;
        nameCol = c.col;
        if (raw->MouseReleased(platform::MouseButton::Left)) {
          activateNameKey(c.label);
          return;
        }
      }
    }
  }
  if (a.Submit) activateNameKey(nameLabelAt(nameRow, nameCol));
}

void Game::drawName(platform::Image& screen) {
  const double cx = screenW * 0.5;
  screen.Fill(menuBG);
  uiTextCentered(fonts, screen, "KOLTA2D", true, hudText, cx, 70, 40);
  uiTextCentered(fonts, screen, i18n::T("name.prompt"), false, hudDim, cx, 140, 18);
  platform::FillRect(screen, float(cx - 180), 170, 360, 40, {16, 20, 26, 255});
  platform::StrokeRect(screen, float(cx - 180), 170, 360, 40, 1.5f, hudPanelEdge);
  uiTextCentered(fonts, screen, encode(nameBuf), true, hudText, cx, 176, 26);
  double lastY = 0;
  for (const NameCell& c : nameCells()) {
    const bool sel = c.row == nameRow && c.col == nameCol;
    platform::FillRect(screen, float(c.x), float(c.y), float(c.w), float(c.h),
                       sel ? hudSelBG : hudPanelBG);
    platform::StrokeRect(screen, float(c.x), float(c.y), float(c.w), float(c.h), 1, hudPanelEdge);
    uiTextCentered(fonts, screen, c.label, true, hudText, c.x + c.w / 2, c.y + 22 - 9, 16);
    lastY = std::max(lastY, c.y);
  }
  uiTextCentered(fonts, screen, hint("name.help", "name.help.pad"), false, hudDim, cx,
                 lastY + 44 + 14, 14);
  uiTextCentered(fonts, screen, i18n::T("lang.hint", std::string(i18n::Name())), false, hudDim, cx,
                 lastY + 44 + 14 + 22, 14);
}

}  // namespace scene
