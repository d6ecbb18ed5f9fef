/*
 * Holds one constant table that ties each bound control to what it sets, and turns its rows into
 * text for the player. Bindings() hands the table out for reading; OverlayLines walks the same
 * rows, has ControlName name each control and gathers the names under the row's translation key.
 * ControlName takes key names from keyName and face button names from FaceName, which PadText also
 * uses to rewrite help texts. The name tables are indexed by int(PadKind), so their entries have
 * to stay in the enum's order: Xbox, PlayStation, Nintendo.
 */
#include "client/input/bindings.h"

namespace input {
namespace {

using platform::GamepadButton;
using platform::Key;
using platform::MouseButton;
using A = Actions;

// Takes up to three flags. Places left empty become null member pointers, which whoever reads a
// row has to test for before writing through them.
constexpr Binding key(Key k, std::array<bool Actions::*, 3> flags, const char* what) {
  return {Device::Keyboard, int(k), Trigger::Pressed, flags, 0, 0, 0, false, what};
}
constexpr Binding altKey(Key k, std::array<bool Actions::*, 3> flags, const char* what) {
  return {Device::Keyboard, int(k), Trigger::Pressed, flags, 0, 0, 0, true, what};
}
// Held, so the row counts for as long as the key is down. A key may have a pressed row besides: D
// pans and also sets Delete. The sign is opposite to the direction: Right gives −240, as pushing
// the right stick fully right does.
constexpr Binding pan(Key k, double dx, double dy) {
  return {Device::Keyboard, int(k), Trigger::Held, {}, dx, dy, 0, false, "bind.pan"};
}
constexpr Binding slot(Key k, int n) {
  return {Device::Keyboard, int(k), Trigger::Pressed, {}, 0, 0, n, false, "bind.slot"};
}
constexpr Binding mouse(MouseButton b, Trigger t, std::array<bool Actions::*, 3> flags,
                        const char* what) {
  return {Device::Mouse, int(b), t, flags, 0, 0, 0, false, what};
}
constexpr Binding pad(GamepadButton b, std::array<bool Actions::*, 3> flags, const char* what) {
  return {Device::Gamepad, int(b), Trigger::Pressed, flags, 0, 0, 0, false, what};
}
// Here the code is an Analog value and may equal the number of some button, so a reader has to
// look at the trigger before it makes sense of the code.
constexpr Binding analog(Device d, Analog a, const char* what) {
  return {d, int(a), Trigger::Analog, {}, 0, 0, 0, false, what};
}

// The order is the overlay's order within each device.
constexpr Binding kBindings[] = {
    pan(Key::Left, kPanSpeed, 0),
    pan(Key::A, kPanSpeed, 0),
    pan(Key::Right, -kPanSpeed, 0),
    pan(Key::D, -kPanSpeed, 0),
    pan(Key::Up, 0, kPanSpeed),
    pan(Key::W, 0, kPanSpeed),
    pan(Key::Down, 0, -kPanSpeed),
    pan(Key::S, 0, -kPanSpeed),
    key(Key::Up, {&A::NavUp}, "bind.nav"),
    key(Key::Down, {&A::NavDown}, "bind.nav"),
    key(Key::Left, {&A::NavLeft}, "bind.nav"),
    key(Key::Right, {&A::NavRight}, "bind.nav"),
    key(Key::Enter, {&A::Submit, &A::Confirm, &A::Finish}, "bind.confirm"),
    key(Key::NumpadEnter, {&A::Submit, &A::Confirm, &A::Finish}, "bind.confirm"),
    key(Key::Escape, {&A::Cancel}, "bind.cancel"),
    key(Key::E, {&A::BuildNext}, "bind.buildnext"),
    key(Key::Q, {&A::BuildPrev}, "bind.buildprev"),
    slot(Key::Digit1, 1),
    slot(Key::Digit2, 2),
    slot(Key::Digit3, 3),
    slot(Key::Digit4, 4),
    slot(Key::Digit5, 5),
    slot(Key::Digit6, 6),
    slot(Key::Digit7, 7),
    slot(Key::Digit8, 8),
    slot(Key::Digit9, 9),
    // The keyboard's 0 sits after 9 and selects the tenth slot, so that a
    // tenth building kind is one key away as well.
    slot(Key::Digit0, 10),
    key(Key::R, {&A::Road, &A::Refresh}, "bind.road"),
    key(Key::C, {&A::Create}, "bind.create"),
    key(Key::D, {&A::Delete}, "bind.delete"),
    key(Key::X, {&A::Demolish}, "bind.demolish"),
    key(Key::F, {&A::Priority}, "bind.priority"),
    key(Key::S, {&A::StartGame}, "bind.start"),
    key(Key::P, {&A::Pause}, "bind.pause"),
    key(Key::G, {&A::Grid}, "bind.grid"),
    key(Key::B, {&A::BuildHelp}, "bind.buildhelp"),
    key(Key::T, {&A::Stats}, "bind.stats"),
    key(Key::N, {&A::Messages}, "bind.messages"),
    key(Key::M, {&A::Music}, "bind.music"),
    key(Key::Tab, {&A::Language}, "bind.language"),
    key(Key::Backspace, {&A::Backspace}, "bind.backspace"),
    key(Key::F1, {&A::Help}, "bind.help"),
    key(Key::F11, {&A::Fullscreen}, "bind.fullscreen"),
    altKey(Key::Enter, {&A::Fullscreen}, "bind.fullscreen"),
    key(Key::F12, {&A::Screenshot}, "bind.screenshot"),

    mouse(MouseButton::Left, Trigger::Pressed, {&A::Confirm}, "bind.click"),
    mouse(MouseButton::Right, Trigger::Pressed, {&A::HexMenuDown}, "bind.hexmenu"),
    mouse(MouseButton::Right, Trigger::Released, {&A::HexMenuUp}, "bind.hexmenu"),
    analog(Device::Mouse, Analog::RightDrag, "bind.pan"),
    analog(Device::Mouse, Analog::MiddleDrag, "bind.pan"),
    analog(Device::Mouse, Analog::EdgeScroll, "bind.pan"),
    analog(Device::Mouse, Analog::MouseWheel, "bind.zoom"),

    analog(Device::Gamepad, Analog::LeftStick, "bind.cursor"),
    analog(Device::Gamepad, Analog::RightStick, "bind.pan"),
    analog(Device::Gamepad, Analog::Triggers, "bind.zoom"),
    pad(GamepadButton::A, {&A::Confirm, &A::Submit}, "bind.confirm"),
    pad(GamepadButton::B, {&A::Cancel}, "bind.cancel"),
    pad(GamepadButton::X, {&A::Delete, &A::Demolish}, "bind.demolish"),
    pad(GamepadButton::Y, {&A::Create}, "bind.create"),
    pad(GamepadButton::LeftShoulder, {&A::BuildPrev}, "bind.buildprev"),
    pad(GamepadButton::RightShoulder, {&A::BuildNext}, "bind.buildnext"),
    pad(GamepadButton::DPadUp, {&A::NavUp, &A::Priority}, "bind.nav.priority"),
    pad(GamepadButton::DPadDown, {&A::NavDown}, "bind.nav"),
    pad(GamepadButton::DPadLeft, {&A::NavLeft}, "bind.nav"),
    pad(GamepadButton::DPadRight, {&A::NavRight}, "bind.nav"),
    // Back (View, Share, Minus) is free on every pad the game knows, and
    // sits where players look for help.
    pad(GamepadButton::Back, {&A::Help}, "bind.help"),
    // The presses of the two sticks were free, and a thumb reaches them
    // without letting go: the right one for the statistics, the left one
    // for the messages. Start stays free for the menu.
    pad(GamepadButton::RightStick, {&A::Stats}, "bind.stats"),
    pad(GamepadButton::LeftStick, {&A::Messages}, "bind.messages"),
};

// Letters, the digits 1 to 9 and the function keys are worked out by their distance from the first
// of the group, which needs each group to be consecutive in Key. F11 lies ten after F1 and gives
// "F" and 10 + 1. The digit 0 is outside the range of its group and has its own case.
std::string keyName(Key k) {
  if (k >= Key::A && k <= Key::Z) return std::string(1, char('A' + (int(k) - int(Key::A))));
  if (k >= Key::Digit1 && k <= Key::Digit9)
    return std::string(1, char('1' + (int(k) - int(Key::Digit1))));
  if (k >= Key::F1 && k <= Key::F12) return "F" + std::to_string(int(k) - int(Key::F1) + 1);
  switch (k) {
    case Key::Digit0:
      return "0";
    case Key::Left:
      return "←";
    case Key::Right:
      return "→";
    case Key::Up:
      return "↑";
    case Key::Down:
      return "↓";
    case Key::Enter:
      return "Enter";
    case Key::NumpadEnter:
      return "Num Enter";
    case Key::Escape:
      return "Esc";
    case Key::Tab:
      return "Tab";
    case Key::Backspace:
      return "Backspace";
    default:
      return "#" + std::to_string(int(k));
  }
}

}  // namespace

std::span<const Binding> Bindings() {
  return kBindings;
}

PadKind KindOf(platform::PadMaker maker) {
  switch (maker) {
    case platform::PadMaker::Sony:
      return PadKind::PlayStation;
    case platform::PadMaker::Nintendo:
      return PadKind::Nintendo;
    default:
      // SDL names the standard layout after the Xbox pad; unknown pads are
      // told in those names too.
      return PadKind::Xbox;
  }
}

std::string_view FaceName(GamepadButton b, PadKind pad) {
  // By position: SDL's A is the bottom face button. On a Nintendo pad SDL
  // follows the printed labels, so its A is the button labelled A.
  static constexpr std::string_view names[3][4] = {
      {"A", "B", "X", "Y"},
      {"Cross", "Circle", "Square", "Triangle"},
      {"A", "B", "X", "Y"},
  };
  // Needs A, B, X and Y to follow one another in the enum. X is 2 past A and gives "Square" on a
  // PlayStation pad; a button outside the four gives an empty name.
  const int i = int(b) - int(GamepadButton::A);
  if (i < 0 || i > 3) return "";
  return names[int(pad)][i];
}

// Only PlayStation pads need other words, as the texts are written in the letters the other two
// kinds use.
std::string PadText(std::string_view text, PadKind pad) {
  if (pad != PadKind::PlayStation) return std::string(text);
  // Bytes at or above 0x80 belong to letters such as ä, so a face letter
  // next to one is part of a word and stays.
  const auto letter = [](unsigned char c) {
    // The test is on bytes, so a sign such as · counts as a letter too, and a face letter needs a
    // space between it and the sign. Digits and ASCII punctuation count as borders.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
  };
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Both ends of the text count as borders. The checks on i come first and keep the reads of the
    // neighbours inside the text.
    const bool alone = (i == 0 || !letter(static_cast<unsigned char>(text[i - 1]))) &&
                       (i + 1 == text.size() || !letter(static_cast<unsigned char>(text[i + 1])));
    // The position in this string is added to GamepadButton::A, so its order has to be the enum's:
    // B is at 1 and becomes "Circle".
    const std::string_view faces = "ABXY";
    const size_t face = faces.find(char(c));
    if (alone && face != std::string_view::npos) {
      out += FaceName(GamepadButton(int(GamepadButton::A) + int(face)), pad);
    } else {
      out += char(c);
    }
  }
  return out;
}

Label ControlName(const Binding& b, PadKind pad) {
  switch (b.device) {
    case Device::Keyboard: {
      std::string name = keyName(Key(b.code));
      return {b.alt ? "Alt+" + name : name};
    }
    case Device::Mouse:
      if (b.trigger == Trigger::Analog) {
        switch (Analog(b.code)) {
          case Analog::MouseWheel:
            return {"ctl.wheel", true};
          case Analog::MiddleDrag:
            return {"ctl.middledrag", true};
          case Analog::EdgeScroll:
            return {"ctl.edge", true};
          default:
            return {"ctl.rightdrag", true};
        }
      }
      // Any button but the left one is called a right click here, so a row for another button
      // needs a name of its own.
      return {b.code == int(MouseButton::Left) ? "ctl.leftclick" : "ctl.rightclick", true};
    case Device::Gamepad:
      break;
  }
  if (b.trigger == Trigger::Analog) {
    switch (Analog(b.code)) {
      case Analog::LeftStick:
        return {"ctl.leftstick", true};
      case Analog::RightStick:
        return {"ctl.rightstick", true};
      default: {
        static constexpr const char* triggers[3] = {"LT/RT", "L2/R2", "ZL/ZR"};
        return {triggers[int(pad)]};
      }
    }
  }
  const auto button = GamepadButton(b.code);
  static constexpr const char* shoulders[3][2] = {{"LB", "RB"}, {"L1", "R1"}, {"L", "R"}};
  static constexpr const char* back[3] = {"View", "Share", "−"};
  static constexpr const char* sticks[3][2] = {{"LS", "RS"}, {"L3", "R3"}, {"LS", "RS"}};
  switch (button) {
    case GamepadButton::LeftShoulder:
      return {shoulders[int(pad)][0]};
    case GamepadButton::RightShoulder:
      return {shoulders[int(pad)][1]};
    case GamepadButton::Back:
      return {back[int(pad)]};
    case GamepadButton::LeftStick:
      return {sticks[int(pad)][0]};
    case GamepadButton::RightStick:
      return {sticks[int(pad)][1]};
    case GamepadButton::DPadUp:
      return {"ctl.dpad.up", true};
    case GamepadButton::DPadDown:
      return {"ctl.dpad.down", true};
    case GamepadButton::DPadLeft:
      return {"ctl.dpad.left", true};
    case GamepadButton::DPadRight:
      return {"ctl.dpad.right", true};
    // FaceName gives an empty text for a button that is neither a face button nor named above, so
    // a row for such a button needs a case of its own.
    default:
      return {std::string(FaceName(button, pad))};
  }
}

// A line stands where the first row with its translation key stands, and later rows add to it
// wherever they are: F11 opens the fullscreen line and Alt+Enter joins it. The result is empty
// when no row has the device.
std::vector<OverlayLine> OverlayLines(Device device, PadKind pad) {
  std::vector<OverlayLine> lines;
  for (const Binding& b : kBindings) {
    if (b.device != device) continue;
    const Label name = ControlName(b, pad);
    OverlayLine* line = nullptr;
    // Compares the text and not the pointers, as equal string literals need not share an address.
    for (OverlayLine& l : lines)
      if (std::string_view(l.what) == b.what) line = &l;
    // emplace_back may move the lines to new storage, so the pointer is good for this row only and
    // is looked up again for the next.
    if (!line) line = &lines.emplace_back(OverlayLine{b.what, {}});
    // A button's press and release are one control on the overlay.
    bool listed = false;
    for (const Label& c : line->controls) listed = listed || c == name;
    if (!listed) line->controls.push_back(name);
  }
  return lines;
}

}  // namespace input
