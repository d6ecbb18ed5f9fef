/*
 * Lays out, steers and draws the statistics panel over the running game. The geometry is a chain:
 * the panel follows from the screen size, the plots from the panel and the goods boxes from the
 * plots, so changing an early constant moves all that comes after it. Update changes the selected
 * good by navigation or click and returns false when the overlay is to close. Draw only reads that
 * selection, for the plots and for the highlighted box.
 */
#include "client/scene/stats_overlay.h"

#include <algorithm>
#include <cmath>

#include "client/i18n/i18n.h"
#include "client/render/goods_icons.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/ui.h"
#include "common/catalog/resources.h"
#include "platform/vector.h"

namespace scene {
namespace {

constexpr double kMargin = 40;
// A box of 34 on a pitch of 38 leaves a gap of 4 between neighbours.
constexpr double kGoodPitch = 38;
constexpr double kGoodBox = 34;
constexpr double kTitleH = 40;
// Below the plots: the goods row, then the note and the help line.
constexpr double kBelowPlots = 96;

}  // namespace

// On 1280 × 720 the margins decide: 1200 × 640 at (40, 40). On 1920 × 1080 the caps do: 1200 × 760
// at (360, 160). Rounding down keeps the corner on whole pixels.
PlotRect statsPanel(int screenW, int screenH) {
  const double w = std::min(screenW - 2 * kMargin, 1200.0);
  const double h = std::min(screenH - 2 * kMargin, 760.0);
  return {std::floor((screenW - w) / 2), std::floor((screenH - h) / 2), w, h};
}

PlotRect statsPlots(int screenW, int screenH) {
  const PlotRect p = statsPanel(screenW, screenH);
  return {p.x + 16, p.y + kTitleH, p.w - 32, std::max(40.0, p.h - kTitleH - kBelowPlots)};
}

PlotRect statsGoodBox(int screenW, int screenH, int i) {
  const PlotRect plots = statsPlots(screenW, screenH);
  // The last box has no gap after it, so one gap is taken off before centring: ten goods would
  // take 380 - 4 = 376.
  const double rowW = kGoodPitch * double(types::ResourceCount) - (kGoodPitch - kGoodBox);
  const double x0 = std::floor(plots.x + (plots.w - rowW) / 2);
  return {x0 + kGoodPitch * i, plots.y + plots.h + 10, kGoodBox, kGoodBox};
}

int statsGoodAt(int screenW, int screenH, int mx, int my) {
  for (int i = 0; i < int(types::ResourceCount); ++i) {
    const PlotRect b = statsGoodBox(screenW, screenH, i);
    // The right and bottom edges are exclusive, and a point in the gap between two boxes hits
    // neither.
    if (mx >= b.x && mx < b.x + b.w && my >= b.y && my < b.y + b.h) return i;
  }
  return -1;
}

bool StatsOverlay::Update(Context& ctx, InGameScreen& game, const input::Actions& a) {
  // Closing comes first, so navigation or a click in the same update no longer changes the good.
  if (a.Cancel || a.Stats) return false;
  const int n = int(types::ResourceCount);
  // Adding n before the remainder keeps the index from going negative: from 0, left leads to n -
  // 1.
  if (a.NavLeft) good = (good + n - 1) % n;
  if (a.NavRight) good = (good + 1) % n;
  // A click counts only when its press came while the overlay was open, as
  // in the other panels.
  if (!a.PadConnected) {
    if (a.MouseLeftPressed) pressed = true;
    // Where the button is released picks the good, not where it was pressed. A press and release
    // within one update count as well, because the press is handled first.
    if (a.MouseLeftReleased && pressed) {
      pressed = false;
      const int hit = statsGoodAt(ctx.screenW, ctx.screenH, ctx.uiMouseX(), ctx.uiMouseY());
      if (hit >= 0) good = hit;
    }
  }
  game.statsGood = good;
  return true;
}

void StatsOverlay::Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const {
  UiFonts& fonts = ctx.fonts;
  const int screenW = ctx.screenW, screenH = ctx.screenH;
  const PlotRect p = statsPanel(screenW, screenH);
  platform::FillRect(ui, 0, 0, float(screenW), float(screenH), {0, 0, 0, 150}, false);
  platform::FillRect(ui, float(p.x), float(p.y), float(p.w), float(p.h), menuBG, false);
  platform::StrokeRect(ui, float(p.x), float(p.y), float(p.w), float(p.h), 2, hudPanelEdge);
  uiText(fonts, ui, i18n::T("stats.title"), true, hudText, p.x + 16, p.y + 10, 20);
  DrawStatsPlots(fonts, ui, game.stats.Samples(), ctx.world, good, statsPlots(screenW, screenH));

  const auto& all = types::AllResources();
  for (int i = 0; i < int(all.size()); ++i) {
    const PlotRect b = statsGoodBox(screenW, screenH, i);
    platform::FillRect(ui, float(b.x), float(b.y), float(b.w), float(b.h),
                       i == good ? hudSelBG : hudPanelBG, false);
    if (i == good)
      platform::StrokeRect(ui, float(b.x), float(b.y), float(b.w), float(b.h), 2, hudAccent);
  }
  for (int i = 0; i < int(all.size()); ++i) {
    const PlotRect b = statsGoodBox(screenW, screenH, i);
    render::DrawGoodIcon(ui, all[size_t(i)].Name, b.x + b.w / 2, b.y + b.h / 2, 22);
  }
  // On 1280 × 720 the boxes start at y = 594, so the note stands at 636 and the help line at 656,
  // within the panel that ends at 680.
  const double below = statsGoodBox(screenW, screenH, 0).y + kGoodBox + 8;
  uiText(fonts, ui, i18n::T("stats.note", int(game.stats.Step())), false, hudDim, p.x + 16, below,
         13);
  uiText(fonts, ui, ctx.hint("stats.help", "stats.help.pad"), false, hudDim, p.x + 16, below + 20,
         13);
}

}  // namespace scene
