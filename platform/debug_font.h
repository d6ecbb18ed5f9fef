#pragma once
// The built-in fixed-width bitmap font for block text: every character is 6
// pixels wide and lines are 16 pixels apart. It covers printable ASCII, the
// German letters and the middle dot, dashes and ellipsis of the interface
// texts; anything else is drawn as a placeholder box.

#include <string_view>

#include "platform/color.h"
#include "platform/image.h"

namespace platform {

constexpr int kDebugAdvance = 6;
constexpr int kDebugLineHeight = 16;

// DebugPrint draws text with its top-left at (x, y); "\n" starts a new line.
void DebugPrint(Image& dst, std::string_view utf8, int x, int y, Color c = {255, 255, 255, 255});

}  // namespace platform
