#pragma once
// The game loop: a window, Update at a fixed rate, Draw once per displayed
// frame and Layout whenever the window's size is asked for.

#include <chrono>
#include <functional>
#include <string>

#include "common/result.h"
#include "platform/image.h"
#include "platform/input.h"

namespace platform {

enum class UpdateResult { Continue, Terminate };

struct ScreenSize {
  int w = 0, h = 0;
};

// What the loop offers the game during an update.
class Runtime {
 public:
  virtual ~Runtime() = default;
  virtual const InputState& Input() const = 0;
  // Measured over the last second of the loop's clock.
  virtual double ActualFPS() const = 0;
  virtual double ActualTPS() const = 0;
  virtual void SetVsync(bool on) = 0;
  // Changes the rate of Update from the next one on. Runtimes without a
  // schedule of their own ignore it.
  virtual void SetTicksPerSecond(int) {}
  virtual void SetWindowTitle(const std::string& title) = 0;
  // Fills the screen with the window (keeping the desktop's mode) or gives
  // the window back. Runtimes without a window ignore it.
  virtual void SetFullscreen(bool) {}
  // Dots per inch of the display the window is on; 0 when it is not known
  // (or there is no window).
  virtual double DisplayDPI() const { return 0; }
};

class Game {
 public:
  virtual ~Game() = default;
  virtual UpdateResult Update(Runtime& rt) = 0;
  virtual void Draw(Image& screen) = 0;
  // Layout receives the window's size and returns the logical screen size;
  // returning the same numbers means no scaling.
  virtual ScreenSize Layout(int outsideW, int outsideH) = 0;
};

struct RunOptions {
  std::string title = "Kolta2D";
  int width = 1280, height = 800;
  bool resizable = true;
  int ticksPerSecond = 30;
  bool vsync = true;
  // For tests: stop after this many seconds even if the game does not end (0: never).
  double maxSeconds = 0;
  // Hidden windows still draw; end-to-end tests run under Xvfb with it off.
  bool hidden = false;
  // For end-to-end tests without a physical gamepad: a virtual one is attached
  // and plays these comma-separated steps, one every nine updates, each held
  // for three ("a", "b", "x", "y", "up", "down", "left", "right", "start",
  // "lb", "rb", "stick-left", "stick-right", "stick-up", "stick-down",
  // "wait"), then the steps appended to the feed file (whole lines, steps
  // separated by commas or line breaks). Both empty: none.
  std::string virtualGamepadScript;
  std::string virtualGamepadFeed;
  // Writes the measured frame and update rates to the log every this many
  // seconds (0: never); for measuring a running game from outside.
  double logRatesEvery = 0;
  // The clock that schedules updates, measures the rates and times
  // maxSeconds, logRatesEvery and the gamepad script, and the pause the loop
  // takes when it runs ahead without vertical sync. Tests pass their own so
  // that time passes only when they say; left empty, the loop reads the
  // steady clock and really sleeps.
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::steady_clock::duration)> sleep;
};

// RunGame opens the window and runs the loop until Update returns Terminate or
// the window is closed. It fails only when the window or GL cannot be set up.
common::Result<void> RunGame(Game& game, const RunOptions& opts);

}  // namespace platform
