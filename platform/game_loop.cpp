#include "platform/game_loop.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/log.h"
#include "platform/fixed_step.h"
#include "platform/gl_device.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using ClockFn = std::function<Clock::time_point()>;

// Rate measures events per second over a sliding one-second window.
class Rate {
 public:
  void Tick(Clock::time_point now) {
    times_.push_back(now);
    while (!times_.empty() && now - times_.front() > std::chrono::seconds(1)) times_.pop_front();
  }
  double PerSecond() const { return double(times_.size()); }

 private:
  std::deque<Clock::time_point> times_;
};

class Loop final : public Runtime {
 public:
  const InputState& Input() const override { return input; }
  double ActualFPS() const override { return fps.PerSecond(); }
  double ActualTPS() const override { return tps.PerSecond(); }
  void SetVsync(bool on) override { SDL_GL_SetSwapInterval(on ? 1 : 0); }
  // Taken up by the schedule once the update that asks for it is over.
  void SetTicksPerSecond(int tps) override { wantTicksPerSecond = tps; }
  void SetWindowTitle(const std::string& t) override { SDL_SetWindowTitle(window, t.c_str()); }
  void SetFullscreen(bool on) override {
    // The desktop's own mode: no mode switch, so toggling is quick and the
    // logical screen simply follows the new window size.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      common::LogLine(std::string("platform: fullscreen: ") + SDL_GetError());
  }

  double DisplayDPI() const override {
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    float diagonal = 0;
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
    return diagonal;
  }

  SDL_Window* window = nullptr;
  InputState input;
  Rate fps, tps;
  int wantTicksPerSecond = 0;  // 0: the rate stays
};

struct SdlSession {
  bool ok = false;
  SDL_GLContext gl = nullptr;
  SDL_Window* window = nullptr;
  ~SdlSession() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
  }
};

// A virtual gamepad that plays a script: one step every nine updates, each
// pressing one button or leaning the left stick for three updates. Counting
// updates rather than time makes a step do the same however slowly frames
// come (a leaned stick moves the cursor by the same distance), and the steps
// go on from the script into whatever is appended to the feed file, so that a
// test can send the next steps once the screen shows what it waits for.
class ScriptedGamepad {
 public:
  ScriptedGamepad(const std::string& script, const std::string& feedPath) {
    // SDL drops joystick events while the window lacks the focus, which
    // another window on a shared test display can take at any moment.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    append(script);
    if (!feedPath.empty()) feed_.open(feedPath);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  ~ScriptedGamepad() {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  // Called before every update; the joystick's events reach the input state
  // with the next poll.
  void Tick() {
    if (!joystick_) return;
    ++updates_;
    if (held_ >= 0 && updates_ >= releaseAt_) {
      SDL_JoystickSetVirtualButton(joystick_, held_, 0);
      held_ = -1;
    }
    if (heldAxis_ >= 0 && updates_ >= releaseAt_) {
      SDL_JoystickSetVirtualAxis(joystick_, heldAxis_, 0);
      heldAxis_ = -1;
    }
    readFeed();
    if (step_ >= steps_.size() || updates_ < next_) return;
    const std::string s = steps_[step_++];
    next_ = updates_ + kStepUpdates;
    releaseAt_ = updates_ + kHoldUpdates;
    // The stick steps lean the left stick all the way to one side.
    const int axis = s == "stick-left" || s == "stick-right" ? SDL_CONTROLLER_AXIS_LEFTX
                     : s == "stick-up" || s == "stick-down"  ? SDL_CONTROLLER_AXIS_LEFTY
                                                             : -1;
    if (axis >= 0) {
      const bool negative = s == "stick-left" || s == "stick-up";
      SDL_JoystickSetVirtualAxis(joystick_, axis, negative ? -32767 : 32767);
      heldAxis_ = axis;
      return;
    }
    const int b = s == "a"       ? SDL_CONTROLLER_BUTTON_A
                  : s == "b"     ? SDL_CONTROLLER_BUTTON_B
                  : s == "x"     ? SDL_CONTROLLER_BUTTON_X
                  : s == "y"     ? SDL_CONTROLLER_BUTTON_Y
                  : s == "up"    ? SDL_CONTROLLER_BUTTON_DPAD_UP
                  : s == "down"  ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                  : s == "left"  ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                  : s == "right" ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                  : s == "start" ? SDL_CONTROLLER_BUTTON_START
                  : s == "lb"    ? SDL_CONTROLLER_BUTTON_LEFTSHOULDER
                  : s == "rb"    ? SDL_CONTROLLER_BUTTON_RIGHTSHOULDER
                                 : -1;
    if (b < 0) return;
    SDL_JoystickSetVirtualButton(joystick_, b, 1);
    held_ = b;
  }

 private:
  static constexpr int64_t kStepUpdates = 9, kHoldUpdates = 3;
  // The first step waits for the window and the scene to settle.
  static constexpr int64_t kFirstStep = 45;

  // Steps are separated by commas or line breaks; empty ones are skipped.
  void append(const std::string& text) {
    std::string step;
    for (char c : text + ",") {
      if (c == ',' || c == '\n' || c == '\r') {
        if (!step.empty()) steps_.push_back(step);
        step.clear();
      } else {
        step += c;
      }
    }
  }

  // Takes the whole lines written to the feed since the last look; a line
  // still being written waits for its end.
  void readFeed() {
    if (!feed_.is_open()) return;
    std::string line;
    while (std::getline(feed_, line)) {
      if (feed_.eof()) {
        partial_ += line;
        break;
      }
      append(partial_ + line);
      partial_.clear();
    }
    feed_.clear();
  }

  std::vector<std::string> steps_;
  std::ifstream feed_;
  std::string partial_;
  size_t step_ = 0;
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
  int held_ = -1;
  int heldAxis_ = -1;
  int64_t updates_ = 0, next_ = kFirstStep, releaseAt_ = 0;
};

}  // namespace

common::Result<void> RunGame(Game& game, const RunOptions& opts) {
  ClockFn now = opts.now;
  if (!now) now = [] { return Clock::now(); };
  std::function<void(Clock::duration)> sleep = opts.sleep;
  if (!sleep)
    sleep = [](Clock::duration d) {
      SDL_Delay(Uint32(std::chrono::ceil<std::chrono::milliseconds>(d).count()));
    };
  SdlSession sdl;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    return common::Fail(std::string("cannot start SDL: ") + SDL_GetError());
  sdl.ok = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opts.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (opts.hidden) flags |= SDL_WINDOW_HIDDEN;
  sdl.window = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                opts.width, opts.height, flags);
  if (!sdl.window) return common::Fail(std::string("cannot open window: ") + SDL_GetError());
  sdl.gl = SDL_GL_CreateContext(sdl.window);
  if (!sdl.gl)
    return common::Fail(std::string("cannot create OpenGL 3.3 context: ") + SDL_GetError());
  SDL_GL_SetSwapInterval(opts.vsync ? 1 : 0);

  auto device = detail::Device::Create();
  if (!device) return common::Fail("cannot set up drawing: " + device.error().message);
  detail::SetDevice(device->get());
  struct Unset {
    ~Unset() { detail::SetDevice(nullptr); }
  } unset;
  // Images made by the game are released before the device goes (the game
  // outlives this function, so it must not keep images across runs).

  Loop loop;
  loop.window = sdl.window;
  SDL_StartTextInput();
  std::unique_ptr<ScriptedGamepad> pad;
  if (!opts.virtualGamepadScript.empty() || !opts.virtualGamepadFeed.empty())
    pad = std::make_unique<ScriptedGamepad>(opts.virtualGamepadScript, opts.virtualGamepadFeed);
  loop.input.OpenAttachedGamepads();

  auto screenTex = std::make_shared<detail::Texture>();
  screenTex->screen = true;
  (*device)->SetScreen(screenTex);
  Image logical;  // used only when Layout asks for a size other than the window's

  const auto start = now();
  FixedStep schedule(opts.ticksPerSecond, start);
  auto nextRateLog = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(opts.logRatesEvery));
  int lastW = -1, lastH = -1;
  ScreenSize size{};
  bool running = true;
  auto pollEvents = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      loop.input.HandleEvent(e);
    }
  };
  while (running) {
    pollEvents();
    if (!running) break;

    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
    if (dw != lastW || dh != lastH) {
      size = game.Layout(dw, dh);
      size.w = std::max(size.w, 1);
      size.h = std::max(size.h, 1);
      lastW = dw;
      lastH = dh;
      int ww = 0, wh = 0;
      SDL_GetWindowSize(sdl.window, &ww, &wh);
      loop.input.SetMouseScale(float(size.w) / float(std::max(ww, 1)),
                               float(size.h) / float(std::max(wh, 1)));
      if (size.w != dw || size.h != dh)
        logical = Image::New(size.w, size.h);
      else
        logical = Image();
    }

    const int due = schedule.Due(now());
    for (int i = 0; i < due && running; ++i) {
      // The scripted gamepad moves on with every update, and what it does
      // reaches this very update.
      if (pad) {
        pad->Tick();
        pollEvents();
      }
      loop.input.BeginUpdate();
      if (game.Update(loop) == UpdateResult::Terminate) running = false;
      loop.tps.Tick(now());
      if (loop.wantTicksPerSecond > 0) {
        schedule.SetRate(loop.wantTicksPerSecond);
        loop.wantTicksPerSecond = 0;
      }
    }
    if (!running) break;

    screenTex->w = std::max(dw, 1);
    screenTex->h = std::max(dh, 1);
    Image screen(std::make_shared<detail::Region>(detail::Region{screenTex, 0, 0, dw, dh}));
    screen.Clear();
    if (logical.Valid()) {
      logical.Clear();
      game.Draw(logical);
      DrawImageOptions o;
      o.geom.Scale(double(dw) / size.w, double(dh) / size.h);
      o.filter = Filter::Linear;
      screen.DrawImage(logical, o);
    } else {
      game.Draw(screen);
    }
    (*device)->Flush();
    SDL_GL_SwapWindow(sdl.window);
    loop.fps.Tick(now());
    if (opts.logRatesEvery > 0 && now() >= nextRateLog) {
      nextRateLog += std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(opts.logRatesEvery));
      char line[96];
      std::snprintf(line, sizeof line, "platform: %.1f frames per second, %.1f updates per second",
                    loop.fps.PerSecond(), loop.tps.PerSecond());
      common::LogLine(line);
    }

    if (opts.maxSeconds > 0 &&
        std::chrono::duration<double>(now() - start).count() >= opts.maxSeconds)
      running = false;
    // Without vertical sync nothing paces the loop; never spin faster than
    // updates need when drawing is instant.
    if (SDL_GL_GetSwapInterval() == 0) {
      const auto wait = schedule.Next() - now();
      if (wait > std::chrono::milliseconds(0) && wait > schedule.Tick() / 2)
        sleep(std::chrono::milliseconds(1));
    }
  }
  logical = Image();
  return {};
}

}  // namespace platform
