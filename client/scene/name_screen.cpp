/*
 * Collects the player's name from typed characters, an on-screen keyboard and the mouse. The text
 * and the selected key live in the Context, so the screen itself holds no state between frames.
 * Update edits the buffer, moves the selection and passes a pressed key's label to activateKey,
 * whose OK leads to confirmName, which saves the name and starts the connection. Both Update and
 * Draw take the key rectangles from cells, so what is clicked matches what is shown.
 */
#include "client/scene/name_screen.h"

#include <algorithm>
#include <array>

#include "client/i18n/i18n.h"
#include "client/scene/ui.h"
#include "platform/utf8.h"
#include "platform/vector.h"

namespace scene {
namespace {

// Counted in code points, not bytes, because the buffer holds char32_t.
constexpr size_t kMaxName = 24;

// The last row holds actions, which keyWidth and activateKey recognise by these exact labels.
// Update's limit of 4 for the row index relies on there being five rows.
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

// Covers ASCII whitespace only; a no-break space, for example, is not trimmed from a name.
bool isSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f';
}

}  // namespace

std::vector<NameScreen::Cell> NameScreen::cells(const Context& ctx) const {
  std::vector<Cell> cells;
  const double cx = ctx.screenW * 0.5, topY = ctx.screenH * 0.5 - 24;
  for (int r = 0; r < int(nameRows.size()); ++r) {
    const auto& row = nameRows[size_t(r)];
    // The gaps between keys come first, one fewer than the keys. For the seven keys from Y to M
    // that is 36, plus 7 × 44 = 344, so the row starts 172 left of the centre.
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

std::string NameScreen::Typed(const Context& ctx) {
  return encode(ctx.nameBuf);
}

// Outside the table the result is empty, which activateKey ignores.
std::string NameScreen::labelAt(int row, int col) {
  if (row < 0 || row >= int(nameRows.size())) return "";
  const auto& r = nameRows[size_t(row)];
  if (col < 0 || col >= int(r.size())) return "";
  return r[size_t(col)];
}

void NameScreen::activateKey(Context& ctx, const std::string& label) {
  if (label.empty()) return;
  if (label == "<-") {
    if (!ctx.nameBuf.empty()) ctx.nameBuf.pop_back();
  } else if (label == "OK") {
    confirmName(ctx);
  } else if (label == "Leer") {
    if (ctx.nameBuf.size() <= kMaxName - 1) ctx.nameBuf.push_back(U' ');
  } else if (ctx.nameBuf.size() <= kMaxName - 1) {
    ctx.nameBuf.push_back(platform::DecodeUTF8(label)[0]);
  }
}

// Trims a copy of the range and leaves the buffer as typed. A name of nothing but spaces is
// refused silently and the screen stays open.
void NameScreen::confirmName(Context& ctx) {
  size_t b = 0, e = ctx.nameBuf.size();
  while (b < e && isSpace(ctx.nameBuf[b])) ++b;
  while (e > b && isSpace(ctx.nameBuf[e - 1])) --e;
  if (b == e) return;
  // Must be set before SavePrefs, or the old name would be written.
  ctx.prefs.Name = encode(ctx.nameBuf.substr(b, e - b));
  ctx.SavePrefs();
  ctx.playSound("click");
  ctx.startConnect();
}

void NameScreen::Update(Context& ctx, const input::Actions& a, double) {
  if (a.Cancel) {
    ctx.quit = true;
    return;
  }
  ctx.nameBuf += a.TypedRunes;
  // Runs after the typed characters are added and before the cut, so a full buffer that gets one
  // character and a Backspace in the same frame ends unchanged.
  if (a.Backspace && !ctx.nameBuf.empty()) ctx.nameBuf.pop_back();
  if (ctx.nameBuf.size() > kMaxName) ctx.nameBuf.resize(kMaxName);
  auto lastCol = [](int row) { return int(nameRows[size_t(row)].size()) - 1; };
  ctx.nameRow = std::clamp(ctx.nameRow, 0, 4);
  ctx.nameCol = std::clamp(ctx.nameCol, 0, lastCol(ctx.nameRow));
  if (a.NavLeft && ctx.nameCol > 0) --ctx.nameCol;
  if (a.NavRight && ctx.nameCol < lastCol(ctx.nameRow)) ++ctx.nameCol;
  if (a.NavUp && ctx.nameRow > 0) {
    --ctx.nameRow;
    // Rows differ in length: going down from P, column 9, lands on L, column 8.
    ctx.nameCol = std::min(ctx.nameCol, lastCol(ctx.nameRow));
  }
  if (a.NavDown && ctx.nameRow < 4) {
    ++ctx.nameRow;
    ctx.nameCol = std::min(ctx.nameCol, lastCol(ctx.nameRow));
  }
  // A pointer resting on a key takes the selection back each frame, overriding the arrow keys.
  if (!a.PadConnected) {
    const double mx = ctx.uiMouseX(), my = ctx.uiMouseY();
    for (const Cell& c : cells(ctx)) {
      if (mx >= c.x && mx <= c.x + c.w && my >= c.y && my <= c.y + c.h) {
        ctx.nameRow = c.row;
        ctx.nameCol = c.col;
        if (a.MouseLeftReleased) {
          activateKey(ctx, c.label);
          // Leaves here so that a Submit in the same frame doesn't press the key twice.
          return;
        }
      }
    }
  }
  if (a.Submit) activateKey(ctx, labelAt(ctx.nameRow, ctx.nameCol));
}

void NameScreen::Draw(Context& ctx, platform::Image&, platform::Image& screen) {
  UiFonts& fonts = ctx.fonts;
  const double cx = ctx.screenW * 0.5;
  screen.Fill(menuBG);
  uiTextCentered(fonts, screen, "KOLTA2D", true, hudText, cx, 70, 40);
  uiTextCentered(fonts, screen, i18n::T("name.prompt"), false, hudDim, cx, 140, 18);
  platform::FillRect(screen, float(cx - 180), 170, 360, 40, {16, 20, 26, 255});
  platform::StrokeRect(screen, float(cx - 180), 170, 360, 40, 1.5f, hudPanelEdge);
  uiTextCentered(fonts, screen, encode(ctx.nameBuf), true, hudText, cx, 176, 26);
  double lastY = 0;
  for (const Cell& c : cells(ctx)) {
    const bool sel = c.row == ctx.nameRow && c.col == ctx.nameCol;
    platform::FillRect(screen, float(c.x), float(c.y), float(c.w), float(c.h),
                       sel ? hudSelBG : hudPanelBG);
    platform::StrokeRect(screen, float(c.x), float(c.y), float(c.w), float(c.h), 1, hudPanelEdge);
    uiTextCentered(fonts, screen, c.label, true, hudText, c.x + c.w / 2, c.y + 22 - 9, 16);
    // Ends as the top of the lowest row, from which the help lines are placed: 44 for the key's
    // height, then 14 of space.
    lastY = std::max(lastY, c.y);
  }
  uiTextCentered(fonts, screen, ctx.hint("name.help", "name.help.pad"), false, hudDim, cx,
                 lastY + 44 + 14, 14);
  uiTextCentered(fonts, screen, i18n::T("lang.hint", std::string(i18n::Name())), false, hudDim, cx,
                 lastY + 44 + 14 + 22, 14);
}

}  // namespace scene
