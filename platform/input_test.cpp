/*
 * Drives InputState through SDL's own event queue, without a window or real devices. Tests push
 * made-up events or change a virtual joystick, pump the queue into HandleEvent, and call
 * BeginUpdate before checking what an update would see.
 */
#include "platform/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before SDL_Init, which picks the video driver; the dummy one needs no display.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }

  // Feeds every queued SDL event to the input state, as the game loop does.
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.HandleEvent(e);
  }
  void key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    // The event is zeroed, so its repeat flag is 0 and a key-down counts as a fresh press.
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  }

  InputState in;
};

TEST_F(InputTest, PressesAreSeenByExactlyOneUpdateAndHeldUntilReleased) {
  key(SDL_SCANCODE_A, true);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "ä", sizeof(t.text.text));
  SDL_PushEvent(&t);
  pump();
  in.BeginUpdate();
  EXPECT_TRUE(in.KeyPressed(Key::A));
  EXPECT_TRUE(in.KeyHeld(Key::A));
  EXPECT_EQ(in.TypedText(), "ä");
  // With no new events, the press and the text are gone but the key stays held, since no key-up
  // has arrived.
  in.BeginUpdate();
  EXPECT_FALSE(in.KeyPressed(Key::A));
  EXPECT_TRUE(in.KeyHeld(Key::A));
  EXPECT_EQ(in.TypedText(), "");
  // Pressed and released before the next update: still seen once.
  key(SDL_SCANCODE_A, false);
  key(SDL_SCANCODE_RETURN, true);
  key(SDL_SCANCODE_RETURN, false);
  pump();
  in.BeginUpdate();
  EXPECT_FALSE(in.KeyHeld(Key::A));
  EXPECT_TRUE(in.KeyPressed(Key::Enter));
  in.BeginUpdate();
  EXPECT_FALSE(in.KeyPressed(Key::Enter));
  EXPECT_FALSE(in.KeyHeld(Key::Enter));
}

TEST_F(InputTest, MouseButtonsPositionAndWheel) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 40;
  e.button.y = 50;
  SDL_PushEvent(&e);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.preciseY = 1.5f;
  SDL_PushEvent(&w);
  pump();
  in.BeginUpdate();
  EXPECT_TRUE(in.MousePressed(MouseButton::Right));
  EXPECT_TRUE(in.MouseHeld(MouseButton::Right));
  EXPECT_FALSE(in.MousePressed(MouseButton::Left));
  EXPECT_EQ(in.MouseX(), 40);
  EXPECT_EQ(in.MouseY(), 50);
  EXPECT_FLOAT_EQ(in.WheelY(), 1.5f);
  // The same event is sent again with only its type changed, so button and position match the
  // press.
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  pump();
  in.BeginUpdate();
  EXPECT_TRUE(in.MouseReleased(MouseButton::Right));
  EXPECT_FALSE(in.MouseHeld(MouseButton::Right));
  // No wheel event came since the last update, so the earlier 1.5 must not linger.
  EXPECT_FLOAT_EQ(in.WheelY(), 0);
}

TEST_F(InputTest, VirtualGamepadInTheStandardLayout) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The joystick is opened here as well, because setting virtual buttons and axes needs a joystick
  // handle.
  SDL_Joystick* js = SDL_JoystickOpen(index);
  ASSERT_NE(js, nullptr);
  pump();
  in.OpenAttachedGamepads();
  // The pad may be offered twice, by its added event in pump and by OpenAttachedGamepads, yet must
  // be listed once.
  ASSERT_EQ(in.Gamepads().size(), 1u);

  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  // Values set on a virtual joystick take effect at the next SDL update, which also queues the
  // button events that pump delivers.
  SDL_JoystickUpdate();
  SDL_GameControllerUpdate();
  pump();
  in.BeginUpdate();
  const Gamepad& p = in.Gamepads()[0];
  EXPECT_TRUE(p.held[int(GamepadButton::A)]);
  EXPECT_TRUE(p.pressed[int(GamepadButton::A)]);
  EXPECT_TRUE(p.held[int(GamepadButton::DPadLeft)]);
  EXPECT_FALSE(p.held[int(GamepadButton::B)]);
  // -32768 / 32767 lies just below -1, so this also checks the clamp.
  EXPECT_FLOAT_EQ(p.axes[int(GamepadAxis::LeftX)], -1.0f);
  EXPECT_FLOAT_EQ(p.axes[int(GamepadAxis::TriggerRight)], 1.0f);
  EXPECT_FLOAT_EQ(p.axes[int(GamepadAxis::TriggerLeft)], 0.0f);
  // The press is used up, while held is polled afresh from the controller, whose button is still
  // down.
  in.BeginUpdate();
  EXPECT_FALSE(in.Gamepads()[0].pressed[int(GamepadButton::A)]);
  EXPECT_TRUE(in.Gamepads()[0].held[int(GamepadButton::A)]);

  SDL_JoystickClose(js);
  // Detaching queues a removed event, and pump passes it on to removePad.
  SDL_JoystickDetachVirtual(index);
  pump();
  EXPECT_TRUE(in.Gamepads().empty());
}

}  // namespace
}  // namespace platform
