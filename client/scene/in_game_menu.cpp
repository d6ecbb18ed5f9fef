// The in-game menu and its settings list, drawn over the running game: the
// world keeps running behind them, and every setting but the grid is written
// to the settings file the moment it changes.

#include "client/scene/in_game_menu.h"

#include <cmath>

#include "client/i18n/i18n.h"
#include "client/render/atmosphere.h"
#include "client/render/primitives.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"
#include "client/scene/ui_scale.h"
#include "platform/vector.h"

namespace scene {

int menuRowAtN(int screenW, int screenH, int mx, int my, int n) {
  const int x0 = menuLeft(screenW);
  if (mx < x0 || mx > screenW / 2 + kMenuRowW / 2) return -1;
  const int y0 = menuTop(screenH, n);
  if (my < y0) return -1;
  const int idx = (my - y0) / kMenuRowPitch;
  return idx < n ? idx : -1;
}

void Game::openInGameMenu() {
  inGameMenu = true;
  menuSel = 0;
  if (raw) menuMouseX = uiMouseX(), menuMouseY = uiMouseY();
}

Game::ListChoice Game::updateMenuList(const input::Actions& a, int& sel, int n) {
  if (a.NavUp) sel = (n + sel - 1) % n;
  if (a.NavDown) sel = (sel + 1) % n;
  if (a.Cancel) return {true, -1};
  // With a gamepad the pointer may rest anywhere and must not steal the
  // selection. Without one, the pointer selects when it moves, not while it
  // rests: a menu opened with the pointer over a row still answers the keys.
  if (!controllerActive() && raw) {
    const int mx = uiMouseX(), my = uiMouseY();
    const bool moved = mx != menuMouseX || my != menuMouseY;
    menuMouseX = mx, menuMouseY = my;
    const int row = menuRowAtN(screenW, screenH, mx, my, n);
    if (row >= 0 && moved) sel = row;
    if (row >= 0 && raw->MouseReleased(platform::MouseButton::Left)) {
      sel = row;
      return {false, row};
    }
  }
  if (a.Submit) return {false, sel};
  return {};
}

void Game::updateInGameMenu(const input::Actions& a) {
  const ListChoice c = updateMenuList(a, menuSel, int(kMenuOptions.size()));
  if (c.cancel) inGameMenu = false;
  if (c.activate >= 0) activateMenu(c.activate);
}

void Game::updateSettingsMenu(const input::Actions& a) {
  const ListChoice c = updateMenuList(a, settingsSel, int(kSettingsOptions.size()));
  if (c.cancel) {
    settingsMenu = false;
    inGameMenu = true;
  }
  if (c.activate >= 0) toggleSetting(c.activate);
}

void Game::activateMenu(int sel) {
  playSound("click");
  const std::string_view key = kMenuOptions[size_t(sel)];
  if (key == "menu.resume") {
    inGameMenu = false;
  } else if (key == "menu.pause") {
    togglePause();
    inGameMenu = false;
  } else if (key == "menu.settings") {
    inGameMenu = false;
    settingsMenu = true;
    settingsSel = 0;
  } else if (key == "menu.leave") {
    if (net) {
      send("LeaveGame");
      send("ListGames");
    }
    inGameMenu = false;
    leaveInGameState();
    lobby.reset();
    // The world stays as it is until the next game's snapshot replaces it.
    phase = PhaseBrowser;
  } else if (key == "menu.quit") {
    quit = true;
  }
}

void Game::leaveInGameState() {
  selectedBuild = -1;
  roadMode = false;
  roadPath.clear();
  pickMenu = false;
  confirmDemolish = false;
  tradeOpen = false;
  settingsMenu = false;
}

void Game::toggleMusic() {
  if (!sounds.toggleMusic) return;
  cfg.MusicOff = !sounds.toggleMusic();
  if (onMusicChanged) onMusicChanged(cfg.MusicOff);
}

void Game::toggleSetting(int sel) {
  playSound("click");
  const std::string_view key = kSettingsOptions[size_t(sel)];
  if (key == "set.music") {
    toggleMusic();
  } else if (key == "set.weather") {
    cfg.WeatherOff = !cfg.WeatherOff;
    render::SetWeatherEnabled(!cfg.WeatherOff);
    if (onWeatherChanged) onWeatherChanged(cfg.WeatherOff);
  } else if (key == "set.detail") {
    cfg.ReducedFx = !cfg.ReducedFx;
    render::SetReducedDetail(cfg.ReducedFx);
    if (onDetailChanged) onDetailChanged(cfg.ReducedFx);
  } else if (key == "set.grid") {
    // The grid is a look for the moment, not a preference: it is not saved.
    showGrid = !showGrid;
  } else if (key == "set.fullscreen") {
    toggleFullscreen();
  } else if (key == "set.edgescroll") {
    cfg.EdgeScroll = !cfg.EdgeScroll;
    if (onEdgeScrollChanged) onEdgeScrollChanged(cfg.EdgeScroll);
  } else if (key == "set.buildhelp") {
    toggleBuildHelp();
  } else if (key == "set.uiScale") {
    cfg.UiScale = NextUiScale(cfg.UiScale);
    Layout(physW, physH);
    if (onUiScaleChanged) onUiScaleChanged(cfg.UiScale);
  } else if (key == "set.back") {
    settingsMenu = false;
    inGameMenu = true;
  }
}

bool Game::musicOn() const {
  return sounds.musicEnabled && sounds.musicEnabled();
}

std::string Game::settingValue(std::string_view key) const {
  if (key == "set.music") return i18n::T(musicOn() ? "on" : "off");
  if (key == "set.weather") return i18n::T(cfg.WeatherOff ? "off" : "on");
  if (key == "set.detail") return i18n::T(cfg.ReducedFx ? "set.detail.reduced" : "set.detail.full");
  if (key == "set.grid") return i18n::T(showGrid ? "on" : "off");
  if (key == "set.fullscreen") return i18n::T(cfg.Fullscreen ? "on" : "off");
  if (key == "set.edgescroll") return i18n::T(cfg.EdgeScroll ? "on" : "off");
  if (key == "set.buildhelp") return i18n::T(cfg.BuildHelpOff ? "off" : "on");
  if (key == "set.uiScale") {
    // What is in effect, and what was chosen when the window caps it.
    const int now = int(std::lround(uiScale * 100));
    const std::string shown = std::to_string(now) + " %";
    if (cfg.UiScale == 0) return i18n::T("set.uiScale.auto", shown);
    if (cfg.UiScale == now) return shown;
    return std::to_string(cfg.UiScale) + " % (" + shown + ")";
  }
  return "";
}

void Game::drawMenuList(platform::Image& screen, const char* title,
                        std::span<const char* const> keys, int sel, bool values) {
  const int n = int(keys.size());
  const int x0 = menuLeft(screenW), y0 = menuTop(screenH, n);
  platform::FillRect(screen, 0, 0, float(screenW), float(screenH), {0, 0, 0, 130}, false);
  uiText(fonts, screen, i18n::T(title), true, hudText, x0, y0 - 44, 22);
  for (int i = 0; i < n; ++i) {
    const float ry = float(y0 + kMenuRowPitch * i);
    platform::FillRect(screen, float(x0), ry, kMenuRowW, kMenuRowH,
                       i == sel ? hudSelBG : hudPanelBG);
    platform::StrokeRect(screen, float(x0), ry, kMenuRowW, kMenuRowH, 1.5f, hudPanelEdge);
    std::string_view key = keys[size_t(i)];
    if (key == "menu.pause" && world.Paused) key = "menu.unpause";
    uiText(fonts, screen, i18n::T(key), i == sel, hudText, screenW / 2 - 144, ry + 8, 18);
    if (!values) continue;
    const std::string v = settingValue(key);
    if (v.empty()) continue;
    uiText(fonts, screen, v, true, hudAccent, screenW / 2 + 144 - uiTextW(fonts, v, true, 18),
           ry + 8, 18);
  }
  uiTextCentered(fonts, screen, hint("menu.help", "menu.help.pad"), false, hudDim, screenW / 2,
                 y0 + n * kMenuRowPitch + 10, 14);
}

void Game::drawInGameMenu(platform::Image& screen) {
  drawMenuList(screen, "menu.title", kMenuOptions, menuSel, false);
}

void Game::drawSettingsMenu(platform::Image& screen) {
  drawMenuList(screen, "set.title", kSettingsOptions, settingsSel, true);
}

}  // namespace scene
