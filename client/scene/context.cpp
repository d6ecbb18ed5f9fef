#include "client/scene/context.h"

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "client/scene/screens.h"
#include "client/scene/ui_scale.h"
#include "platform/utf8.h"

namespace scene {

Context::Context(settings::LocalConfig p, Launch l, const platform::AssetStore* a)
    : prefs(std::move(p)),
      launch(std::move(l)),
      assets(a),
      fonts(a),
      nameBuf(platform::DecodeUTF8(prefs.Name)) {
  renderer.Fx = {!prefs.WeatherOff, prefs.ReducedFx};
}

Context::~Context() {
  // The dial task stops at its next step; the connection closes politely.
  dialTask.request_stop();
  if (net) net->Close();
}

void Context::SetWindow(int w, int h) {
  physW = w;
  physH = h;
  uiScale = UiScaleFor(prefs.UiScale, displayDPI, w, h);
  screenW = int(w / uiScale);
  screenH = int(h / uiScale);
  fonts.SetScale(uiScale);
  cam.SetScreen(w, h);
}

std::string Context::hint(const char* keyboardKey, const char* padKey) const {
  if (!padHints) return i18n::T(keyboardKey);
  return input::PadText(i18n::T(padKey), padKind);
}

void Context::toggleFullscreen() {
  prefs.Fullscreen = !prefs.Fullscreen;
  if (runtime) runtime->SetFullscreen(prefs.Fullscreen);
  SavePrefs();
}

void Context::toggleBuildHelp() {
  prefs.BuildHelpOff = !prefs.BuildHelpOff;
  SavePrefs();
}

void Context::toggleMusic() {
  if (!sounds.toggleMusic) return;
  prefs.MusicOff = !sounds.toggleMusic();
  SavePrefs();
}

bool Context::musicOn() const {
  return sounds.musicEnabled && sounds.musicEnabled();
}

bool Context::setColor(int index) {
  const int n = render::NumPlayerColors;
  const int c = ((index % n) + n) % n;
  if (c == prefs.Color) return false;
  prefs.Color = c;
  SavePrefs();
  playSound("click");
  return true;
}

void Context::startDial(std::chrono::milliseconds timeout) {
  dialCh = std::make_shared<DialResult>();
  // The dial blocks, so it runs on a task of its own; its one result crosses
  // over through dialCh. Stopping the task (the scene ending, or the player
  // giving up a reconnect) abandons it. Moving a new task in waits for the
  // previous one, which has already handed over its result or been stopped.
  dialTask = std::jthread([ch = dialCh, url = launch.ServerURL, timeout](std::stop_token stop) {
    net::DialOptions opts;
    opts.Cancel = stop;
    opts.Timeout = timeout;
    auto result = net::Client::Dial(url, opts);
    std::lock_guard<std::mutex> lock(ch->mu);
    ch->value = std::move(result);
  });
}

std::optional<common::Result<std::unique_ptr<net::Client>>> Context::takeDial() {
  if (!dialCh) return std::nullopt;
  std::optional<common::Result<std::unique_ptr<net::Client>>> result;
  {
    std::lock_guard<std::mutex> lock(dialCh->mu);
    if (!dialCh->value) return std::nullopt;
    result = std::move(dialCh->value);
    dialCh->value.reset();
  }
  dialCh.reset();
  return result;
}

void Context::sendHello() {
  send("Hello", protocol::NewHello(prefs.Name, prefs.ClientID, prefs.Color));
}

void Context::Go(Screen screen) {
  next = std::make_unique<Screen>(std::move(screen));
}

void Context::startConnect() {
  Go({ConnectingScreen{}});
  replaced = false;
  startDial(net::DialOptions{}.Timeout);
}

void Context::fail(const std::string& message) {
  errMsg = message;
  Go({ErrorScreen{}});
  if (net) {
    net->Close();
    net.reset();
  }
}

void Context::centerOnHQ() {
  for (const auto& [id, b] : world.Buildings) {
    if (b.OwnerID != world.YouID || b.Type.Name != "Headquarters") continue;
    const hexmap::Point p = cam.Layout().ToPixel(b.Hex);
    cam.OffsetX += cam.ScreenW * 0.5 - p.X;
    cam.OffsetY += cam.ScreenH * 0.5 - p.Y;
    return;
  }
}

}  // namespace scene
