/*
 * Shows the stored connection error centred on the screen, and on submit asks for a fresh name
 * screen, which Game::Update then switches to.
 */
#include "client/scene/error_screen.h"

#include "client/i18n/i18n.h"
#include "client/scene/screens.h"
#include "client/scene/ui.h"

namespace scene {

void ErrorScreen::Update(Context& ctx, const input::Actions& a, double) {
  if (a.Submit) ctx.Go({NameScreen{}});
}

void ErrorScreen::Draw(Context& ctx, platform::Image&, platform::Image& ui) {
  drawCentered(ui, i18n::T("conn.disconnected", ctx.errMsg), ctx.screenW, ctx.screenH);
}

}  // namespace scene
