#pragma once
// The input state that lives as long as the scene. Polled once per update, it
// turns the framework's raw keys, mouse and gamepads into one Actions record.
// A gamepad steers an on-screen virtual cursor with its left stick; whichever
// of mouse and stick moved last owns the cursor.

#include "client/input/actions.h"

namespace platform {
class InputState;
struct Gamepad;
}  // namespace platform

namespace input {

enum class Analog;

struct VirtualCursorPosition {
  double X = 0;
  double Y = 0;
  bool Present = false;  // a gamepad has been seen, so the cursor exists
};

class State {
 public:
  // SetCursorBounds stores the screen size, which centres and clamps the
  // virtual cursor; 0 means unknown. The scene sets it before every poll.
  void SetCursorBounds(int w, int h) {
    boundsW = w;
    boundsH = h;
  }

  // SetEdgeScroll switches panning by the pointer at the screen's edge. The
  // scene decides: a pointer in a window leaves it easily and would be left
  // resting at an edge, so it is on in fullscreen and, in a window, only if
  // the player asked for it.
  void SetEdgeScroll(bool on) { edgeScroll = on; }

  // Poll reads one update's raw input. The record belongs to the state and is
  // rebuilt by the next poll; reusing it keeps the typed-text buffer from being
  // allocated anew every update.
  const Actions& Poll(const platform::InputState& in);

  VirtualCursorPosition VirtualCursor() const { return {vcursorX, vcursorY, haveVCursor}; }

  // The gamepad, not the keyboard or mouse, gave the latest input: a button,
  // a stick or a trigger past its dead zone. A key, a click, the wheel,
  // typed text or a mouse movement hand it back. Help texts follow it;
  // pointer hover does not, as a connected pad may lie idle beside the mouse.
  bool PadInUse() const { return padInUse; }

 private:
  void pollKeyboardMouse(const platform::InputState& in, int mouseX, int mouseY);
  void pollMouseAnalog(const platform::InputState& in, Analog what, int mouseX, int mouseY);
  void pollGamepad(const platform::Gamepad& pad, int mouseX, int mouseY);
  void leftStick(double lx, double ly);

  double vcursorX = 0, vcursorY = 0;
  bool haveVCursor = false;
  bool padCursor = false;  // the virtual cursor, not the mouse, is the cursor
  int boundsW = 0, boundsH = 0;
  int lastMouseX = 0, lastMouseY = 0;
  bool mouseInit = false;
  // A button drag that pans: the button was held at the previous poll, where
  // the pointer was then.
  struct Drag {
    bool on = false;
    int lastX = 0, lastY = 0;
  };
  void drag(Drag& d, bool held, int mouseX, int mouseY);
  Drag rightDrag, middleDrag;
  bool edgeScroll = false;
  // Whether the left stick has come back near the centre on that axis since
  // its last navigation step; the state starts disarmed so that a stick that
  // already leans when the game starts does not step.
  bool navArmedX = false, navArmedY = false;
  bool padInUse = false;

  Actions actions;
};

}  // namespace input
