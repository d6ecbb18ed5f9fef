/*
 * Polls the dial's hand-over on each update, then either adopts the connection or fails.
 */
#include "client/scene/connecting_screen.h"

#include "client/i18n/i18n.h"
#include "client/scene/ui.h"

namespace scene {

void ConnectingScreen::Update(Context& ctx, const input::Actions&, double) {
  auto result = ctx.takeDial();
  // Empty while the dial runs and once its result is taken.
  if (!result) return;
  if (!*result) {
    ctx.fail("connection failed: " + result->error().message);
    return;
  }
  // Must precede sendHello(), which sends nothing while ctx.net is empty.
  ctx.net = std::move(**result);
  ctx.sendHello();
}

void ConnectingScreen::Draw(Context& ctx, platform::Image&, platform::Image& ui) {
  drawCentered(ui, i18n::T("conn.connecting", ctx.launch.ServerURL), ctx.screenW, ctx.screenH);
}

}  // namespace scene
