#pragma once
// The waiting room of one game: its members and their colours until the
// creator starts it.

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "common/protocol/envelope.h"
#include "platform/image.h"

namespace scene {

struct WaitingScreen {
  void Update(Context& ctx, const input::Actions& a, double dt);
  void Draw(Context& ctx, platform::Image& screen, platform::Image& ui);
  bool Handle(Context& ctx, const protocol::Envelope& e);
};

}  // namespace scene
