#pragma once
// While the dial runs: the server's address, until the connection stands and
// the scene has said Hello; the server's Welcome then opens the browser.

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "platform/image.h"

namespace scene {

struct ConnectingScreen {
  void Update(Context& ctx, const input::Actions& a, double dt);
  void Draw(Context& ctx, platform::Image& screen, platform::Image& ui);
};

}  // namespace scene
