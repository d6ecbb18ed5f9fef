// Keyboard and mouse: the rows of the binding table for these two devices.

#include <string_view>

#include "client/input/bindings.h"
#include "client/input/state.h"
#include "platform/input.h"
#include "platform/utf8.h"

namespace input {
namespace {

using platform::Key;

void setFlags(Actions& a, const Binding& b) {
  for (bool Actions::*f : b.flags)
    if (f) a.*f = true;
}

}  // namespace

void State::pollKeyboardMouse(const platform::InputState& in, int mouseX, int mouseY) {
  Actions& a = actions;
  const bool alt = in.KeyHeld(Key::AltLeft) || in.KeyHeld(Key::AltRight);
  bool used = false;
  constexpr int kMaxPans = 8;
  double pans[kMaxPans][2] = {};
  int panned = 0;

  for (const Binding& b : Bindings()) {
    if (b.device == Device::Keyboard) {
      const Key k = Key(b.code);
      if (b.trigger == Trigger::Held) {
        if (!in.KeyHeld(k)) continue;
        used = true;
        // An arrow and its letter held together pan as fast as either
        // alone: each direction counts once per update.
        bool counted = false;
        for (int i = 0; i < panned; ++i)
          counted = counted || (pans[i][0] == b.panDX && pans[i][1] == b.panDY);
        if (counted || panned == kMaxPans) continue;
        pans[panned][0] = b.panDX;
        pans[panned][1] = b.panDY;
        ++panned;
        a.PanDX += b.panDX;
        a.PanDY += b.panDY;
        continue;
      }
      if (!in.KeyPressed(k)) continue;
      used = true;
      if (b.alt != alt) continue;
      setFlags(a, b);
      // Several number keys in one update: the highest slot wins.
      if (b.slot > a.SelectSlot) a.SelectSlot = b.slot;
    } else if (b.device == Device::Mouse) {
      if (b.trigger == Trigger::Analog) {
        pollMouseAnalog(in, Analog(b.code), mouseX, mouseY);
        continue;
      }
      const auto button = platform::MouseButton(b.code);
      const bool now =
          b.trigger == Trigger::Pressed ? in.MousePressed(button) : in.MouseReleased(button);
      if (!now) continue;
      setFlags(a, b);
      used = true;
    }
  }

  const std::string_view typed = in.TypedText();
  for (size_t i = 0; i < typed.size();) a.TypedRunes.push_back(platform::NextCodePoint(typed, &i));
  if (used || !typed.empty() || in.WheelY() != 0) padInUse = false;
}

void State::pollMouseAnalog(const platform::InputState& in, Analog what, int mouseX, int mouseY) {
  Actions& a = actions;
  switch (what) {
    case Analog::MouseWheel:
      a.ZoomDelta += in.WheelY();
      break;
    case Analog::RightDrag:
      // The world follows the mouse. The first held poll only records where
      // the drag starts, so pressing the button never jumps.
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
      break;
    default:
      break;
  }
}

}  // namespace input
