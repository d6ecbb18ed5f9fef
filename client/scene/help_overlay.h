#pragma once
// F1 (or the pad's Back): every binding of every device, over whatever screen
// is in front. In game it is an overlay of the in-game stack like the
// others; over the screens before the game, which have no stack, the scene
// holds it. Either way, while it is up the screen below gets no input.

#include <string>
#include <vector>

#include "client/input/actions.h"
#include "client/input/bindings.h"
#include "client/scene/context.h"
#include "platform/image.h"

namespace scene {

// The overlay's lines for one device as drawn, listed from the binding table
// the input code reads, so the list is always the game's.
std::vector<std::string> HelpLines(input::Device device, input::PadKind pad);

void drawHelp(Context& ctx, platform::Image& ui);

struct InGameScreen;

// The bindings over the running game, which goes on below it. F1, the pad's
// Back or Escape closes it, and nothing else happens with that key.
struct HelpOverlay {
  bool Update(Context& ctx, InGameScreen& game, const input::Actions& a);
  void Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const;
};

}  // namespace scene
