#pragma once
// The statistics overlay: the plots of every player's figures over the game
// so far, and a row of goods icons that picks the good whose stock the last
// plot shows. Its geometry is shared by its input and its drawing, so that
// what a click hits is what is drawn there.

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "client/scene/stats_plot.h"
#include "platform/image.h"

namespace scene {

// The panel, centred on the screen with a margin around it.
PlotRect statsPanel(int screenW, int screenH);
// Where the four plots go within the panel.
PlotRect statsPlots(int screenW, int screenH);
// The box of goods icon `i` (in catalogue order) in the row below the plots.
PlotRect statsGoodBox(int screenW, int screenH, int i);
// The good whose box holds the point; -1 for none.
int statsGoodAt(int screenW, int screenH, int mx, int my);

struct InGameScreen;

struct StatsOverlay {
  int good = 0;  // index into AllResources(); its stock is the last plot
  // The left button went down while the overlay was open.
  bool pressed = false;

  bool Update(Context& ctx, InGameScreen& game, const input::Actions& a);
  void Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const;
};

}  // namespace scene
