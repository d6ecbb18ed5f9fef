#pragma once
// The choice of a bot to take over in a running game that has no free seat
// for this installation.

#include <vector>

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "common/protocol/envelope.h"
#include "common/protocol/messages.h"
#include "platform/image.h"

namespace scene {

struct TakeoverScreen {
  std::vector<protocol::TakeoverBot> bots;
  int sel = 0;

  void Update(Context& ctx, const input::Actions& a, double dt);
  void Draw(Context& ctx, platform::Image& screen, platform::Image& ui);
  bool Handle(Context& ctx, const protocol::Envelope& e);
};

}  // namespace scene
