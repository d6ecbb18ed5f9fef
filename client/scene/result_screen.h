#pragma once
// How a game ended: the standings with the winner first and the player's
// own row marked, until the player confirms and goes back to the game list.
// Below the standings, the plots of the game's course as the statistics
// overlay draws them.

#include <string>
#include <vector>

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "client/scene/fonts.h"
#include "client/state/stats_history.h"
#include "common/protocol/messages.h"
#include "platform/image.h"

namespace scene {

// Where the result screen's parts go on a screen of w × h interface units.
struct ResultLayout {
  double X = 0, Y = 0, W = 0, H = 0;                  // the standings panel
  double PlotX = 0, PlotY = 0, PlotW = 0, PlotH = 0;  // free, for plots
  double HelpY = 0;                                   // the help line
};
ResultLayout LayoutResult(int w, int h, size_t players);

// The standings panel with its heading row, one row per player in the
// order given; `you` is the own player id, whose row is marked.
void DrawStandings(UiFonts& fonts, platform::Image& ui, const protocol::GameEnded& result,
                   const std::string& you, const ResultLayout& at);

// The top of row i (0 = the heading) of the standings at `at`.
double StandingsRowY(const ResultLayout& at, size_t i);

struct ResultScreen {
  // The game's course as this client saw it, plotted below the standings;
  // empty when the result comes from the game list, and then the plots are
  // left out.
  std::vector<state::StatsSample> course;
  int good = 0;  // the good of the stock plot, as last chosen in the game

  void Update(Context& ctx, const input::Actions& a, double dt);
  void Draw(Context& ctx, platform::Image& screen, platform::Image& ui);
};

}  // namespace scene
