/*
 * Draws small icon, amount and picture pieces where the caller asks, keeping no state between
 * calls. The chip's drawing and measuring functions add up the same width, and must go on doing so
 * for layouts to fit. Building pictures take the general thumbnail path, where null sprites end as
 * an empty image.
 */
#include "client/scene/in_game_widgets.h"

#include <algorithm>
#include <string>

#include "client/render/goods_icons.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {

double resChip(UiFonts& fonts, platform::Image& dst, std::string_view res, int val, double x,
               double y, double iconS, double fontS) {
  render::DrawGoodIcon(dst, res, x + 0.5 * iconS, y + 0.55 * iconS, iconS);
  const std::string text = std::to_string(val);
  uiText(fonts, dst, text, true, hudText, x + iconS + 4, y + (iconS - fontS) * 0.5 - 1, fontS);
  return 4 + iconS + uiTextW(fonts, text, true, fontS);
}

double resChipWidth(UiFonts& fonts, int val, double iconS, double fontS) {
  return 4 + iconS + uiTextW(fonts, std::to_string(val), true, fontS);
}

void drawBuildingThumb(const render::Sprites* sprites, platform::Image& dst,
                       const types::BuildingType& bt, double x, double y, double box) {
  drawThumb(dst, sprites ? sprites->BuildingAsShown(bt.Name) : platform::Image{}, x, y, box);
}

void drawThumb(platform::Image& dst, const platform::Image& img, double x, double y, double box) {
  if (!img.Valid() || img.Width() <= 0 || img.Height() <= 0) {
    platform::FillRect(dst, float(x), float(y), float(box), float(box), {120, 120, 130, 255});
    return;
  }
  const double bw = img.Width(), bh = img.Height();
  // The smaller ratio fits both sides: a 200 by 100 picture in a box of 50 scales by 0.25 to 50 by
  // 25, then sits 12.5 lower.
  const double scale = std::min(box / bw, box / bh);
  platform::DrawImageOptions o;
  o.geom.Scale(scale, scale);
  o.geom.Translate(x + (box - bw * scale) / 2, y + (box - bh * scale) / 2);
  o.filter = platform::Filter::Linear;
  dst.DrawImage(img, o);
}

}  // namespace scene
