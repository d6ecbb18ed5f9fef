#pragma once
// A virtual gamepad for scene tests: SDL attaches it as a game controller, so
// its buttons reach the scene's input the way a real pad's do, without a
// window or a device. Game thread only.

#include <SDL.h>

#include <cstdint>

#include "platform/input.h"

namespace scene::testing {

class VirtualPad {
 public:
  explicit VirtualPad(platform::InputState& in) : in_(in) {}
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  ~VirtualPad() {
    if (!js_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(js_);
    SDL_JoystickClose(js_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    Pump();
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  }

  // Attaches a pad of the maker given by its USB ids (an Xbox pad unless
  // told) and opens it for the input; false when SDL cannot.
  bool Attach(uint16_t vendor = 0x045e, uint16_t product = 0x02ea) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) return false;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor;
    desc.product_id = product;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return false;
    js_ = SDL_JoystickOpen(index);
    if (!js_) return false;
    Pump();
    in_.OpenAttachedGamepads();
    return true;
  }
  // Hands SDL's pending events to the input.
  void Pump() {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) in_.HandleEvent(e);
  }
  // Holds a button down or lets it go; the input has it at its next update.
  void Set(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(js_, b, down ? 1 : 0);
    Pump();
  }

 private:
  platform::InputState& in_;
  SDL_Joystick* js_ = nullptr;
};

}  // namespace scene::testing
