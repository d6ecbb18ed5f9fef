#pragma once
// The end of a connection that cannot go on: the reason, until Enter leads
// back to the name screen.

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "platform/image.h"

namespace scene {

struct ErrorScreen {
  void Update(Context& ctx, const input::Actions& a, double dt);
  void Draw(Context& ctx, platform::Image& screen, platform::Image& ui);
};

}  // namespace scene
