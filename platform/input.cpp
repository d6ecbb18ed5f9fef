/*
 * Collects SDL events as they arrive and turns them into the steady picture that one update reads.
 * HandleEvent stores presses, releases, text and wheel movement in pending fields, while down_,
 * mouseDown_ and the pointer position follow the events directly. BeginUpdate then moves the
 * pending fields into the visible ones and empties them. Gamepads live in three vectors that share
 * an index, pads_, pendingPad_ and controllers_, so an entry must be added to or erased from all
 * three together.
 */
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>

namespace platform {
namespace {

// Indexed by GamepadButton, so the entries must keep that enum's order. HandleEvent searches the
// table to get from an SDL button to an index; refreshPad reads it the other way.
constexpr SDL_GameControllerButton kButtonMap[int(GamepadButton::Count)] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

// In the order of GamepadAxis. The triggers stay last because refreshPad treats every axis from
// TriggerLeft on as a trigger.
constexpr SDL_GameControllerAxis kAxisMap[int(GamepadAxis::Count)] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

// Gives the index into the three-element mouse arrays, or -1 for further buttons, which
// HandleEvent drops.
int mouseIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return int(MouseButton::Left);
    case SDL_BUTTON_MIDDLE:
      return int(MouseButton::Middle);
    case SDL_BUTTON_RIGHT:
      return int(MouseButton::Right);
    default:
      return -1;
  }
}

}  // namespace

InputState::~InputState() {
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

// A device index shifts as devices come and go, so the instance id decides whether a pad is
// already known. A pad met both by OpenAttachedGamepads and by its added event is thus opened
// once.
void InputState::addPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const Gamepad& p : pads_)
    if (p.id == id) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  Gamepad p;
  p.id = id;
  const char* name = SDL_GameControllerName(c);
  // A std::string must not be built from a null pointer, so a nameless controller gets an empty
  // name.
  p.name = name ? name : "";
  switch (SDL_GameControllerGetType(c)) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE:
      p.maker = PadMaker::Microsoft;
      break;
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
      p.maker = PadMaker::Sony;
      break;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
      p.maker = PadMaker::Nintendo;
      break;
    default:
      p.maker = PadMaker::Other;
  }
  pads_.push_back(p);
  pendingPad_.push_back({});
  controllers_.push_back(c);
}

// Later pads move down one place, so a pad's index may change while its id does not. An unknown id
// changes nothing.
void InputState::removePad(int instanceId) {
  for (size_t i = 0; i < pads_.size(); ++i) {
    if (pads_[i].id != instanceId) continue;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(controllers_[i]));
    pads_.erase(pads_.begin() + long(i));
    pendingPad_.erase(pendingPad_.begin() + long(i));
    controllers_.erase(controllers_.begin() + long(i));
    return;
  }
}

void InputState::OpenAttachedGamepads() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) addPad(i);
}

void InputState::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      // Auto-repeat is not a new press. The mask keeps the index within 0 to 511, which works
      // because kKeyCount is a power of two.
      if (!e.key.repeat) pendingKeys_[e.key.keysym.scancode & (kKeyCount - 1)] = true;
      down_[e.key.keysym.scancode & (kKeyCount - 1)] = true;
      break;
    case SDL_KEYUP:
      // The pending press is left alone, so a quick tap still reaches the next update.
      down_[e.key.keysym.scancode & (kKeyCount - 1)] = false;
      break;
    case SDL_TEXTINPUT:
      pendingTyped_ += e.text.text;
      break;
    case SDL_MOUSEMOTION:
      // Scaled, then cut towards zero: x = 101 at a scale of 0.5 gives 50.
      mouseX_ = int(e.motion.x * scaleX_);
      mouseY_ = int(e.motion.y * scaleY_);
      mouseInside_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_ENTER) mouseInside_ = true;
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = mouseIndex(e.button.button);
      if (b < 0) break;
      mouseX_ = int(e.button.x * scaleX_);
      mouseY_ = int(e.button.y * scaleY_);
      mouseInside_ = true;
      (e.type == SDL_MOUSEBUTTONDOWN ? pendingPressed_ : pendingReleased_)[size_t(b)] = true;
      mouseDown_[size_t(b)] = e.type == SDL_MOUSEBUTTONDOWN;
      break;
    }
    case SDL_MOUSEWHEEL:
      pendingWheelX_ += e.wheel.preciseX;
      pendingWheelY_ += e.wheel.preciseY;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index; in the removed event below it is an instance id.
      addPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      removePad(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      for (size_t i = 0; i < pads_.size(); ++i) {
        if (pads_[i].id != e.cbutton.which) continue;
        for (int b = 0; b < int(GamepadButton::Count); ++b)
          if (kButtonMap[b] == e.cbutton.button) pendingPad_[i][size_t(b)] = true;
      }
      break;
    default:
      break;
  }
}

// Finds the pad's index by address, so p must be an element of pads_ and not a copy.
void InputState::refreshPad(Gamepad& p) {
  for (size_t i = 0; i < pads_.size(); ++i) {
    if (&pads_[i] != &p) continue;
    auto* c = static_cast<SDL_GameController*>(controllers_[i]);
    for (int b = 0; b < int(GamepadButton::Count); ++b) {
      p.held[size_t(b)] = SDL_GameControllerGetButton(c, kButtonMap[b]) != 0;
      p.pressed[size_t(b)] = pendingPad_[i][size_t(b)];
    }
    pendingPad_[i] = {};
    for (int a = 0; a < int(GamepadAxis::Count); ++a) {
      const float v = SDL_GameControllerGetAxis(c, kAxisMap[a]);
      // SDL axes run from -32768 to 32767, so a stick pushed fully left gives slightly less than
      // -1 and is clamped.
      p.axes[size_t(a)] = a >= int(GamepadAxis::TriggerLeft)
                              ? std::clamp(v / 32767.0f, 0.0f, 1.0f)
                              : std::clamp(v / 32767.0f, -1.0f, 1.0f);
    }
  }
}

void InputState::BeginUpdate() {
  for (size_t i = 0; i < size_t(kKeyCount); ++i) {
    keysPressed_[i] = pendingKeys_[i];
    // A key pressed and released between two updates still counts as held for
    // the update that sees its press.
    keys_[i] = down_[i] || pendingKeys_[i];
  }
  pendingKeys_ = {};
  typed_ = std::move(pendingTyped_);
  // A moved-from string has unspecified contents, so it is cleared before more text is appended.
  pendingTyped_.clear();
  mousePressed_ = pendingPressed_;
  mouseReleased_ = pendingReleased_;
  // As with keys, a click that began and ended between two updates counts as held for one.
  for (size_t b = 0; b < 3; ++b) mouseHeld_[b] = mouseDown_[b] || mousePressed_[b];
  pendingPressed_ = {};
  pendingReleased_ = {};
  wheelX_ = pendingWheelX_;
  wheelY_ = pendingWheelY_;
  pendingWheelX_ = pendingWheelY_ = 0;
  for (Gamepad& p : pads_) refreshPad(p);
}

}  // namespace platform
