#pragma once
// Geometry of the demolition dialog's two buttons, shared by its input and its
// drawing.

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "common/hex/hex.h"
#include "platform/image.h"

namespace scene {

inline constexpr int kConfirmButtonW = 130;
inline constexpr int kConfirmButtonH = 44;

// The dialog button under (mx, my): 0 cancel, 1 demolish, -1 none.
int confirmButtonAt(int screenW, int screenH, int mx, int my);

struct InGameScreen;

// Asks before the building or road on `hex` is torn down.
struct DemolishDialog {
  hexmap::Hex hex;

  bool Update(Context& ctx, InGameScreen& game, const input::Actions& a);
  void Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const;
};

}  // namespace scene
