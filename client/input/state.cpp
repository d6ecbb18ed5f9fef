#include "client/input/state.h"

#include <utility>

#include "client/input/bindings.h"
#include "platform/input.h"

namespace input {

const Actions& State::Poll(const platform::InputState& in) {
  // A fresh record, except that the typed-text buffer keeps its capacity.
  std::u32string runes = std::move(actions.TypedRunes);
  runes.clear();
  actions = Actions{};
  actions.TypedRunes = std::move(runes);

  const int mouseX = in.MouseX();
  const int mouseY = in.MouseY();
  if (!mouseInit) {
    mouseInit = true;
    lastMouseX = mouseX;
    lastMouseY = mouseY;
  } else if (mouseX != lastMouseX || mouseY != lastMouseY) {
    // Any mouse movement hands the cursor back to the mouse.
    padCursor = false;
    padInUse = false;
    lastMouseX = mouseX;
    lastMouseY = mouseY;
  }
  actions.CursorX = mouseX;
  actions.CursorY = mouseY;
  actions.MouseX = mouseX;
  actions.MouseY = mouseY;
  actions.MouseLeftPressed = in.MousePressed(platform::MouseButton::Left);
  actions.MouseLeftReleased = in.MouseReleased(platform::MouseButton::Left);

  pollKeyboardMouse(in, mouseX, mouseY);
  // Only the first gamepad plays; the others would fight over the cursor.
  if (!in.Gamepads().empty()) pollGamepad(in.Gamepads().front(), mouseX, mouseY);
  actions.PadConnected = !in.Gamepads().empty();
  actions.PadHints = actions.PadConnected && padInUse;
  if (actions.PadConnected) actions.Pad = KindOf(in.Gamepads().front().maker);
  return actions;
}

}  // namespace input
