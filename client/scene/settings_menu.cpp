// The settings list over the running game: every setting but the grid is
// written to the settings file the moment it changes.

#include "client/scene/settings_menu.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "client/i18n/i18n.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/ui_scale.h"

namespace scene {
namespace {

// Back to the menu, on the row that opened the settings.
void backToMenu(InGameScreen& game, const MenuList& list) {
  InGameMenu menu;
  const auto row =
      std::find(kMenuOptions.begin(), kMenuOptions.end(), std::string_view("menu.settings"));
  menu.list.sel = int(row - kMenuOptions.begin());
  menu.list.mouseX = list.mouseX;
  menu.list.mouseY = list.mouseY;
  game.Open(menu);
}

void toggleSetting(Context& ctx, std::string_view key) {
  settings::LocalConfig& prefs = ctx.prefs;
  if (key == "set.music") {
    ctx.toggleMusic();
  } else if (key == "set.weather") {
    prefs.WeatherOff = !prefs.WeatherOff;
    ctx.renderer.Fx.Weather = !prefs.WeatherOff;
    ctx.SavePrefs();
  } else if (key == "set.detail") {
    prefs.ReducedFx = !prefs.ReducedFx;
    ctx.renderer.Fx.ReducedDetail = prefs.ReducedFx;
    ctx.SavePrefs();
  } else if (key == "set.grid") {
    // The grid is a look for the moment, not a preference: it is not saved.
    ctx.showGrid = !ctx.showGrid;
  } else if (key == "set.fullscreen") {
    ctx.toggleFullscreen();
  } else if (key == "set.edgescroll") {
    prefs.EdgeScroll = !prefs.EdgeScroll;
    ctx.SavePrefs();
  } else if (key == "set.buildhelp") {
    ctx.toggleBuildHelp();
  } else if (key == "set.uiScale") {
    prefs.UiScale = NextUiScale(prefs.UiScale);
    ctx.SetWindow(ctx.physW, ctx.physH);
    ctx.SavePrefs();
  } else if (key == "set.frameRate") {
    // The next offered rate, round to the first; the scene hands it to the
    // loop before this update ends.
    const auto* rates = std::begin(settings::kFrameRates);
    const auto* at = std::find(rates, std::end(settings::kFrameRates), prefs.FrameRate);
    prefs.FrameRate =
        at == std::end(settings::kFrameRates) || at + 1 == std::end(settings::kFrameRates)
            ? rates[0]
            : at[1];
    ctx.SavePrefs();
  }
}

}  // namespace

bool SettingsMenu::Update(Context& ctx, InGameScreen& game, const input::Actions& a) {
  const MenuList::Choice c = list.Update(ctx, a, int(kSettingsOptions.size()));
  if (c.cancel) {
    backToMenu(game, list);
    return false;
  }
  if (c.activate < 0) return true;
  ctx.playSound("click");
  const std::string_view key = kSettingsOptions[size_t(c.activate)];
  if (key == "set.back") {
    backToMenu(game, list);
    return false;
  }
  toggleSetting(ctx, key);
  return true;
}

void SettingsMenu::Draw(Context& ctx, const InGameScreen&, platform::Image& ui) const {
  list.Draw(ctx, ui, "set.title", kSettingsOptions, true);
}

std::string settingValue(const Context& ctx, std::string_view key) {
  const settings::LocalConfig& prefs = ctx.prefs;
  if (key == "set.music") return i18n::T(ctx.musicOn() ? "on" : "off");
  if (key == "set.weather") return i18n::T(prefs.WeatherOff ? "off" : "on");
  if (key == "set.detail")
    return i18n::T(prefs.ReducedFx ? "set.detail.reduced" : "set.detail.full");
  if (key == "set.grid") return i18n::T(ctx.showGrid ? "on" : "off");
  if (key == "set.fullscreen") return i18n::T(prefs.Fullscreen ? "on" : "off");
  if (key == "set.edgescroll") return i18n::T(prefs.EdgeScroll ? "on" : "off");
  if (key == "set.buildhelp") return i18n::T(prefs.BuildHelpOff ? "off" : "on");
  if (key == "set.frameRate") {
    // KOLTA_MAX_FPS wins; the row says so rather than show a rate not drawn.
    if (ctx.launch.MaxFPSFromEnv) return i18n::T("set.frameRate.fixed", ctx.FrameRate());
    return i18n::T("set.frameRate.value", prefs.FrameRate);
  }
  if (key == "set.uiScale") {
    // What is in effect, and what was chosen when the window caps it.
    const int now = int(std::lround(ctx.uiScale * 100));
    const std::string shown = std::to_string(now) + " %";
    if (prefs.UiScale == 0) return i18n::T("set.uiScale.auto", shown);
    if (prefs.UiScale == now) return shown;
    return std::to_string(prefs.UiScale) + " % (" + shown + ")";
  }
  return "";
}

}  // namespace scene
