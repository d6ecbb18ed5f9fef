#pragma once
// Every keyboard, mouse and gamepad binding of the game in one table. The
// input state reads its bindings from here and the help overlay lists them
// from here, so the overlay cannot name a binding the game does not have or
// miss one it has. Also the names of a gamepad's buttons, which differ by
// maker. Game thread only, like the rest of the input library.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/input/actions.h"
#include "platform/input.h"

namespace input {

enum class Device { Keyboard, Mouse, Gamepad };

enum class Trigger {
  Pressed,   // in the update in which the control went down
  Released,  // in the update in which it came up
  Held,      // in every update while it is down
  Analog,    // a stick, trigger, wheel or drag; `code` is an Analog value
};

// The continuous controls; their handling is code, their place is the table.
enum class Analog {
  MouseWheel,  // zooms
  RightDrag,   // the world follows the mouse
  MiddleDrag,  // the same with the middle button, which opens no menu
  EdgeScroll,  // the pointer at the screen's edge pans, where switched on
  LeftStick,   // virtual cursor and menu steps
  RightStick,  // pans
  Triggers,    // zoom
};

struct Binding {
  Device device;
  // A platform::Key, platform::MouseButton, platform::GamepadButton or, for
  // Trigger::Analog, an Analog value.
  int code;
  Trigger trigger;
  // The flags a press or release sets.
  std::array<bool Actions::*, 3> flags{};
  // Held: the camera pan speed in pixels per second.
  double panDX = 0, panDY = 0;
  // Pressed: the build slot it selects (0: none).
  int slot = 0;
  // Keyboard: the row holds only with an Alt key held, and the rows without
  // it only with none held, so that Alt+Enter never also submits.
  bool alt = false;
  // Translation key of what the binding does, for the overlay.
  const char* what = "";
};

std::span<const Binding> Bindings();

// Pixels per second the view pans at while a pan key is held, the pointer
// rests at the edge or the right stick leans all the way.
inline constexpr double kPanSpeed = 240;
// The pointer pans the view when it lies within this many pixels of the
// screen's edge.
inline constexpr int kEdgeBand = 4;

PadKind KindOf(platform::PadMaker maker);

// A control's name on the overlay: a text as it stands, or a translation key
// when `translate` is set.
struct Label {
  std::string text;
  bool translate = false;
  bool operator==(const Label&) const = default;
};
Label ControlName(const Binding& b, PadKind pad);

// One overlay line: the controls of one device that do the same thing, in
// table order.
struct OverlayLine {
  const char* what;
  std::vector<Label> controls;
};
std::vector<OverlayLine> OverlayLines(Device device, PadKind pad);

// The pad's name of a face button by position: bottom (A), right (B), left
// (X), top (Y).
std::string_view FaceName(platform::GamepadButton b, PadKind pad);
// A gamepad help text written with the face letters A, B, X and Y (each a
// word of its own) told in the names of the pad in use.
std::string PadText(std::string_view text, PadKind pad);

}  // namespace input
