#pragma once
// The statistics plots: one measure of every player over game time, a line
// per player in the player's colour with the own line drawn last, on top,
// and a time axis in minutes. The statistics overlay draws four of them; a
// screen at the end of a game can draw the same from the same history.
// Game thread only, like all drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "client/scene/fonts.h"
#include "client/state/game.h"
#include "client/state/stats_history.h"
#include "platform/image.h"

namespace scene {

enum class StatsMeasure { Population, Buildings, Goods, Good };

// The figure a measure reads; `good` is an index into AllResources() for
// StatsMeasure::Good.
int32_t MeasureOf(const state::PlayerFigures& f, StatsMeasure m, int good);

struct PlotRect {
  double x = 0, y = 0, w = 0, h = 0;
};

// Where the lines of a plot in `rect` go, and the scales that put a sample
// there: time runs from T0 at the left edge to T1 at the right one, values
// from 0 at the bottom to VMax at the top.
struct PlotArea {
  PlotRect box;
  double T0 = 0, T1 = 60;
  double VMax = 1;
  double X(double t) const { return box.x + (t - T0) / (T1 - T0) * box.w; }
  double Y(double v) const { return box.y + box.h - v / VMax * box.h; }
};
PlotArea PlotAreaOf(const std::vector<state::StatsSample>& samples, StatsMeasure m, int good,
                    const PlotRect& rect);

// Draws the plot of measure `m` over the samples into rect, titled `title`.
// The world gives the players' colours and which player is the own one.
void DrawStatsPlot(UiFonts& fonts, platform::Image& dst,
                   const std::vector<state::StatsSample>& samples, const state::Game& world,
                   StatsMeasure m, int good, const std::string& title, const PlotRect& rect);

// The four plots of a history in a grid of two by two within rect:
// population, finished buildings, all goods, and the stock of `good`.
void DrawStatsPlots(UiFonts& fonts, platform::Image& dst,
                    const std::vector<state::StatsSample>& samples, const state::Game& world,
                    int good, const PlotRect& rect);

}  // namespace scene
