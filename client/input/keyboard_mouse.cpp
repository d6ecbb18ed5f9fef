// Keyboard and mouse: the rows of the binding table for these two devices.

#include <algorithm>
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
        a.ScrollX += b.panDX;
        a.ScrollY += b.panDY;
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
      drag(rightDrag, in.MouseHeld(platform::MouseButton::Right), mouseX, mouseY);
      break;
    case Analog::MiddleDrag:
      // With the right button dragging as well, the world follows once.
      drag(middleDrag,
           in.MouseHeld(platform::MouseButton::Middle) &&
               !in.MouseHeld(platform::MouseButton::Right),
           mouseX, mouseY);
      break;
    case Analog::EdgeScroll: {
      // Only the mouse's own pointer, inside the window: a position the
      // pointer left the window at, or the pad's cursor, would pan forever.
      if (!edgeScroll || padCursor || !in.MouseInside() || boundsW <= 0 || boundsH <= 0) break;
      if (mouseX < 0 || mouseY < 0 || mouseX >= boundsW || mouseY >= boundsH) break;
      const auto edge = [](int p, int size) {
        return p < kEdgeBand ? kPanSpeed : p >= size - kEdgeBand ? -kPanSpeed : 0.0;
      };
      // A pan key held toward the same edge does not make it faster.
      a.ScrollX = std::clamp(a.ScrollX + edge(mouseX, boundsW), -kPanSpeed, kPanSpeed);
      a.ScrollY = std::clamp(a.ScrollY + edge(mouseY, boundsH), -kPanSpeed, kPanSpeed);
      break;
    }
    default:
      break;
  }
}

// The world follows the pointer while the button is held. The first held
// poll only records where the drag starts, so pressing the button never
// jumps, and a drag after a release starts afresh where it is pressed.
void State::drag(Drag& d, bool held, int mouseX, int mouseY) {
  if (!held) {
    d.on = false;
    return;
  }
  if (d.on) {
    actions.PanDX += mouseX - d.lastX;
    actions.PanDY += mouseY - d.lastY;
  }
  d = {true, mouseX, mouseY};
}

}  // namespace input
