#include "client/scene/ui_scale.h"

#include <algorithm>
#include <cmath>

#include "client/scene/hud.h"

namespace scene {

int UiMinHeight() {
  // Two header lines: the longest the build panel's header wraps to in
  // either language; 10 below it as above the minimap.
  const HudBox build = buildPanelBox(2);
  return int(std::ceil(build.y + build.h + 10));
}

double UiScaleFor(int percent, double dpi, int w, int h) {
  double wanted = 1;
  if (percent >= 100 && percent <= 200)
    wanted = percent / 100.0;
  else if (dpi > 0)
    wanted = std::clamp(std::round(dpi / 96 * 4) / 4, 1.0, 2.0);
  const double fits = std::min(double(w) / kUiMinWidth, double(h) / UiMinHeight());
  return std::max(1.0, std::min(wanted, fits));
}

int NextUiScale(int percent) {
  if (percent <= 0) return 100;
  if (percent >= 200) return 0;
  return std::min(200, (percent / 25 + 1) * 25);
}

}  // namespace scene
