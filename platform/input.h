#pragma once
// Input as the game sees it in one update: keys held and pressed since the
// previous update, typed characters, the mouse and the gamepads in the
// standard layout. The game loop feeds window events in as they arrive and
// calls BeginUpdate before each update, so a press is seen by exactly one
// update even when several updates run in one frame or none.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace platform {

// Keys, numbered like USB keyboard usages (and SDL scancodes).
enum class Key : int {
  A = 4,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit1 = 30,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Digit0,
  Enter = 40,
  Escape,
  Backspace,
  Tab,
  Space,
  Minus,
  Equal,
  BracketLeft,
  BracketRight,
  Backslash,
  Semicolon = 51,
  Quote,
  Backquote,
  Comma,
  Period,
  Slash,
  CapsLock,
  F1 = 58,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Insert = 73,
  Home,
  PageUp,
  Delete,
  End,
  PageDown,
  Right,
  Left,
  Down,
  Up,
  NumpadDivide = 84,
  NumpadMultiply,
  NumpadSubtract,
  NumpadAdd,
  NumpadEnter,
  Numpad1,
  Numpad2,
  Numpad3,
  Numpad4,
  Numpad5,
  Numpad6,
  Numpad7,
  Numpad8,
  Numpad9,
  Numpad0,
  NumpadDecimal,
  ControlLeft = 224,
  ShiftLeft,
  AltLeft,
  MetaLeft,
  ControlRight,
  ShiftRight,
  AltRight,
  MetaRight,
};
constexpr int kKeyCount = 512;

enum class MouseButton : int { Left = 0, Middle, Right, Count };

// Gamepad buttons and axes in the standard layout.
enum class GamepadButton : int {
  A = 0,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};
enum class GamepadAxis : int { LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// Who made a gamepad, as far as SDL can tell; the game names the buttons
// after it.
enum class PadMaker { Other, Microsoft, Sony, Nintendo };

struct Gamepad {
  int id = -1;  // instance id; stable while connected
  std::string name;
  PadMaker maker = PadMaker::Other;
  std::array<bool, int(GamepadButton::Count)> held{};
  std::array<bool, int(GamepadButton::Count)> pressed{};  // since the previous update
  // Sticks in −1…1, triggers in 0…1.
  std::array<float, int(GamepadAxis::Count)> axes{};
};

class InputState {
 public:
  bool KeyHeld(Key k) const { return keys_[idx(k)]; }
  bool KeyPressed(Key k) const { return keysPressed_[idx(k)]; }
  // TypedText is what the keyboard typed since the previous update, as UTF-8.
  const std::string& TypedText() const { return typed_; }

  int MouseX() const { return mouseX_; }
  int MouseY() const { return mouseY_; }
  // The pointer is over the window: it has moved or clicked there and not
  // left since. Before that its position is only where it was last seen.
  bool MouseInside() const { return mouseInside_; }
  bool MouseHeld(MouseButton b) const { return mouseHeld_[int(b)]; }
  bool MousePressed(MouseButton b) const { return mousePressed_[int(b)]; }
  bool MouseReleased(MouseButton b) const { return mouseReleased_[int(b)]; }
  // Wheel movement since the previous update; positive y scrolls up.
  float WheelX() const { return wheelX_; }
  float WheelY() const { return wheelY_; }

  // Gamepads in the order they were connected.
  const std::vector<Gamepad>& Gamepads() const { return pads_; }

  // HandleEvent takes one window-system event; BeginUpdate moves everything
  // that happened since the previous update into view.
  void HandleEvent(const SDL_Event& e);
  void BeginUpdate();
  // Scale maps window coordinates to the game's logical screen when they differ.
  void SetMouseScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
  }
  // OpenAttachedGamepads opens controllers that were attached before the first
  // event was handled (SDL reports those as added events too, but tests may
  // attach virtual ones at any time).
  void OpenAttachedGamepads();
  ~InputState();

 private:
  static int idx(Key k) { return int(k) & (kKeyCount - 1); }
  void addPad(int deviceIndex);
  void removePad(int instanceId);
  void refreshPad(Gamepad& p);

  std::array<bool, kKeyCount> keys_{}, keysPressed_{}, pendingKeys_{}, down_{};
  std::string typed_, pendingTyped_;
  int mouseX_ = 0, mouseY_ = 0;
  bool mouseInside_ = false;
  float scaleX_ = 1, scaleY_ = 1;
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mousePressed_{}, mouseReleased_{},
      pendingPressed_{}, pendingReleased_{};
  float wheelX_ = 0, wheelY_ = 0, pendingWheelX_ = 0, pendingWheelY_ = 0;
  std::vector<Gamepad> pads_;
  std::vector<std::array<bool, int(GamepadButton::Count)>> pendingPad_;
  std::vector<void*> controllers_;  // SDL_GameController*, parallel to pads_
};

}  // namespace platform
