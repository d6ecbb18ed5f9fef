#include <SDL.h>
#include <gtest/gtest.h>

#include "client/input/actions_text.h"
#include "client/input/bindings.h"
#include "client/input/state.h"
#include "platform/input.h"

namespace input {
namespace {

using platform::Key;

// Rig feeds synthetic window events into a real platform input state, as the
// game loop does, and polls the input state once per update. Keyboard and
// mouse events need no initialised SDL.
struct Rig {
  platform::InputState raw;
  State state;

  void key(Key k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = SDL_Scancode(int(k));
    raw.HandleEvent(e);
  }
  void tap(Key k) {
    key(k, true);
    key(k, false);
  }
  void moveMouse(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    raw.HandleEvent(e);
  }
  void mouseButton(uint8_t button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    raw.HandleEvent(e);
  }
  void wheel(float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = y;
    raw.HandleEvent(e);
  }
  void type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    raw.HandleEvent(e);
  }
  const Actions& poll() {
    raw.BeginUpdate();
    return state.Poll(raw);
  }
};

TEST(KeyboardMouse, HeldPanKeysPanAtTheirSpeedWhileArrowsStepOnce) {
  struct Case {
    Key key;
    double dx, dy;
    const char* firstUpdate;  // actions besides panning on the update of the press
  };
  const Case cases[] = {
      {Key::Left, 240, 0, "NavLeft"}, {Key::Right, -240, 0, "NavRight"},
      {Key::Up, 0, 240, "NavUp"},     {Key::Down, 0, -240, "NavDown"},
      {Key::A, 240, 0, ""},           {Key::D, -240, 0, "Delete"},
      {Key::W, 0, 240, ""},           {Key::S, 0, -240, "StartGame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    Rig r;
    r.key(c.key, true);
    for (int update = 0; update < 3; ++update) {
      const Actions& a = r.poll();
      EXPECT_EQ(a.ScrollX, c.dx);
      EXPECT_EQ(a.ScrollY, c.dy);
      EXPECT_EQ(a.PanDX, 0) << "a key gives a speed, not a distance";
      EXPECT_EQ(ActionsText(a), update == 0 ? c.firstUpdate : "");
    }
    r.key(c.key, false);
    const Actions& a = r.poll();
    EXPECT_EQ(a.ScrollX, 0);
    EXPECT_EQ(a.ScrollY, 0);
  }

  // An arrow and its letter together pan at the same speed as either alone,
  // and opposite keys cancel.
  Rig r;
  r.key(Key::Left, true);
  r.key(Key::A, true);
  r.key(Key::Up, true);
  r.key(Key::S, true);
  const Actions& a = r.poll();
  EXPECT_EQ(a.ScrollX, 240);
  EXPECT_EQ(a.ScrollY, 0);
}

TEST(KeyboardMouse, PressedKeysGiveTheirActionsForOneUpdate) {
  struct Case {
    Key key;
    const char* actions;
  };
  const Case cases[] = {
      {Key::Enter, "Confirm Submit Finish"},
      {Key::NumpadEnter, "Confirm Submit Finish"},
      {Key::Escape, "Cancel"},
      {Key::E, "BuildNext"},
      {Key::Q, "BuildPrev"},
      {Key::C, "Create"},
      {Key::X, "Demolish"},
      {Key::F, "Priority"},
      {Key::Backspace, "Backspace"},
      {Key::Digit1, "SelectSlot=1"},
      {Key::Digit5, "SelectSlot=5"},
      {Key::Digit9, "SelectSlot=9"},
      {Key::Digit0, "SelectSlot=10"},
      // Only the main row selects slots.
      {Key::Numpad5, ""},
      // The scene's own switches.
      {Key::Tab, "Language"},
      {Key::M, "Music"},
      {Key::P, "Pause"},
      {Key::G, "Grid"},
      {Key::B, "BuildHelp"},
      {Key::R, "Road Refresh"},
      {Key::F1, "Help"},
      {Key::F11, "Fullscreen"},
      {Key::F12, "Screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    Rig r;
    r.key(c.key, true);
    EXPECT_EQ(ActionsText(r.poll()), c.actions);
    EXPECT_EQ(ActionsText(r.poll()), "") << "still held";
    r.key(c.key, false);
    // A press released before the next update is still seen once.
    r.tap(c.key);
    EXPECT_EQ(ActionsText(r.poll()), c.actions);
    EXPECT_EQ(ActionsText(r.poll()), "");
  }
}

TEST(KeyboardMouse, LeftClickConfirmsAtTheMouseWithoutSubmitting) {
  Rig r;
  r.mouseButton(SDL_BUTTON_LEFT, true, 30, 40);
  const Actions& a = r.poll();
  EXPECT_EQ(ActionsText(a), "Confirm");
  EXPECT_EQ(a.CursorX, 30);
  EXPECT_EQ(a.CursorY, 40);
  EXPECT_EQ(ActionsText(r.poll()), "") << "held, not pressed again";
  r.mouseButton(SDL_BUTTON_LEFT, false, 30, 40);
  r.mouseButton(SDL_BUTTON_RIGHT, true, 30, 40);
  EXPECT_EQ(ActionsText(r.poll()), "HexMenuDown");
  r.mouseButton(SDL_BUTTON_RIGHT, false, 30, 40);
  EXPECT_EQ(ActionsText(r.poll()), "HexMenuUp");
}

TEST(KeyboardMouse, AltEnterSwitchesFullscreenAndNeverSubmits) {
  for (Key alt : {Key::AltLeft, Key::AltRight}) {
    SCOPED_TRACE(int(alt));
    Rig r;
    r.key(alt, true);
    r.poll();
    r.tap(Key::Enter);
    EXPECT_EQ(ActionsText(r.poll()), "Fullscreen");
    // Alt pressed in the same update as Enter counts as held as well.
    r.key(alt, false);
    r.poll();
    r.key(alt, true);
    r.tap(Key::Enter);
    EXPECT_EQ(ActionsText(r.poll()), "Fullscreen");
    r.key(alt, false);
    r.poll();
    r.tap(Key::Enter);
    EXPECT_EQ(ActionsText(r.poll()), "Confirm Submit Finish");
  }
}

TEST(KeyboardMouse, TheHighestNumberKeyOfAnUpdateWins) {
  Rig r;
  r.tap(Key::Digit3);
  r.tap(Key::Digit7);
  r.tap(Key::Digit2);
  EXPECT_EQ(r.poll().SelectSlot, 7);
  r.tap(Key::Digit9);
  r.tap(Key::Digit0);
  EXPECT_EQ(r.poll().SelectSlot, 10);
  EXPECT_EQ(r.poll().SelectSlot, 0);
}

TEST(KeyboardMouse, RightDragMovesTheWorldWithTheMouse) {
  Rig r;
  r.moveMouse(100, 100);
  r.poll();
  // Pressing only marks where the drag starts.
  r.mouseButton(SDL_BUTTON_RIGHT, true, 100, 100);
  EXPECT_EQ(r.poll().PanDX, 0);
  r.moveMouse(112, 95);
  const Actions& a = r.poll();
  EXPECT_EQ(a.PanDX, 12);
  EXPECT_EQ(a.PanDY, -5);
  EXPECT_EQ(a.CursorX, 112);
  EXPECT_EQ(r.poll().PanDX, 0) << "no movement, no pan";
  // Dragging and a held pan key both pan: the drag by its distance, the key
  // by its speed.
  r.moveMouse(110, 95);
  r.key(Key::Left, true);
  const Actions& both = r.poll();
  EXPECT_EQ(both.PanDX, -2);
  EXPECT_EQ(both.ScrollX, 240);
  r.key(Key::Left, false);

  // After the release, moving the mouse pans nothing, and a new drag starts
  // from where it is pressed, not from where the last drag ended.
  r.mouseButton(SDL_BUTTON_RIGHT, false, 110, 95);
  EXPECT_EQ(r.poll().PanDX, 0);
  r.moveMouse(200, 200);
  EXPECT_EQ(r.poll().PanDX, 0);
  r.mouseButton(SDL_BUTTON_RIGHT, true, 200, 200);
  const Actions& b = r.poll();
  EXPECT_EQ(b.PanDX, 0);
  EXPECT_EQ(b.PanDY, 0);
  r.moveMouse(205, 201);
  const Actions& c = r.poll();
  EXPECT_EQ(c.PanDX, 5);
  EXPECT_EQ(c.PanDY, 1);
}

TEST(KeyboardMouse, MiddleDragPansLikeTheRightButtonWithoutTheHexMenu) {
  Rig r;
  r.moveMouse(100, 100);
  r.poll();
  r.mouseButton(SDL_BUTTON_MIDDLE, true, 100, 100);
  const Actions& press = r.poll();
  EXPECT_EQ(ActionsText(press), "");
  EXPECT_EQ(press.PanDX, 0);
  r.moveMouse(90, 107);
  const Actions& a = r.poll();
  EXPECT_EQ(a.PanDX, -10);
  EXPECT_EQ(a.PanDY, 7);
  // Both buttons dragged at once move the world once, not twice as far.
  r.mouseButton(SDL_BUTTON_RIGHT, true, 90, 107);
  r.poll();
  r.moveMouse(95, 107);
  EXPECT_EQ(r.poll().PanDX, 5);
  r.mouseButton(SDL_BUTTON_RIGHT, false, 95, 107);
  r.mouseButton(SDL_BUTTON_MIDDLE, false, 95, 107);
  EXPECT_EQ(ActionsText(r.poll()), "HexMenuUp");
  r.moveMouse(120, 120);
  EXPECT_EQ(r.poll().PanDX, 0) << "released";
}

TEST(KeyboardMouse, ThePointerAtTheEdgePansWhereSwitchedOnAndInsideTheWindow) {
  struct Case {
    int x, y;
    bool on;
    double scrollX, scrollY;
  };
  constexpr double v = kPanSpeed;
  const Case cases[] = {
      {0, 400, true, v, 0},
      {3, 400, true, v, 0},
      {4, 400, true, 0, 0},
      {1275, 400, true, 0, 0},
      {1276, 400, true, -v, 0},
      {1279, 400, true, -v, 0},
      {640, 0, true, 0, v},
      {640, 796, true, 0, -v},
      {640, 795, true, 0, 0},
      {0, 799, true, v, -v},
      {640, 400, true, 0, 0},
      // Switched off, the edge is a place like any other.
      {0, 400, false, 0, 0},
      {1279, 799, false, 0, 0},
      // A position past the screen is where the pointer left it, not an edge.
      {-5, 400, true, 0, 0},
      {1300, 400, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.on ? " on" : " off"));
    Rig r;
    r.state.SetCursorBounds(1280, 800);
    r.state.SetEdgeScroll(c.on);
    r.moveMouse(c.x, c.y);
    const Actions& a = r.poll();
    EXPECT_EQ(a.ScrollX, c.scrollX);
    EXPECT_EQ(a.ScrollY, c.scrollY);
    EXPECT_EQ(a.PanDX, 0);
  }

  Rig r;
  r.state.SetCursorBounds(1280, 800);
  r.state.SetEdgeScroll(true);
  r.moveMouse(0, 400);
  EXPECT_EQ(r.poll().ScrollX, v);
  // A key held toward the same edge pans no faster; one held away stops it.
  r.key(Key::Left, true);
  EXPECT_EQ(r.poll().ScrollX, v);
  r.key(Key::Left, false);
  r.key(Key::Right, true);
  EXPECT_EQ(r.poll().ScrollX, 0);
  r.key(Key::Right, false);
  EXPECT_EQ(r.poll().ScrollX, v);
  // The pointer left the window over that edge: the view stops.
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  r.raw.HandleEvent(leave);
  EXPECT_EQ(r.poll().ScrollX, 0);
  // Coming back in at the edge pans again.
  r.moveMouse(1, 400);
  EXPECT_EQ(r.poll().ScrollX, v);
  // Without a known screen size there is no edge.
  r.state.SetCursorBounds(0, 0);
  EXPECT_EQ(r.poll().ScrollX, 0);
}

TEST(KeyboardMouse, WheelZoomsAndTypedTextArrivesAsCharacters) {
  Rig r;
  r.wheel(1.5f);
  r.wheel(-0.5f);
  r.type("aä");
  r.type("€!");
  const Actions& a = r.poll();
  EXPECT_FLOAT_EQ(a.ZoomDelta, 1.0);
  EXPECT_EQ(a.TypedRunes, U"aä€!");
  const Actions& b = r.poll();
  EXPECT_EQ(b.ZoomDelta, 0);
  EXPECT_TRUE(b.TypedRunes.empty());
}

TEST(KeyboardMouse, TypedTextKeepsItsStorageAcrossPolls) {
  Rig r;
  r.type("more than a few characters");
  const size_t capacity = r.poll().TypedRunes.capacity();
  ASSERT_GT(capacity, 16u);
  const char32_t* storage = r.poll().TypedRunes.data();
  r.type("xy");
  const Actions& a = r.poll();
  EXPECT_EQ(a.TypedRunes, U"xy");
  EXPECT_EQ(a.TypedRunes.data(), storage);
  EXPECT_GE(a.TypedRunes.capacity(), capacity);
}

}  // namespace
}  // namespace input
