#pragma once
// The game loop's side of an update for scene tests: raw input fed by
// synthetic window-system events instead of a real window.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/game_loop.h"
#include "platform/input.h"

namespace scene::testing {

struct TestRuntime : platform::Runtime {
  platform::InputState in;
  const platform::InputState& Input() const override { return in; }
  double ActualFPS() const override { return 30; }
  double ActualTPS() const override { return 30; }
  void SetVsync(bool) override {}
  void SetWindowTitle(const std::string&) override {}
  void SetFullscreen(bool on) override { fullscreen.push_back(on); }
  void SetTicksPerSecond(int tps) override { ticksPerSecond.push_back(tps); }
  // Every fullscreen switch and every update rate the scene asked for, in
  // order.
  std::vector<bool> fullscreen;
  std::vector<int> ticksPerSecond;

  // A key pressed and released before the next update.
  void key(SDL_Scancode sc) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    in.HandleEvent(e);
    e.type = SDL_KEYUP;
    in.HandleEvent(e);
  }
  // The pointer at (x, y), then a press or release of a button (SDL_BUTTON_…)
  // there; both reach the scene at its next update.
  void mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    in.HandleEvent(e);
  }
  void mouseButton(uint8_t button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    in.HandleEvent(e);
  }
  void type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    in.HandleEvent(e);
  }
};

}  // namespace scene::testing
