// Gamepad: the rows of the binding table for the pad. The left stick drives
// the virtual cursor and steps through menus, the right stick pans, the
// triggers zoom.

#include <algorithm>
#include <cmath>

#include "client/input/bindings.h"
#include "client/input/state.h"
#include "platform/input.h"

namespace input {
namespace {

using platform::GamepadAxis;
using platform::GamepadButton;

// Sticks rarely rest at exactly zero; deflections up to this are noise.
constexpr double kStickDeadZone = 0.2;
// Pixels per update the virtual cursor moves at full deflection. Panning
// goes by kPanSpeed per second instead.
constexpr double kStickSpeed = 8;
// Stick navigation has hysteresis: a step needs a clear push past kNavFire,
// and the next step needs the stick back inside kNavArm first, so holding the
// stick gives one step rather than one per update.
constexpr double kNavArm = 0.35;
constexpr double kNavFire = 0.6;
// Zoom steps per update with one trigger fully pulled.
constexpr double kTriggerZoom = 0.15;

// navStep returns +1 or −1 when the axis gives a navigation step in that
// direction, else 0, and keeps the axis's arming up to date.
int navStep(double v, bool& armed) {
  const double mag = std::fabs(v);
  if (!armed && mag < kNavArm) armed = true;
  if (armed && mag > kNavFire) {
    armed = false;
    return v > 0 ? 1 : -1;
  }
  return 0;
}

}  // namespace

void State::pollGamepad(const platform::Gamepad& pad, int mouseX, int mouseY) {
  Actions& a = actions;
  const auto axis = [&pad](GamepadAxis x) { return double(pad.axes[size_t(x)]); };
  const auto pressed = [&pad](GamepadButton b) { return pad.pressed[size_t(b)]; };

  const double lx = axis(GamepadAxis::LeftX);
  const double ly = axis(GamepadAxis::LeftY);

  // The cursor appears where the player looks first: the middle of the screen
  // when its size is known, else where the mouse is.
  if (!haveVCursor) {
    if (boundsW > 0 && boundsH > 0) {
      vcursorX = boundsW / 2.0;
      vcursorY = boundsH / 2.0;
    } else {
      vcursorX = mouseX;
      vcursorY = mouseY;
    }
    haveVCursor = true;
    padCursor = true;
  }

  for (const Binding& b : Bindings()) {
    if (b.device != Device::Gamepad) continue;
    if (b.trigger == Trigger::Analog) {
      switch (Analog(b.code)) {
        case Analog::RightStick: {
          const double rx = axis(GamepadAxis::RightX);
          const double ry = axis(GamepadAxis::RightY);
          if (std::fabs(rx) > kStickDeadZone) a.ScrollX -= kPanSpeed * rx, padInUse = true;
          if (std::fabs(ry) > kStickDeadZone) a.ScrollY -= kPanSpeed * ry, padInUse = true;
          break;
        }
        case Analog::Triggers: {
          const double zoom = axis(GamepadAxis::TriggerRight) - axis(GamepadAxis::TriggerLeft);
          a.ZoomDelta += kTriggerZoom * zoom;
          if (std::fabs(zoom) > kStickDeadZone) padInUse = true;
          break;
        }
        case Analog::LeftStick:
          leftStick(lx, ly);
          break;
        default:
          break;
      }
      continue;
    }
    if (!pressed(GamepadButton(b.code))) continue;
    padInUse = true;
    for (bool Actions::*f : b.flags)
      if (f) a.*f = true;
  }
}

void State::leftStick(double lx, double ly) {
  Actions& a = actions;
  if (std::fabs(lx) > kStickDeadZone || std::fabs(ly) > kStickDeadZone) {
    vcursorX += kStickSpeed * lx;
    vcursorY += kStickSpeed * ly;
    padCursor = true;
    padInUse = true;
  }

  if (padCursor) {
    if (boundsW > 0) vcursorX = std::clamp(vcursorX, 0.0, double(boundsW));
    if (boundsH > 0) vcursorY = std::clamp(vcursorY, 0.0, double(boundsH));
    a.CursorX = int(vcursorX);
    a.CursorY = int(vcursorY);
  }

  const int stepX = navStep(lx, navArmedX);
  if (stepX > 0) a.NavRight = true;
  if (stepX < 0) a.NavLeft = true;
  const int stepY = navStep(ly, navArmedY);
  if (stepY > 0) a.NavDown = true;
  if (stepY < 0) a.NavUp = true;
}

}  // namespace input
