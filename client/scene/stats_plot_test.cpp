// The statistics plots on the headless GL context: each player's line in
// the player's colour where its values put it, the own line over the
// others, gaps where a player is missing, the time axis in minutes, and the
// four plots of the overlay with the chosen good's stock.

#include "client/scene/stats_plot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "platform/gl_device.h"
#include "platform/testing/headless_fixture.h"

platform::EmbeddedFiles kolta_assets_scene_test_fonts();

namespace scene {
namespace {

constexpr platform::Color kBackground{100, 100, 100, 255};

TEST(StatsPlotArea, ScalesToARoundTopAndAtLeastAMinute) {
  struct Case {
    int most;
    double vmax;
  };
  const Case cases[] = {{0, 2},   {1, 2},   {3, 4},     {5, 10},    {7, 10},
                        {10, 10}, {11, 20}, {130, 200}, {201, 400}, {501, 1000}};
  for (const Case& c : cases) {
    std::vector<state::StatsSample> s(2);
    s[0].Time = 120;
    s[1].Time = 130;
    s[0].Players["a"].Population = 0;
    s[1].Players["b"].Population = c.most;
    const PlotArea a = PlotAreaOf(s, StatsMeasure::Population, 0, {0, 0, 400, 300});
    EXPECT_EQ(a.VMax, c.vmax) << c.most;
    EXPECT_EQ(a.T0, 120);
    EXPECT_EQ(a.T1, 180) << "a minute at least";
  }
}

class StatsPlotDraw : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    i18n::Set("en");
    // The own player's id sorts first, so that drawing in id order would
    // put its line under the others.
    for (auto [id, color] : {std::pair("ada", 0), std::pair("bo", 1), std::pair("cy", 2)}) {
      protocol::Player p;
      p.ID = id;
      p.Color = color;
      world.Players[id] = p;
    }
    world.YouID = "ada";
  }
  void TearDown() override {
    i18n::Set("de");
    HeadlessTest::TearDown();
  }
  // Ten minutes, a sample a minute: Ada and Bo have 10 people, Cy 5; Bo has
  // 4 buildings, Ada 2; Ada holds 8 wood.
  static std::vector<state::StatsSample> tenMinutes() {
    std::vector<state::StatsSample> samples;
    for (int m = 0; m <= 10; ++m) {
      state::StatsSample s;
      s.Time = 60.0 * m;
      s.Players["ada"].Population = 10;
      s.Players["ada"].Buildings = 2;
      s.Players["ada"].Stock[size_t(types::ResourceIndex("Wood"))] = 8;
      s.Players["ada"].Goods = 8;
      s.Players["bo"].Population = 10;
      s.Players["bo"].Buildings = 4;
      s.Players["cy"].Population = 5;
      samples.push_back(s);
    }
    return samples;
  }
  std::vector<uint8_t> drawPlot(const std::vector<state::StatsSample>& samples, StatsMeasure m,
                                const PlotRect& rect) {
    platform::Image img = platform::Image::New(kW, kH);
    img.Fill(kBackground);
    DrawStatsPlot(fonts, img, samples, world, m, 0, "plot", rect);
    return img.ReadPixels();
  }
  platform::Color at(const std::vector<uint8_t>& px, double x, double y) const {
    const auto c = At(px, kW, int(x), int(y));
    return {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)};
  }

  static constexpr int kW = 800, kH = 500;
  const PlotRect rect{20, 20, 700, 400};
  state::Game world;
  platform::AssetStore assets{kolta_assets_scene_test_fonts()};
  UiFonts fonts{&assets};
};

TEST_F(StatsPlotDraw, EachPlayersLineRunsInItsColourWithTheOwnOnTop) {
  const auto samples = tenMinutes();
  const PlotArea pop = PlotAreaOf(samples, StatsMeasure::Population, 0, rect);
  ASSERT_EQ(pop.VMax, 10);
  const auto px = drawPlot(samples, StatsMeasure::Population, rect);
  for (double t : {90.0, 300.0, 570.0}) {
    // Ada and Bo share the top; Ada's line lies over Bo's.
    EXPECT_EQ(at(px, pop.X(t), pop.Y(10)), render::PlayerColor(0)) << t;
    EXPECT_EQ(at(px, pop.X(t), pop.Y(5)), render::PlayerColor(2)) << t;
    // Between the lines only the plot's own background shows.
    EXPECT_NE(at(px, pop.X(t), pop.Y(7.5)), render::PlayerColor(1)) << t;
  }

  const PlotArea built = PlotAreaOf(samples, StatsMeasure::Buildings, 0, rect);
  ASSERT_EQ(built.VMax, 4);
  const auto bpx = drawPlot(samples, StatsMeasure::Buildings, rect);
  EXPECT_EQ(at(bpx, built.X(300), built.Y(4)), render::PlayerColor(1));
  EXPECT_EQ(at(bpx, built.X(300), built.Y(2)), render::PlayerColor(0));
  EXPECT_EQ(at(bpx, built.X(300), built.Y(0)), render::PlayerColor(2)) << "Cy has none";
}

TEST_F(StatsPlotDraw, APlayerMissingFromSamplesLeavesAGapAndALoneSampleIsADot) {
  auto samples = tenMinutes();
  // Cy left after the third minute and came back for the last sample only.
  for (int m = 4; m <= 9; ++m) samples[size_t(m)].Players.erase("cy");
  const PlotArea a = PlotAreaOf(samples, StatsMeasure::Population, 0, rect);
  const auto px = drawPlot(samples, StatsMeasure::Population, rect);
  const platform::Color cy = render::PlayerColor(2);
  EXPECT_EQ(at(px, a.X(150), a.Y(5)), cy);
  EXPECT_NE(at(px, a.X(360), a.Y(5)), cy);
  EXPECT_NE(at(px, a.X(570), a.Y(5)), cy);
  EXPECT_EQ(at(px, a.X(600) - 1, a.Y(5)), cy) << "the dot of the last sample";
}

TEST_F(StatsPlotDraw, TheTimeAxisIsMarkedInWholeMinutes) {
  const auto samples = tenMinutes();
  const PlotArea a = PlotAreaOf(samples, StatsMeasure::Population, 0, rect);
  const auto px = drawPlot(samples, StatsMeasure::Population, rect);
  const double below = a.box.y + a.box.h + 2;
  // Ten minutes are marked every second minute.
  auto marked = [&](double t) {
    for (int dx = -1; dx <= 1; ++dx)
      if (at(px, a.X(t) + dx, below) != kBackground) return true;
    return false;
  };
  for (int minute : {2, 4, 6, 8}) EXPECT_TRUE(marked(60.0 * minute)) << minute;
  for (int minute : {1, 3, 5, 7, 9}) EXPECT_FALSE(marked(60.0 * minute)) << minute;
}

TEST_F(StatsPlotDraw, TheFourPlotsFillTheirQuartersAndTheLastShowsTheChosenGood) {
  const auto samples = tenMinutes();
  auto drawAll = [&](int good) {
    platform::Image img = platform::Image::New(kW, kH);
    img.Fill(kBackground);
    DrawStatsPlots(fonts, img, samples, world, good, {0, 0, 800, 500});
    return img.ReadPixels();
  };
  // The grid's lower right quarter, as DrawStatsPlots lays it out.
  const PlotRect last{(800 - 14) / 2.0 + 14, (500 - 14) / 2.0 + 14, (800 - 14) / 2.0,
                      (500 - 14) / 2.0};
  const int wood = types::ResourceIndex("Wood"), stone = types::ResourceIndex("Stone");
  const PlotArea a = PlotAreaOf(samples, StatsMeasure::Good, wood, last);
  ASSERT_EQ(a.VMax, 10);
  const auto withWood = drawAll(wood);
  EXPECT_EQ(at(withWood, a.X(300), a.Y(8)), render::PlayerColor(0));
  const PlotArea s = PlotAreaOf(samples, StatsMeasure::Good, stone, last);
  const auto withStone = drawAll(stone);
  EXPECT_NE(at(withStone, s.X(300), a.Y(8)), render::PlayerColor(0));
  EXPECT_EQ(at(withStone, s.X(300), s.Y(0)), render::PlayerColor(0)) << "nobody holds stone";
  // The population plot in the upper left quarter.
  const PlotArea pop =
      PlotAreaOf(samples, StatsMeasure::Population, 0, {0, 0, (800 - 14) / 2.0, (500 - 14) / 2.0});
  EXPECT_EQ(at(withWood, pop.X(300), pop.Y(5)), render::PlayerColor(2));
}

TEST_F(StatsPlotDraw, AFullHistoryOfSixPlayersIsAHandfulOfDrawCalls) {
  std::vector<state::StatsSample> samples(state::StatsHistory::MaxSamples);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i].Time = 10.0 * double(i);
    for (int p = 0; p < 6; ++p) {
      state::PlayerFigures& f = samples[i].Players["p" + std::to_string(p)];
      f.Population = int32_t((i * (p + 1)) % 97);
      f.Buildings = int32_t(i / 10 + p);
      f.Goods = int32_t((i * 7 + p * 13) % 300);
      f.Stock[0] = int32_t((i + p) % 40);
    }
  }
  platform::Image img = platform::Image::New(1280, 800);
  auto drawAll = [&] { DrawStatsPlots(fonts, img, samples, world, 0, {20, 20, 1240, 700}); };
  drawAll();  // glyphs are made here
  auto& dev = platform::detail::Dev();
  dev.Flush();
  const int before = dev.Stats().drawCalls;
  drawAll();
  dev.Flush();
  EXPECT_LE(dev.Stats().drawCalls - before, 3);
}

}  // namespace
}  // namespace scene
