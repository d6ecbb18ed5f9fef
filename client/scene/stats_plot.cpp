#include "client/scene/stats_plot.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "client/i18n/i18n.h"
#include "client/scene/hud.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {
namespace {

constexpr double kTitleH = 22;
constexpr double kValueW = 44;
constexpr double kTimeH = 20;
constexpr double kRightPad = 10;
constexpr double kLabelSize = 12;

// The smallest of 1, 2 and 4 times a power of ten that is at least v, and
// at least 2: the top of the scale reads as a round number, and its half,
// which is labelled too, as a whole one, since every figure plotted counts
// whole people, buildings or goods.
double niceCeiling(double v) {
  if (v <= 2) return 2;
  const double decade = std::pow(10.0, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 4.0, 10.0})
    if (m * decade >= v) return m * decade;
  return 10 * decade;
}

// Minutes between two labels of the time axis: at most six labels however
// long the game has run.
int minuteStep(double spanSeconds) {
  const double minutes = spanSeconds / 60;
  for (int step : {1, 2, 5, 10, 15, 30, 60, 120, 240, 480})
    if (minutes / step <= 6) return step;
  return 960;
}

std::string valueLabel(double v) {
  return v == std::floor(v) ? std::to_string(int64_t(v)) : fmt::sprintf("%.1f", v);
}

}  // namespace

int32_t MeasureOf(const state::PlayerFigures& f, StatsMeasure m, int good) {
  switch (m) {
    case StatsMeasure::Population:
      return f.Population;
    case StatsMeasure::Buildings:
      return f.Buildings;
    case StatsMeasure::Goods:
      return f.Goods;
    case StatsMeasure::Good:
      break;
  }
  return good >= 0 && good < int(f.Stock.size()) ? f.Stock[size_t(good)] : 0;
}

PlotArea PlotAreaOf(const std::vector<state::StatsSample>& samples, StatsMeasure m, int good,
                    const PlotRect& rect) {
  PlotArea a;
  a.box = {rect.x + kValueW, rect.y + kTitleH, std::max(1.0, rect.w - kValueW - kRightPad),
           std::max(1.0, rect.h - kTitleH - kTimeH)};
  if (samples.empty()) return a;
  // A minute at least, so that the first samples do not stretch across the
  // whole width.
  a.T0 = samples.front().Time;
  a.T1 = std::max(samples.back().Time, a.T0 + 60);
  double most = 0;
  for (const state::StatsSample& s : samples)
    for (const auto& [id, f] : s.Players) most = std::max(most, double(MeasureOf(f, m, good)));
  a.VMax = niceCeiling(most);
  return a;
}

void DrawStatsPlot(UiFonts& fonts, platform::Image& dst,
                   const std::vector<state::StatsSample>& samples, const state::Game& world,
                   StatsMeasure m, int good, const std::string& title, const PlotRect& rect) {
  const PlotArea a = PlotAreaOf(samples, m, good, rect);
  const PlotRect& b = a.box;
  uiText(fonts, dst, fitText(fonts, title, true, 15, rect.w - 8), true, hudText, rect.x + 4,
         rect.y + 2, 15);
  platform::FillRect(dst, float(b.x), float(b.y), float(b.w), float(b.h), {0, 0, 0, 90}, false);
  // Quarter lines across, the value at the top, the middle and the bottom.
  for (int i = 0; i <= 4; ++i) {
    const double v = a.VMax * i / 4, y = a.Y(v);
    platform::StrokeLine(dst, float(b.x), float(y), float(b.x + b.w), float(y), 1,
                         {70, 80, 95, uint8_t(i == 0 ? 255 : 120)}, false);
    if (i % 2) continue;
    const std::string label = valueLabel(v);
    uiText(fonts, dst, label, false, hudDim, b.x - 6 - uiTextW(fonts, label, false, kLabelSize),
           y - 8, kLabelSize);
  }
  // The time axis in whole minutes of game time. The unit stands at the
  // right end; a label that would run into it gives way.
  const std::string unit = i18n::T("stats.minutes");
  const double unitX = b.x + b.w - uiTextW(fonts, unit, false, kLabelSize);
  uiText(fonts, dst, unit, false, hudDim, unitX, b.y + b.h + 3, kLabelSize);
  const int step = minuteStep(a.T1 - a.T0);
  for (int64_t minute = int64_t(std::ceil(a.T0 / 60 / step)) * step; minute * 60 <= a.T1;
       minute += step) {
    const double x = a.X(double(minute) * 60);
    platform::StrokeLine(dst, float(x), float(b.y + b.h), float(x), float(b.y + b.h + 3), 1, hudDim,
                         false);
    const std::string label = std::to_string(minute);
    const double w = uiTextW(fonts, label, false, kLabelSize);
    if (x + w / 2 < unitX - 4)
      uiText(fonts, dst, label, false, hudDim, x - w / 2, b.y + b.h + 3, kLabelSize);
  }
  if (samples.empty()) {
    uiTextCentered(fonts, dst, i18n::T("stats.empty"), false, hudDim, b.x + b.w / 2,
                   b.y + b.h / 2 - 8, 13);
    return;
  }

  // Every player any sample knows, the own one last so that its line lies
  // over the others where they meet.
  std::set<std::string> ids;
  for (const state::StatsSample& s : samples)
    for (const auto& [id, f] : s.Players) ids.insert(id);
  std::vector<std::string> order;
  for (const std::string& id : ids)
    if (id != world.YouID) order.push_back(id);
  if (ids.count(world.YouID)) order.push_back(world.YouID);

  for (const std::string& id : order) {
    const bool own = id == world.YouID;
    const platform::Color c = ownerColorFor(world, id);
    platform::Path line;
    // A player missing from a sample (not yet in the game, or gone) breaks
    // the line there; a lone sample is a dot.
    size_t run = 0;
    float lastX = 0, lastY = 0;
    auto endRun = [&] {
      if (run == 1) platform::FillCircle(dst, lastX, lastY, own ? 2.5f : 2, c);
      run = 0;
    };
    for (const state::StatsSample& s : samples) {
      const auto f = s.Players.find(id);
      if (f == s.Players.end()) {
        endRun();
        continue;
      }
      lastX = float(a.X(s.Time));
      lastY = float(a.Y(MeasureOf(f->second, m, good)));
      if (run++ == 0)
        line.MoveTo(lastX, lastY);
      else
        line.LineTo(lastX, lastY);
    }
    endRun();
    if (!line.Empty()) platform::StrokePath(dst, line, own ? 3 : 2, c);
  }
}

void DrawStatsPlots(UiFonts& fonts, platform::Image& dst,
                    const std::vector<state::StatsSample>& samples, const state::Game& world,
                    int good, const PlotRect& rect) {
  const double gap = 14;
  const double w = (rect.w - gap) / 2, h = (rect.h - gap) / 2;
  const auto& all = types::AllResources();
  const std::string goodName =
      good >= 0 && good < int(all.size()) ? i18n::ResourceName(all[size_t(good)]) : "";
  struct Plot {
    StatsMeasure m;
    std::string title;
  };
  const Plot plots[4] = {{StatsMeasure::Population, i18n::T("stats.population")},
                         {StatsMeasure::Buildings, i18n::T("stats.buildings")},
                         {StatsMeasure::Goods, i18n::T("stats.goods")},
                         {StatsMeasure::Good, i18n::T("stats.good", goodName)}};
  for (int i = 0; i < 4; ++i) {
    const PlotRect r{rect.x + (i % 2) * (w + gap), rect.y + (i / 2) * (h + gap), w, h};
    DrawStatsPlot(fonts, dst, samples, world, plots[i].m, good, plots[i].title, r);
  }
}

}  // namespace scene
