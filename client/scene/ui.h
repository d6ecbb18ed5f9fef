#pragma once
// The routines every screen draws its text, boxes and widgets with, and the
// interface's shared colours.

#include <string>
#include <string_view>
#include <vector>

#include "client/scene/fonts.h"
#include "platform/color.h"
#include "platform/image.h"

namespace scene {

// Interface colours. Like every colour the game draws with, they go to the
// framework exactly as written (as premultiplied values).
constexpr platform::Color hudPanelBG{18, 22, 30, 205};
constexpr platform::Color hudPanelEdge{90, 110, 130, 120};
constexpr platform::Color hudText{235, 240, 245, 255};
constexpr platform::Color hudDim{170, 180, 190, 255};
constexpr platform::Color hudAccent{250, 220, 90, 255};
constexpr platform::Color hudSelBG{60, 90, 130, 220};
constexpr platform::Color menuBG{24, 28, 36, 255};
constexpr platform::Color panelColor{0, 0, 0, 165};

// Proportional text: (x, y) is the top-left corner of the line box.
void uiText(UiFonts& fonts, platform::Image& dst, std::string_view s, bool bold, platform::Color c,
            double x, double y, double size);
double uiTextW(UiFonts& fonts, std::string_view s, bool bold, double size);
void uiTextCentered(UiFonts& fonts, platform::Image& dst, std::string_view s, bool bold,
                    platform::Color c, double cx, double y, double size);
// fitText returns s when it is at most maxW wide, else its longest start
// that fits with an ellipsis ("…") appended, cut between characters. Names
// come from other players and may be of any length and script.
std::string fitText(UiFonts& fonts, std::string_view s, bool bold, double size, double maxW);
// wrapText breaks s at spaces into lines of at most maxW; a word wider than
// that stands on a line of its own. Runs of spaces at a break are dropped.
std::vector<std::string> wrapText(UiFonts& fonts, std::string_view s, bool bold, double size,
                                  double maxW);
// fitSize returns the largest of size, size − 1, … down to minSize at which s
// is at most maxW wide. Our own labels stand in boxes of a fixed size, and a
// translation longer than the one the box was measured for must not run over
// its edge or into the text beside it.
double fitSize(UiFonts& fonts, std::string_view s, bool bold, double size, double maxW,
               double minSize = 11);

// Block text in the fixed-width bitmap font on a translucent black backing.
int runeLen(std::string_view s);
void textBlock(platform::Image& dst, int x, int y, const std::vector<std::string>& lines);
void centerBlock(platform::Image& dst, const std::vector<std::string>& lines, int screenW,
                 int screenH);
// drawCentered fills the screen with the menu background and centres the
// text's lines ("\n" separated, empty lines kept) as a block.
void drawCentered(platform::Image& screen, std::string_view text, int w, int h);

void panel(platform::Image& dst, double x, double y, double w, double h);

}  // namespace scene
