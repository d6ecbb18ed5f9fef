#pragma once
// The banner over the frozen world while the game's connection is away: it
// counts the attempts to get back and takes the input, refusing commands
// with a note while still letting the player look around.

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "platform/image.h"

namespace scene {

struct InGameScreen;

struct ReconnectBanner {
  bool Update(Context& ctx, InGameScreen& game, const input::Actions& a);
  void Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const;
};

}  // namespace scene
