/*
 * Builds the list of bindings for each device and draws it in two columns over a dimmed screen.
 * HelpLines turns the binding table into translated text, drawHelp lays it out, and HelpOverlay
 * wraps drawHelp for the in-game stack; over the other screens Game calls drawHelp itself and
 * handles the closing keys.
 */
#include "client/scene/help_overlay.h"

#include <algorithm>

#include "client/i18n/i18n.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {
namespace {

constexpr double kLine = 19;
constexpr double kTextSize = 14;

const char* deviceTitle(input::Device d) {
  switch (d) {
    case input::Device::Keyboard:
      return "help.keyboard";
    case input::Device::Mouse:
      return "help.mouse";
    default:
      return "help.gamepad";
  }
}

}  // namespace

std::vector<std::string> HelpLines(input::Device device, input::PadKind pad) {
  std::vector<std::string> out;
  for (const input::OverlayLine& line : input::OverlayLines(device, pad)) {
    std::string controls;
    for (const input::Label& c : line.controls) {
      if (!controls.empty()) controls += ", ";
      // Only labels marked for translation go through i18n; the rest are shown as they stand.
      controls += c.translate ? i18n::T(c.text) : c.text;
    }
    out.push_back(controls + ": " + i18n::T(line.what));
  }
  return out;
}

void drawHelp(Context& ctx, platform::Image& screen) {
  UiFonts& fonts = ctx.fonts;
  const int screenW = ctx.screenW, screenH = ctx.screenH;
  platform::FillRect(screen, 0, 0, float(screenW), float(screenH), {0, 0, 0, 150}, false);
  // The keyboard on the left; the mouse and the gamepad share the right.
  const double colW = std::min(560.0, (screenW - 60) / 2.0);
  // At screenW 1280 colW is 560, so the columns start at 70 and 650, with 20 units between them.
  const double left = screenW / 2.0 - colW - 10, right = screenW / 2.0 + 10;
  const double top = 60;
  panel(screen, left - 14, top - 50, 2 * colW + 48, screenH - 2 * (top - 50));
  uiText(fonts, screen, i18n::T("help.title"), true, hudText, left, top - 40, 22);
  const auto column = [&](input::Device d, double x, double y) {
    uiText(fonts, screen, i18n::T(deviceTitle(d)), true, hudAccent, x, y, 16);
    y += kLine + 6;
    for (const std::string& line : HelpLines(d, ctx.padKind)) {
      uiText(fonts, screen, fitText(fonts, line, false, kTextSize, colW), false, hudText, x, y,
             kTextSize);
      y += kLine;
    }
    // Where the next section in this column may start; the gamepad's takes it from the mouse's,
    // which must therefore be drawn first.
    return y + 12;
  };
  column(input::Device::Keyboard, left, top);
  const double below = column(input::Device::Mouse, right, top);
  column(input::Device::Gamepad, right, below);
  uiTextCentered(fonts, screen, ctx.hint("help.close", "help.close.pad"), false, hudDim,
                 screenW / 2.0, screenH - 36.0, 14);
}

bool HelpOverlay::Update(Context& ctx, InGameScreen&, const input::Actions& a) {
  if (a.Help) ctx.playSound("click");
  // False closes the overlay, for Help and Cancel alike; only Help makes the click sound.
  return !a.Help && !a.Cancel;
}

void HelpOverlay::Draw(Context& ctx, const InGameScreen&, platform::Image& ui) const {
  drawHelp(ctx, ui);
}

}  // namespace scene
