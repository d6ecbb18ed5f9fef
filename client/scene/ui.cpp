/*
 * Draws and measures interface text, and lays out plain blocks of debug text. Callers give
 * positions and sizes in interface units; uiText and uiTextW multiply by the scale to pick a face,
 * and uiTextW divides the width back into units. Drawing takes the scale from the image and
 * measuring takes it from the fonts, so the two must agree for centred, fitted or wrapped text to
 * land right. The block functions skip the faces and count characters in cells 6 wide and 16 high.
 */
#include "client/scene/ui.h"

#include <algorithm>

#include "platform/debug_font.h"
#include "platform/utf8.h"
#include "platform/vector.h"

namespace scene {

void uiText(UiFonts& fonts, platform::Image& dst, std::string_view s, bool bold, platform::Color c,
            double x, double y, double size) {
  // In a scaled interface the letters are rasterised at their size on
  // screen and drawn in pixels, not enlarged from the small ones.
  const double k = dst.Scale();
  auto face = fonts.Face(bold, size * k);
  if (!face || s.empty()) return;
  platform::TextOptions o;
  // The offset carries the scale as the face does, so the text must be drawn at scale 1: at 1.5, x
  // = 100 becomes pixel 150.
  o.geom.Translate(x * k, y * k);
  o.colorScale = platform::ColorScale::FromColor(c);
  if (k == 1) {
    face->Draw(dst, s, o);
  } else {
    platform::Image pixels = dst.Scaled(1);
    face->Draw(pixels, s, o);
  }
}

double uiTextW(UiFonts& fonts, std::string_view s, bool bold, double size) {
  const double k = fonts.Scale();
  auto face = fonts.Face(bold, size * k);
  // Without a face the width is 0, so text counts as fitting any limit that is not negative.
  return face ? face->Advance(s) / k : 0;
}

void uiTextCentered(UiFonts& fonts, platform::Image& dst, std::string_view s, bool bold,
                    platform::Color c, double cx, double y, double size) {
  uiText(fonts, dst, s, bold, c, cx - 0.5 * uiTextW(fonts, s, bold, size), y, size);
}

std::string fitText(UiFonts& fonts, std::string_view s, bool bold, double size, double maxW) {
  if (uiTextW(fonts, s, bold, size) <= maxW) return std::string(s);
  // Byte offsets where a character starts, so the cut never splits one.
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size();) {
    starts.push_back(i);
    platform::NextCodePoint(s, &i);
  }
  const std::string_view ellipsis = "…";
  auto withEllipsis = [&](size_t chars) {
    // Spaces before the cut go too: "Anna Lee" cut after five characters gives "Anna…".
    std::string t(s.substr(0, starts[chars]));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t.append(ellipsis);
  };
  // The widths of the starts grow with their length: search for the longest
  // start that fits.
  size_t lo = 0, hi = starts.size() - 1;
  while (lo < hi) {
    // Rounding up keeps the search moving: with lo 3 and hi 4 it tries 4, while rounding down
    // would try 3 again without end.
    const size_t mid = (lo + hi + 1) / 2;
    if (uiTextW(fonts, withEllipsis(mid), bold, size) <= maxW)
      lo = mid;
    else
      hi = mid - 1;
  }
  // The search never measures a start of zero characters, so the ellipsis alone is checked here.
  if (lo == 0 && uiTextW(fonts, ellipsis, bold, size) > maxW) return "";
  return withEllipsis(lo);
}

std::vector<std::string> wrapText(UiFonts& fonts, std::string_view s, bool bold, double size,
                                  double maxW) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < s.size()) {
    const size_t spaceEnd = s.find_first_not_of(' ', i);
    if (spaceEnd == std::string_view::npos) break;
    const size_t wordEnd = std::min(s.find(' ', spaceEnd), s.size());
    const std::string_view spaces = s.substr(i, spaceEnd - i);
    const std::string_view word = s.substr(spaceEnd, wordEnd - spaceEnd);
    std::string joined = line;
    if (!line.empty()) joined.append(spaces);
    joined.append(word);
    // A word wider than maxW still gets a line of its own, uncut. Spaces between words survive
    // within a line and vanish at a break.
    if (line.empty() || uiTextW(fonts, joined, bold, size) <= maxW) {
      line = std::move(joined);
    } else {
      lines.push_back(std::move(line));
      line = std::string(word);
    }
    i = wordEnd;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

double fitSize(UiFonts& fonts, std::string_view s, bool bold, double size, double maxW,
               double minSize) {
  while (size - 1 >= minSize && uiTextW(fonts, s, bold, size) > maxW) size -= 1;
  // May still be too wide: from 16 with a minimum of 12.5 the size stops at 13.
  return size;
}

int runeLen(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++n) platform::NextCodePoint(s, &i);
  return n;
}

void textBlock(platform::Image& dst, int x, int y, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  int maxLen = 0;
  for (const auto& l : lines) maxLen = std::max(maxLen, runeLen(l));
  // Six units of margin on each side: two lines, the longer of 10 characters, get a box of 72 by
  // 44.
  platform::FillRect(dst, float(x - 6), float(y - 6), float(maxLen * 6 + 12),
                     float(int(lines.size()) * 16 + 12), panelColor, false);
  for (size_t i = 0; i < lines.size(); ++i) platform::DebugPrint(dst, lines[i], x, y + 16 * int(i));
}

void centerBlock(platform::Image& dst, const std::vector<std::string>& lines, int screenW,
                 int screenH) {
  int maxLen = 0;
  for (const auto& l : lines) maxLen = std::max(maxLen, runeLen(l));
  const int x = screenW / 2 - (maxLen * 6) / 2;
  const int y = screenH / 2 - int(lines.size()) * 8;
  textBlock(dst, x, y, lines);
}

void drawCentered(platform::Image& screen, std::string_view text, int w, int h) {
  screen.Fill(menuBG);
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    // Empty lines are kept, so a trailing newline adds one and shifts the block up by 8.
    lines.emplace_back(text.substr(start, nl == std::string_view::npos ? text.npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  centerBlock(screen, lines, w, h);
}

void panel(platform::Image& dst, double x, double y, double w, double h) {
  platform::FillRect(dst, float(x), float(y), float(w), float(h), hudPanelBG);
  platform::StrokeRect(dst, float(x), float(y), float(w), float(h), 1.5f, hudPanelEdge);
}

}  // namespace scene
