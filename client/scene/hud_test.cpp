// The HUD: its figures and layout rules, and on the headless GL context what
// it draws where, with names and errors of any length.

#include "client/scene/hud.h"

#include <gtest/gtest.h>

#include "client/i18n/i18n.h"
#include "client/render/palette.h"
#include "client/scene/in_game_widgets.h"
#include "client/scene/testing/frame_probe.h"
#include "client/scene/ui.h"
#include "common/catalog/buildings.h"
#include "platform/gl_device.h"
#include "platform/testing/headless_fixture.h"

platform::EmbeddedFiles kolta_assets_scene_test_fonts();

namespace scene {
namespace {

protocol::Settler settler(const char* id, const char* owner, const char* role) {
  protocol::Settler s;
  s.ID = id;
  s.OwnerID = owner;
  s.Role = role;
  return s;
}

TEST(HudFigures, PopulationCountsTheWorkingOwnSettlersAndTheHousehold) {
  state::Game g;
  g.YouID = "me";
  for (auto s :
       {settler("1", "me", "Worker"), settler("2", "me", "Builder"), settler("3", "me", "Worker"),
        settler("4", "me", "Carrier"), settler("5", "other", "Worker")})
    g.Settlers[s.ID] = s;
  EXPECT_EQ(employedSettlers(g), 3);
  struct Case {
    int employed, population;
    const char* want;
  };
  const Case cases[] = {
      {3, 10, "4/10"}, {3, 3, "3/3"}, {3, 4, "4/4"}, {0, 0, "0/0"}, {0, 5, "1/5"}};
  for (const Case& c : cases)
    EXPECT_EQ(populationFigure(c.employed, c.population), c.want)
        << c.employed << "/" << c.population;
}

TEST(HudFigures, LatencyIsZeroOfflineAndBeforeTheFirstPong) {
  struct Case {
    bool online, gotPong;
    int64_t latency, want;
  };
  const Case cases[] = {
      {true, false, 35, 0}, {true, true, 35, 35}, {false, true, 35, 0}, {true, true, -20, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(shownLatency(c.online, c.gotPong, c.latency), c.want)
        << c.online << c.gotPong << c.latency;
}

TEST(HudFigures, OwnerColoursFallBackToGrey) {
  state::Game g;
  for (auto [id, color] : {std::pair("a", 1), std::pair("b", 6), std::pair("c", -1)}) {
    protocol::Player p;
    p.ID = id;
    p.Color = color;
    g.Players[id] = p;
  }
  const platform::Color grey{200, 200, 200, 255};
  EXPECT_EQ(ownerColorFor(g, "a"), render::PlayerColor(1));
  EXPECT_EQ(ownerColorFor(g, "b"), grey);
  EXPECT_EQ(ownerColorFor(g, "c"), grey);
  EXPECT_EQ(ownerColorFor(g, "nobody"), grey);
}

TEST(HudFigures, PlayerListStandsAtTheBottomAndMakesWayForTheBuildPanel) {
  const HudBox build = buildPanelBox(1);
  EXPECT_EQ(build.y + build.h, 92 + 19 * 30 + 32);
  // Eight players are 8 × 22 + 12 pixels high and end 10 pixels above the bottom.
  const HudBox tall = playerListBox(8, 1100, build);
  EXPECT_EQ(tall.h, 188);
  EXPECT_EQ(tall.y + tall.h, 1090);
  EXPECT_EQ(tall.x, 10);
  // On 800 pixels they would cover the build panel's last rows.
  const HudBox beside = playerListBox(8, 800, build);
  EXPECT_EQ(beside.y + beside.h, 790);
  EXPECT_EQ(beside.x, build.x + build.w + 10);
  // Each further header line makes the panel a line taller.
  EXPECT_EQ(buildPanelBox(3).h - build.h, 32);
}

class HudDraw : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    i18n::Set("en");
  }
  void TearDown() override {
    i18n::Set("de");
    HeadlessTest::TearDown();
  }
  static protocol::Player player(const std::string& id, const std::string& name, int color) {
    protocol::Player p;
    p.ID = id;
    p.Name = name;
    p.Color = color;
    return p;
  }
  // The HUD over a plain grey screen of w × h.
  std::vector<uint8_t> draw(const state::Game& g, int w, int h, std::string_view err = "",
                            int mouseX = -1, int mouseY = -1) {
    platform::Image screen = platform::Image::New(w, h);
    screen.Fill({100, 100, 100, 255});
    render::Camera cam;
    cam.SetScreen(w, h);
    HudFrame f;
    f.world = &g;
    f.cam = &cam;
    f.screenW = w;
    f.screenH = h;
    f.errMsg = err;
    f.online = true;
    f.mouseX = mouseX;
    f.mouseY = mouseY;
    hud.Draw(screen, f);
    return screen.ReadPixels();
  }
  static bool grey(const std::vector<uint8_t>& px, int w, int x, int y) {
    const auto c = At(px, w, x, y);
    return c.r == 100 && c.g == 100 && c.b == 100;
  }
  // Whether any pixel of the rectangle differs from the screen's grey.
  static bool touched(const std::vector<uint8_t>& px, int w, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!grey(px, w, x, y)) return true;
    return false;
  }

  platform::AssetStore assets{kolta_assets_scene_test_fonts()};
  UiFonts fonts{&assets};
  Hud hud{&fonts};
};

TEST_F(HudDraw, ResourceBarWaitsForTheOwnPlayerTheRestDoesNot) {
  state::Game g;
  g.YouID = "me";
  g.Players["other"] = player("other", "Bo", 2);
  auto px = draw(g, 1280, 800);
  EXPECT_FALSE(touched(px, 1280, 10, 8, 300, 82));    // no resource bar
  EXPECT_TRUE(touched(px, 1280, 10, 92, 370, 694));   // the build panel
  EXPECT_TRUE(touched(px, 1280, 1100, 8, 1270, 60));  // the status panel
  EXPECT_TRUE(touched(px, 1280, 10, 756, 330, 790));  // one player's row
  protocol::Player me = player("me", "Ada", 0);
  me.Population = 10;
  g.Players["me"] = me;
  px = draw(g, 1280, 800);
  EXPECT_TRUE(touched(px, 1280, 10, 8, 300, 82));
}

TEST_F(HudDraw, ThePopulationFigureSaysWhatItCountsInBothLanguages) {
  state::Game g;
  g.YouID = "me";
  protocol::Player me = player("me", "Ada", 0);
  me.Population = 10;
  g.Players["me"] = me;
  // The label stands right of the figure, which follows the three chips
  // and the person icon.
  double x = 24;
  for (int i = 0; i < 3; ++i) x += resChipWidth(fonts, 0, 26, 22) + 22;
  const double labelX = x + 30 + uiTextW(fonts, populationFigure(0, 10), true, 22) + 8;
  // In two lines, so that the bar leaves the middle of the top to the error
  // line: it ends left of where a centred error line of 400 pixels begins.
  struct Case {
    const char* lang;
    const char* first;
    const char* second;
  };
  for (const Case& c :
       {Case{"en", "at work /", "population"}, Case{"de", "beschäftigt /", "Einwohner"}}) {
    i18n::Set(c.lang);
    const double w =
        std::max(uiTextW(fonts, c.first, false, 11), uiTextW(fonts, c.second, false, 11));
    const auto px = draw(g, 1280, 800);
    // Text in each line's place, and the bar's panel reaches past it.
    const auto lit = [&](int top, int bottom) {
      int n = 0;
      for (int y = top; y < bottom; ++y)
        for (int xx = int(labelX); xx < int(labelX + w); ++xx) {
          const auto p = At(px, 1280, xx, y);
          n += p.r > 120 && p.g > 120;
        }
      return n;
    };
    EXPECT_GT(lit(19, 31), 15) << c.lang << " first line";
    EXPECT_GT(lit(32, 44), 15) << c.lang << " second line";
    EXPECT_FALSE(grey(px, 1280, int(labelX + w + 4), 30)) << c.lang;
    EXPECT_TRUE(grey(px, 1280, int(labelX + w + 40), 30)) << c.lang;
    EXPECT_LT(labelX + w + 14, 640 - 200) << c.lang;
  }
  // The pointer over the figure brings up the tooltip below the bar, and
  // the pointer anywhere else does not.
  const auto changed = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (int y = 86; y < 112; ++y)
      for (int x = 10; x < 600; ++x) {
        const auto p = At(a, 1280, x, y), q = At(b, 1280, x, y);
        n += p.r != q.r || p.g != q.g || p.b != q.b;
      }
    return n;
  };
  const auto plain = draw(g, 1280, 800);
  EXPECT_GT(changed(plain, draw(g, 1280, 800, "", int(labelX) - 10, 30)), 500);
  EXPECT_EQ(changed(plain, draw(g, 1280, 800, "", int(labelX) - 10, 60)), 0) << "the food row";
  EXPECT_EQ(changed(plain, draw(g, 1280, 800, "", 700, 300)), 0);
  i18n::Set("en");
}

TEST_F(HudDraw, LongNamesHeadersAndErrorsStayInsideTheirPanels) {
  state::Game g;
  g.YouID = "me";
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "Жанна 李小龍 Ω";
  g.Players["a"] = player("a", longName, 1);
  g.Players["me"] = player("me", longName, 0);
  g.Players["z"] = player("z", std::string(300, 'W'), 2);
  const std::string err(2000, 'E');
  // Tall enough that the player list stands under the build panel.
  const auto px = draw(g, 1280, 1100, err);
  const HudBox list = playerListBox(3, 1100, buildPanelBox(1));
  ASSERT_EQ(list.x, 10);
  EXPECT_TRUE(touched(px, 1280, 38, int(list.y) + 6, 200, int(list.y + list.h) - 6));
  EXPECT_FALSE(touched(px, 1280, 332, int(list.y) - 2, 1000, int(list.y + list.h) + 2));
  // The build panel's long help header wraps inside the panel.
  EXPECT_TRUE(touched(px, 1280, 22, 97, 300, 112));
  EXPECT_FALSE(touched(px, 1280, 372, 90, 500, 140));
}

TEST_F(HudDraw, AnErrorOfAnyLengthIsCutToTheScreen) {
  // No own player, so that nothing but the error line reaches the top left.
  state::Game g;
  const auto px = draw(g, 1280, 800, std::string(2000, 'E'));
  EXPECT_TRUE(touched(px, 1280, 20, 10, 40, 36));
  EXPECT_FALSE(touched(px, 1280, 0, 0, 20, 90));
}

TEST_F(HudDraw, AFrameOfTheHudIsAHandfulOfDrawCalls) {
  state::Game g;
  protocol::WorldSnapshot s;
  s.YouID = "p1";
  for (int q = -10; q <= 10; ++q)
    for (int r = std::max(-10, -q - 10); r <= std::min(10, -q + 10); ++r)
      s.Tiles.push_back({{q, r}, types::Terrain{(q + r) % 3 ? "Meadow" : "Forest"}, 0});
  for (int i = 0; i < 6; ++i) {
    protocol::Player p = player("p" + std::to_string(i + 1), "Player", i);
    p.Avail[types::ResourceType("Wood")] = 12 * i;
    p.LaborShortage = true;
    s.Players.push_back(p);
    protocol::Building b;
    b.ID = "b" + std::to_string(i);
    b.OwnerID = p.ID;
    b.Hex = {i, -i};
    b.Type.Name = i % 2 ? "Headquarters" : "Sawmill";
    b.Construction = 50 * i;
    s.Buildings.push_back(b);
  }
  g.ApplySnapshot(s);
  draw(g, 1280, 800, "error");  // glyphs and the minimap's picture are made here
  auto& dev = platform::detail::Dev();
  dev.Flush();
  const int before = dev.Stats().drawCalls;
  draw(g, 1280, 800, "error");
  EXPECT_LE(dev.Stats().drawCalls - before, 6);
  EXPECT_EQ(hud.Map().Rebuilds(), 1);
}

// What the HUD says, read on a plain grey screen: each text is looked for
// where the HUD places it, by the glyph atlas's own measure.
class HudContent : public HudDraw {
 protected:
  testing::Pixels drawFrame(HudFrame f, int w = 1280, int h = 800) {
    platform::Image screen = platform::Image::New(w, h);
    screen.Fill({100, 100, 100, 255});
    render::Camera cam;
    cam.SetScreen(w, h);
    f.world = &world;
    f.cam = &cam;
    f.screenW = w;
    f.screenH = h;
    hud.Draw(screen, f);
    return testing::Pixels::Of(screen);
  }
  ::testing::AssertionResult text(const testing::Pixels& px, std::string_view s, bool bold,
                                  double size, platform::Color c, double x, double y) {
    return testing::TextAt(px, fonts, s, bold, size, c, x, y);
  }
  // The top of build row i, below the help header as wrapped.
  double rowTop(size_t i) {
    const auto lines = wrapText(fonts, i18n::T("game.buildmenu"), false, 13, 360 - 24);
    return 116 + 16 * double(lines.size() - 1) + 30 * double(i);
  }
  static size_t slot(const char* kind) {
    const auto& all = types::PlaceableBuildings();
    return size_t(std::find(all.begin(), all.end(), types::BuildingType(kind)) - all.begin());
  }
  void add(const char* id, const char* owner, const char* kind, int construction) {
    protocol::Building b;
    b.ID = id;
    b.OwnerID = owner;
    b.Type.Name = kind;
    b.Construction = construction;
    world.Buildings[id] = b;
  }

  state::Game world;
};

TEST_F(HudContent, EachKindsRowCountsTheOwnFinishedBuildingsAndSites) {
  world.YouID = "me";
  world.Players["me"] = player("me", "Ada", 0);
  add("l1", "me", "LumberjackHut", 100);
  add("l2", "me", "LumberjackHut", 100);
  add("l3", "me", "LumberjackHut", 20);
  add("f1", "me", "Forester", 100);
  add("s1", "me", "Sawmill", 0);
  add("hq", "me", "Headquarters", 100);  // not in the build list
  add("r1", "rival", "Farm", 100);
  add("r2", "rival", "Sawmill", 100);
  const testing::Pixels px = drawFrame({});
  struct Case {
    const char* kind;
    const char* done;      // null: no count at all
    const char* building;  // null: no sites counted
  };
  const Case cases[] = {{"LumberjackHut", "×2", " +1"},
                        {"Forester", "×1", nullptr},
                        {"Sawmill", "×0", " +1"},
                        {"Farm", nullptr, nullptr},
                        {"Stonemason", nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const double cy = rowTop(slot(c.kind)) + 15;
    const std::string name = i18n::BuildingName(types::BuildingType(c.kind));
    EXPECT_TRUE(text(px, name, true, 16, hudText, 72, cy - 9));
    const double cx = 72 + uiTextW(fonts, name, true, 16) + 8;
    if (!c.done) {
      EXPECT_TRUE(testing::Uniform(px, int(cx) - 4, int(cy) - 8, int(cx) + 40, int(cy) + 8));
      continue;
    }
    EXPECT_TRUE(text(px, c.done, false, 13, hudDim, cx, cy - 8));
    const double bx = cx + uiTextW(fonts, c.done, false, 13);
    if (c.building)
      EXPECT_TRUE(text(px, c.building, false, 13, hudAccent, bx, cy - 8));
    else
      EXPECT_TRUE(testing::Uniform(px, int(bx) + 1, int(cy) - 8, int(bx) + 30, int(cy) + 8));
  }
}

TEST_F(HudContent, TheChosenKindsRowAloneIsHighlighted) {
  world.YouID = "me";
  const auto panelGrey = testing::Over(hudPanelBG, {100, 100, 100});
  const auto selected = testing::Over(hudSelBG, panelGrey);
  for (const int chosen : {-1, 0, 5, int(types::PlaceableBuildingCount) - 1}) {
    SCOPED_TRACE(chosen);
    HudFrame f;
    f.selectedBuild = chosen;
    const testing::Pixels px = drawFrame(f);
    for (int i = 0; i < int(types::PlaceableBuildingCount); ++i) {
      // The row's left end, clear of its number and thumbnail.
      const int y = int(rowTop(size_t(i))) + 14;
      EXPECT_TRUE(testing::Near(px.RGB(16, y), i == chosen ? selected : panelGrey))
          << "row " << i << ": " << testing::Show(px.RGB(16, y));
    }
    if (chosen < 0) continue;
    // The name stays readable on the highlight.
    const std::string name = i18n::BuildingName(types::PlaceableBuildings()[size_t(chosen)]);
    EXPECT_TRUE(text(px, name, true, 16, hudText, 72, rowTop(size_t(chosen)) + 6));
  }
}

TEST_F(HudContent, TheLabourWarningShowsOnlyWhileCitizensAreShort) {
  world.YouID = "me";
  for (const bool shortage : {true, false}) {
    SCOPED_TRACE(shortage);
    protocol::Player me = player("me", "Ada", 0);
    me.LaborShortage = shortage;
    world.Players["me"] = me;
    const testing::Pixels px = drawFrame({});
    const std::string warning = "No free citizens — build a house!";
    const double x = 640 - uiTextW(fonts, warning, true, 17) / 2;
    if (shortage)
      EXPECT_TRUE(text(px, warning, true, 17, {255, 210, 120, 255}, x, 50));
    else
      EXPECT_TRUE(testing::Uniform(px, int(x) - 14, 44, int(x) + 200, 76));
  }
}

TEST_F(HudContent, TheStatusPanelReadsTheRateMusicLanguageAndConnection) {
  struct Case {
    bool online, music;
    int64_t latency;
    std::string status, conn;
  };
  const Case cases[] = {
      {true, true, 42, "FPS 30   [M] music:on   [P] pause   [G] grid   [Tab] EN",
       "Connection: online · 42 ms"},
      {false, false, 0, "FPS 30   [M] music:off   [P] pause   [G] grid   [Tab] EN",
       "Connection: offline · 0 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conn);
    HudFrame f;
    f.fps = 29.6;
    f.musicOn = c.music;
    f.online = c.online;
    f.latencyMS = c.latency;
    const testing::Pixels px = drawFrame(f);
    const double w =
        24 + std::max(uiTextW(fonts, c.status, false, 14), uiTextW(fonts, c.conn, false, 14));
    const double x = 1280 - w - 10;
    EXPECT_TRUE(text(px, c.status, false, 14, hudText, x + 12, 12));
    EXPECT_TRUE(text(px, c.conn, false, 14, hudDim, x + 12, 32));
  }
}

}  // namespace
}  // namespace scene
