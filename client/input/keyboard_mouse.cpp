// Keyboard and mouse bindings.

#include <string_view>

#include "client/input/state.h"
#include "platform/input.h"
#include "platform/utf8.h"

namespace input {
namespace {

using platform::Key;

// Pixels the camera pans per update while a pan key is held.
constexpr double kKeyPanStep = 8;

// The number keys in scan order. The keyboard's 0 sits after 9 and selects
// the tenth slot, so that a tenth building kind is one key away as well.
constexpr Key kSlotKeys[] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5,
                             Key::Digit6, Key::Digit7, Key::Digit8, Key::Digit9, Key::Digit0};

}  // namespace

void State::pollKeyboardMouse(const platform::InputState& in, int mouseX, int mouseY) {
  Actions& a = actions;
  const auto held = [&in](Key k) { return in.KeyHeld(k); };
  const auto pressed = [&in](Key k) { return in.KeyPressed(k); };

  if (held(Key::Left) || held(Key::A)) a.PanDX += kKeyPanStep;
  if (held(Key::Right) || held(Key::D)) a.PanDX -= kKeyPanStep;
  if (held(Key::Up) || held(Key::W)) a.PanDY += kKeyPanStep;
  if (held(Key::Down) || held(Key::S)) a.PanDY -= kKeyPanStep;

  if (in.MousePressed(platform::MouseButton::Left)) a.Confirm = true;

  // Right-button drag: the world follows the mouse. The first held poll only
  // records where the drag starts, so pressing the button never jumps.
  if (in.MouseHeld(platform::MouseButton::Right)) {
    if (rDragging) {
      a.PanDX += mouseX - rLastX;
      a.PanDY += mouseY - rLastY;
    }
    rLastX = mouseX;
    rLastY = mouseY;
    rDragging = true;
  } else {
    rDragging = false;
  }

  if (pressed(Key::Enter) || pressed(Key::NumpadEnter)) {
    a.Submit = true;
    a.Confirm = true;
  }
  if (pressed(Key::Escape)) a.Cancel = true;
  if (pressed(Key::E)) a.BuildNext = true;
  if (pressed(Key::Q)) a.BuildPrev = true;
  if (pressed(Key::Up)) a.NavUp = true;
  if (pressed(Key::Down)) a.NavDown = true;
  if (pressed(Key::Left)) a.NavLeft = true;
  if (pressed(Key::Right)) a.NavRight = true;
  if (pressed(Key::C)) a.Create = true;
  if (pressed(Key::D)) a.Delete = true;
  if (pressed(Key::X)) a.Demolish = true;
  if (pressed(Key::F)) a.Priority = true;

  // Several number keys in one update: the highest slot wins.
  for (int i = 0; i < int(std::size(kSlotKeys)); ++i)
    if (pressed(kSlotKeys[i])) a.SelectSlot = i + 1;

  a.ZoomDelta += in.WheelY();

  const std::string_view typed = in.TypedText();
  for (size_t i = 0; i < typed.size();) a.TypedRunes.push_back(platform::NextCodePoint(typed, &i));
  if (pressed(Key::Backspace)) a.Backspace = true;
}

}  // namespace input
