#pragma once
// One small vector icon per good. The same shape is what a settler carries in
// the world and what the interface shows in cost lists, the resource bar and
// the trade panel; its colour always comes from the resource colour table, so
// a good and its icon look alike. Game thread only, like all drawing.

#include <string_view>

#include "platform/image.h"

namespace render {

// drawCarried draws the icon of `res` centred at (cx, cy), about `size`
// pixels high. Unknown and empty names get the plain bar.
void drawCarried(platform::Image& dst, double cx, double cy, double size, std::string_view res);

// The same drawing with the arguments in the order the screens use.
inline void DrawGoodIcon(platform::Image& dst, std::string_view res, double cx, double cy,
                         double size) {
  drawCarried(dst, cx, cy, size, res);
}

}  // namespace render
