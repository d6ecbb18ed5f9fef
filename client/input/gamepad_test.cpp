// The gamepad paths end to end: an SDL virtual controller, the platform's
// input state fed from SDL's event queue, and the input state on top.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "client/input/actions_text.h"
#include "client/input/bindings.h"
#include "client/input/state.h"
#include "platform/input.h"

namespace input {
namespace {

// Each test gets a fresh fixture with one virtual pad attached. axis() and button() set the pad's
// state, moveMouse() feeds raw directly, and poll() carries it all through one update.
class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be in the environment before SDL starts, so that SDL needs no real display.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    pad = attach();
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(raw.Gamepads().size(), 1u);
  }
  void TearDown() override {
    for (SDL_Joystick* js : attached) {
      // The id is read while the joystick is still open. Detaching takes a device index, which can
      // shift as devices come and go, so the loop finds the current one by the id.
      const SDL_JoystickID id = SDL_JoystickInstanceID(js);
      SDL_JoystickClose(js);
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    // Lets the platform close its controllers while SDL is still up.
    pump();
    EXPECT_TRUE(raw.Gamepads().empty());
    SDL_Quit();
  }

  // Zero ids leave the pad without a known maker. Returns null if SDL refuses the device;
  // otherwise the handle belongs to attached, and TearDown closes it.
  SDL_Joystick* attach(uint16_t vendor = 0, uint16_t product = 0) {
    SDL_VirtualJoystickDesc desc{};
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With all axes and buttons present, SDL's controller constants serve directly as joystick
    // axis and button numbers in axis() and button().
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return nullptr;
    SDL_Joystick* js = SDL_JoystickOpen(index);
    if (!js) return nullptr;
    attached.push_back(js);
    pump();
    raw.OpenAttachedGamepads();
    return js;
  }
  // Drains the whole queue, so all that was queued since the last call lands in one update.
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) raw.HandleEvent(e);
  }
  // Sticks in −1…1, triggers in 0…1, as the platform reports them. The
  // virtual device's triggers are raw joystick axes over the full range,
  // which the controller layer maps onto 0…1.
  void axis(SDL_GameControllerAxis a, double v, SDL_Joystick* js = nullptr) {
    const bool trigger =
        a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A trigger at 0 gives −32768 and at 1 gives 32767, while a stick runs from −32767 to 32767
    // with 0 in the centre. The local raw hides the input state of the same name.
    const long raw = trigger ? std::lround(-32768 + v * 65535) : std::lround(v * 32767);
    SDL_JoystickSetVirtualAxis(js ? js : pad, a, Sint16(raw));
  }
  void button(SDL_GameControllerButton b, bool down, SDL_Joystick* js = nullptr) {
    SDL_JoystickSetVirtualButton(js ? js : pad, b, down ? 1 : 0);
  }
  void moveMouse(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    raw.HandleEvent(e);
  }
  // The order matters: SDL first reads the virtual device and queues its events, pump() hands them
  // to raw, BeginUpdate() starts the update that has them, and Poll() turns it into actions. The
  // result is a reference, so read it before the next poll().
  const Actions& poll() {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    pump();
    raw.BeginUpdate();
    return state.Poll(raw);
  }

  platform::InputState raw;
  State state;
  SDL_Joystick* pad = nullptr;
  std::vector<SDL_Joystick*> attached;
};

TEST_F(GamepadTest, TheFirstUpdateCentresTheVirtualCursorOnTheScreen) {
  EXPECT_FALSE(state.VirtualCursor().Present);
  // Away from the centre, to show that a known screen size wins over the mouse: 1280 / 2 = 640 and
  // 800 / 2 = 400.
  moveMouse(10, 20);
  state.SetCursorBounds(1280, 800);
  const Actions& a = poll();
  EXPECT_EQ(a.CursorX, 640);
  EXPECT_EQ(a.CursorY, 400);
  EXPECT_TRUE(state.VirtualCursor().Present);

  // With the screen size unknown it starts where the mouse is.
  State unbounded;
  const Actions& b = unbounded.Poll(raw);
  EXPECT_EQ(b.CursorX, 10);
  EXPECT_EQ(b.CursorY, 20);
  EXPECT_EQ(unbounded.VirtualCursor().X, 10);
}

TEST_F(GamepadTest, LeftStickMovesTheCursorInProportionToItsDeflection) {
  state.SetCursorBounds(1280, 800);
  // Places the cursor at (640, 400) while the stick rests, so that the steps below count from
  // there.
  poll();
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0.5);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -1);
  for (int update = 1; update <= 3; ++update) {
    const Actions& a = poll();
    // Half deflection moves 0.5 · 8 = 4 pixels per update. The axis stores 0.5 as 16384 / 32767,
    // slightly more, hence the tolerance.
    EXPECT_NEAR(state.VirtualCursor().X, 640 + 4 * update, 1e-3);
    EXPECT_NEAR(state.VirtualCursor().Y, 400 - 8 * update, 1e-3);
    EXPECT_EQ(a.CursorY, 400 - 8 * update);
  }
  // Inside the dead zone the cursor rests.
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0.15);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -0.15);
  const Actions& a = poll();
  EXPECT_NEAR(state.VirtualCursor().X, 652, 1e-3);
  EXPECT_EQ(a.CursorY, 376);
}

TEST_F(GamepadTest, StickNavigationStepsOnceAndOnlyAfterPassingTheCentre) {
  struct Case {
    SDL_GameControllerAxis axis;
    double sign;
    const char* step;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, +1, "NavRight"},
      {SDL_CONTROLLER_AXIS_LEFTX, -1, "NavLeft"},
      {SDL_CONTROLLER_AXIS_LEFTY, +1, "NavDown"},
      {SDL_CONTROLLER_AXIS_LEFTY, -1, "NavUp"},
  };
  // Deflections in order and whether each update gives a step.
  const struct {
    double deflection;
    bool steps;
  } sequence[] = {
      {1.0, false},                // leaning from the start: never armed
      {0.0, false},                // the centre arms the axis
      {1.0, true},  {1.0, false},  // held: one step only
      {0.5, false},                // between the thresholds: no step, no re-arming
      {1.0, false}, {0.3, false},  // back inside the centre zone
      {0.7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // A new state is unarmed, which the first entry of the sequence relies on.
    state = State{};
    for (size_t i = 0; i < std::size(sequence); ++i) {
      SCOPED_TRACE(i);
      axis(c.axis, c.sign * sequence[i].deflection);
      EXPECT_EQ(ActionsText(poll()), sequence[i].steps ? c.step : "");
    }
    // The next case may test the other axis, which should then move alone.
    axis(c.axis, 0);
  }
}

TEST_F(GamepadTest, TheVirtualCursorCannotLeaveTheScreen) {
  state.SetCursorBounds(100, 80);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 1);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -1);
  Actions a;
  // From the centre (50, 40) at 8 pixels per update the cursor meets the right edge in the seventh
  // update and the top in the fifth; the rest push against them.
  for (int update = 0; update < 20; ++update) a = poll();
  EXPECT_EQ(a.CursorX, 100);
  EXPECT_EQ(a.CursorY, 0);
  EXPECT_EQ(state.VirtualCursor().X, 100);
  // It leaves the edge at once when pushed back.
  axis(SDL_CONTROLLER_AXIS_LEFTX, -1);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 1);
  a = poll();
  // 100 − 8 and 0 + 8: the updates spent against the edge left nothing to work off.
  EXPECT_EQ(a.CursorX, 92);
  EXPECT_EQ(a.CursorY, 8);
}

TEST_F(GamepadTest, TheMouseTakesOverAndTheStickContinuesWhereItLeft) {
  state.SetCursorBounds(1280, 800);
  moveMouse(300, 300);
  EXPECT_EQ(poll().CursorX, 640);
  EXPECT_EQ(poll().CursorX, 640) << "a resting mouse does not take over";
  moveMouse(301, 300);
  const Actions& a = poll();
  EXPECT_EQ(a.CursorX, 301);
  EXPECT_EQ(a.CursorY, 300);
  EXPECT_EQ(poll().CursorX, 301);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 1);
  const Actions& b = poll();
  // 640 + 8, not 301 + 8: the virtual cursor kept its own place while the mouse led.
  EXPECT_EQ(b.CursorX, 648);
  EXPECT_EQ(b.CursorY, 400);
}

TEST_F(GamepadTest, ButtonsGiveTheirActionsOnTheUpdateOfThePress) {
  struct Case {
    SDL_GameControllerButton button;
    const char* actions;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, "Confirm Submit"},
      {SDL_CONTROLLER_BUTTON_B, "Cancel"},
      {SDL_CONTROLLER_BUTTON_X, "Delete Demolish"},
      {SDL_CONTROLLER_BUTTON_Y, "Create"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "BuildPrev"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "BuildNext"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "NavUp Priority"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "NavDown"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "NavLeft"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "NavRight"},
      {SDL_CONTROLLER_BUTTON_START, ""},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, "Messages"},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "Stats"},
      {SDL_CONTROLLER_BUTTON_BACK, "Help"},
  };
  poll();
  // Each button goes through press, hold and release, one update each, and only the first gives
  // actions. Start has no row in the table, hence its empty text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    button(c.button, true);
    EXPECT_EQ(ActionsText(poll()), c.actions);
    EXPECT_EQ(ActionsText(poll()), "") << "still held";
    button(c.button, false);
    EXPECT_EQ(ActionsText(poll()), "");
  }
}

// The pan is −240 times the deflection, so 0.5 gives −120. The zoom is 0.15 times right minus left
// trigger: 1 − 0.5 gives 0.075, and two fully pulled triggers cancel out.
TEST_F(GamepadTest, RightStickPansAndTriggersZoom) {
  struct Case {
    double rx, ry, left, right;
    double panDX, panDY, zoom;
  };
  const Case cases[] = {
      {0.5, 0, 0, 0, -120, 0, 0},   {0, -1, 0, 0, 0, 240, 0},
      {0.15, -0.15, 0, 0, 0, 0, 0},  // dead zone
      {0, 0, 0, 1, 0, 0, 0.15},     {0, 0, 1, 0, 0, 0, -0.15},
      {0, 0, 1, 1, 0, 0, 0},        {0, 0, 0.5, 1, 0, 0, 0.075},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rx << " " << c.ry << " " << c.left << " " << c.right);
    axis(SDL_CONTROLLER_AXIS_RIGHTX, c.rx);
    axis(SDL_CONTROLLER_AXIS_RIGHTY, c.ry);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.left);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.right);
    const Actions& a = poll();
    // A stick reads in steps of 1/32767, which the pan speed multiplies.
    EXPECT_NEAR(a.ScrollX, c.panDX, 0.03);
    EXPECT_NEAR(a.ScrollY, c.panDY, 0.03);
    EXPECT_EQ(a.PanDX, 0);
    EXPECT_NEAR(a.ZoomDelta, c.zoom, 1e-3);
  }
}

TEST_F(GamepadTest, OnlyTheFirstGamepadPlays) {
  state.SetCursorBounds(1280, 800);
  SDL_Joystick* second = attach();
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(raw.Gamepads().size(), 2u);
  button(SDL_CONTROLLER_BUTTON_A, true, second);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 1, second);
  const Actions& a = poll();
  EXPECT_EQ(ActionsText(a), "");
  EXPECT_EQ(a.CursorX, 640);
  // The second pad still holds its A, so the actions come from the first pad's own press.
  button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(ActionsText(poll()), "Confirm Submit");
}

TEST_F(GamepadTest, EveryButtonRowOfTheBindingTableGivesItsActions) {
  poll();
  for (const Binding& b : Bindings()) {
    if (b.device != Device::Gamepad || b.trigger != Trigger::Pressed) continue;
    SCOPED_TRACE(b.what);
    Actions want;
    for (bool Actions::*f : b.flags)
      if (f) want.*f = true;
    button(SDL_GameControllerButton(b.code), true);
    EXPECT_EQ(ActionsText(poll()), ActionsText(want));
    button(SDL_GameControllerButton(b.code), false);
    // Lets the release through before the next button goes down, so that each row is seen alone.
    poll();
  }
}

TEST_F(GamepadTest, TheDeviceInUseFollowsTheLatestInput) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_E;
  poll();
  EXPECT_FALSE(state.PadInUse()) << "a connected pad alone is not in use";
  struct Step {
    const char* what;
    std::function<void()> act;
    bool pad;
  };
  // The steps build on one another: each starts with the device the one before left in use. A
  // stick or trigger that was moved is put back in the step that hands over to the mouse, as it
  // would otherwise keep claiming the pad.
  const Step steps[] = {
      {"button", [&] { button(SDL_CONTROLLER_BUTTON_Y, true); }, true},
      {"key", [&] { button(SDL_CONTROLLER_BUTTON_Y, false), raw.HandleEvent(key); }, false},
      {"left stick", [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 0.9); }, true},
      {"mouse", [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 0), moveMouse(5, 5); }, false},
      {"a resting stick", [] {}, false},
      {"trigger", [&] { axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1); }, true},
      {"click",
       [&] {
         axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
         SDL_Event e{};
         e.type = SDL_MOUSEBUTTONDOWN;
         e.button.button = SDL_BUTTON_LEFT;
         raw.HandleEvent(e);
       },
       false},
      {"right stick", [&] { axis(SDL_CONTROLLER_AXIS_RIGHTY, -0.5); }, true},
  };
  for (const Step& s : steps) {
    s.act();
    poll();
    EXPECT_EQ(state.PadInUse(), s.pad) << s.what;
  }
}

TEST_F(GamepadTest, ButtonNamesFollowTheMakerOfThePad) {
  struct Case {
    uint16_t vendor, product;
    platform::PadMaker maker;
    const char* faces;  // bottom, right, left, top
    const char* help;   // a help text as the pad's owner reads it
  };
  const Case cases[] = {
      {0x045e, 0x02ea, platform::PadMaker::Microsoft, "A B X Y", "A: OK · B: back"},
      {0x054c, 0x09cc, platform::PadMaker::Sony, "Cross Circle Square Triangle",
       "Cross: OK · Circle: back"},
      {0x057e, 0x2009, platform::PadMaker::Nintendo, "A B X Y", "A: OK · B: back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faces);
    SDL_Joystick* js = attach(c.vendor, c.product);
    ASSERT_NE(js, nullptr);
    ASSERT_EQ(raw.Gamepads().size(), 2u);
    // The pad attached last is at the end of the list, after the fixture's own.
    const platform::Gamepad& p = raw.Gamepads().back();
    EXPECT_EQ(p.maker, c.maker) << p.name;
    const PadKind kind = KindOf(p.maker);
    std::string faces;
    for (auto b : {platform::GamepadButton::A, platform::GamepadButton::B,
                   platform::GamepadButton::X, platform::GamepadButton::Y})
      faces += (faces.empty() ? "" : " ") + std::string(FaceName(b, kind));
    EXPECT_EQ(faces, c.faces);
    EXPECT_EQ(PadText("A: OK · B: back", kind), c.help);
    const SDL_JoystickID id = SDL_JoystickInstanceID(js);
    SDL_JoystickClose(js);
    // Closed here already, so TearDown must not close it a second time.
    std::erase(attached, js);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    // Brings the removal to raw, so that the next case again finds two pads.
    pump();
  }
}

}  // namespace
}  // namespace input
