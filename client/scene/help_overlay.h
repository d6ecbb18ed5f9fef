#pragma once
// F1 (or the pad's Back): every binding of every device, over whatever screen
// is in front. While it is up, the screen below gets no input.

#include <string>
#include <vector>

#include "client/input/bindings.h"
#include "client/scene/context.h"
#include "platform/image.h"

namespace scene {

// The overlay's lines for one device as drawn, listed from the binding table
// the input code reads, so the list is always the game's.
std::vector<std::string> HelpLines(input::Device device, input::PadKind pad);

void drawHelp(Context& ctx, platform::Image& ui);

}  // namespace scene
