// The in-game frame on the headless GL context: which preview stands under
// the cursor and in which colour, the hover box's lines, the pause banner,
// the message line and the gamepad's crosshair. The world itself is not
// drawn (no pictures are loaded), so everything else on the frame lies over
// its plain ground colour.

#include <gtest/gtest.h>

#include <optional>

#include "client/render/atmosphere.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/message_list.h"
#include "client/scene/testing/frame_probe.h"
#include "client/scene/testing/headless_in_game.h"
#include "client/scene/testing/world_records.h"
#include "client/scene/ui.h"

namespace scene {
namespace {

using hexmap::Hex;
using testing::Pixels;
using RGB = std::tuple<int, int, int>;

// Own meadows of radius 3 around the middle of the screen, a forest east of
// the middle, a lake south of it, a lumberjack's site being built west of it
// with none of its planks delivered, and two planks and two wood to spend.
protocol::WorldSnapshot meadows() {
  protocol::WorldSnapshot s;
  s.YouID = "me";
  s.MapRadius = 5;
  s.Tick = 1;
  testing::LayLand(s, {{{2, 0}, "Forest"}, {{0, 2}, "Water"}});
  protocol::Player me;
  me.ID = "me";
  me.Name = "Ada";
  me.Avail[types::ResourceType("Planks")] = 2;
  me.Avail[types::ResourceType("Wood")] = 2;
  s.Players = {me};
  s.Buildings = {testing::building("hut", "me", {-2, 1}, "LumberjackHut", 30)};
  return s;
}

// The ground colour the frame is cleared to, and the previews' colours, as
// drawn in the light of the game's hour in the middle of the screen, where
// the edges' darkening does not reach.
constexpr platform::Color kGround{18, 22, 28, 255};
constexpr platform::Color kGhostGreen{80, 220, 80, 120}, kGhostRed{220, 70, 70, 120};
constexpr platform::Color kRoadGreen{90, 220, 90, 200}, kRoadRed{220, 80, 80, 200};

class InGameView : public testing::HeadlessInGame {
 protected:
  void SetUp() override {
    HeadlessInGame::SetUp();
    settings::LocalConfig prefs;
    // The help marks would lie under the ghost and change its colour.
    prefs.BuildHelpOff = true;
    prefs.WeatherOff = true;
    Open(meadows(), prefs);
  }
  // Where the preview of hex h is drawn, which is also the point whose hex
  // is h: the scene looks a fifth of a hex below the pointer.
  std::pair<int, int> pointOf(Hex h) const {
    const auto p = ctx->cam.Layout().ToPixel(h);
    return {int(std::lround(p.X)), int(std::lround(p.Y - 0.2 * ctx->cam.HexSize))};
  }
  void hover(Hex h) { std::tie(ctx->curX, ctx->curY) = pointOf(h); }
  Pixels draw() {
    platform::Image screen = platform::Image::New(ctx->physW, ctx->physH);
    std::optional<platform::Image> ui;
    if (ctx->uiScale != 1) ui = screen.Scaled(ctx->uiScale);
    view->drawInGame(*ctx, screen, ui ? *ui : screen);
    return Pixels::Of(screen);
  }
  // A colour as the world's target draws it: over the ground, in the light
  // of the game's hour.
  RGB lit(std::optional<platform::Color> c) const {
    const RGB under = c ? testing::Over(*c, {kGround.r, kGround.g, kGround.b})
                        : RGB{kGround.r, kGround.g, kGround.b};
    const render::Tint k = render::SkyTint(ctx->world.GameTime(), false);
    return {int(std::lround(std::get<0>(under) * k.r)), int(std::lround(std::get<1>(under) * k.g)),
            int(std::lround(std::get<2>(under) * k.b))};
  }
};

TEST_F(InGameView, TheGhostUnderTheCursorIsGreenWhereTheKindMayStandAndRedWhereNot) {
  const auto kindIndex = [](const char* kind) {
    const auto& all = types::PlaceableBuildings();
    return int(std::find(all.begin(), all.end(), types::BuildingType(kind)) - all.begin());
  };
  struct Case {
    const char* kind;  // null: no kind chosen
    Hex h;
    std::optional<platform::Color> want;  // none: the bare ground
    const char* why;
  };
  const Case cases[] = {
      {"LumberjackHut", {1, 0}, kGhostGreen, "own meadow beside the forest"},
      {"LumberjackHut", {0, -1}, kGhostRed, "no forest beside it"},
      {"Sawmill", {0, 2}, kGhostRed, "water"},
      {"Sawmill", {-1, 0}, kGhostGreen, "no neighbour needed"},
      {"Fisher", {0, 1}, kGhostRed, "beside the lake, but three wood needed and two at hand"},
      {"Sawmill", {-2, 1}, kGhostRed, "the site stands there"},
      {"Sawmill", {4, 0}, kGhostRed, "nobody's land"},
      {nullptr, {1, 0}, std::nullopt, "nothing chosen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    view->selectedBuild = c.kind ? kindIndex(c.kind) : -1;
    if (c.kind) {
      // The fixture's premise, in the rule the preview asks.
      ASSERT_EQ(canPlaceLocally(ctx->world, types::BuildingType(c.kind), c.h),
                c.want && c.want->g > c.want->r);
    }
    hover(c.h);
    const Pixels px = draw();
    const auto [x, y] = pointOf(c.h);
    EXPECT_TRUE(testing::Near(px.RGB(x, y), lit(c.want)))
        << "drawn " << testing::Show(px.RGB(x, y)) << ", expected " << testing::Show(lit(c.want));
    // The ghost covers its hex and no more: a hex away lies the bare ground.
    EXPECT_TRUE(testing::Near(px.RGB(x, y - int(1.7 * ctx->cam.HexSize)), lit(std::nullopt)));
  }
}

TEST_F(InGameView, TheBuildHelpMarksEveryHexWhereTheChosenKindMayStand) {
  const auto& all = types::PlaceableBuildings();
  view->selectedBuild =
      int(std::find(all.begin(), all.end(), types::BuildingType("Sawmill")) - all.begin());
  ctx->curX = 5, ctx->curY = 5;  // off the map: no ghost
  const platform::Color mark{80, 220, 80, 110};
  struct Case {
    Hex h;
    bool marked;
  };
  const Case cases[] = {{{-1, 0}, true},  {{1, 0}, true},  {{0, 2}, false},
                        {{-2, 1}, false}, {{4, 0}, false}, {{2, 0}, false}};
  for (const bool off : {false, true}) {
    SCOPED_TRACE(off ? "switched off" : "on");
    ctx->prefs.BuildHelpOff = off;
    const Pixels px = draw();
    for (const Case& c : cases) {
      const auto [x, y] = pointOf(c.h);
      const bool want = c.marked && !off;
      EXPECT_TRUE(testing::Near(px.RGB(x, y), lit(want ? std::optional(mark) : std::nullopt)))
          << c.h.Q << "," << c.h.R << ": " << testing::Show(px.RGB(x, y));
    }
  }
}

TEST_F(InGameView, TheRoadPreviewIsThePathWithTheHoveredHexAppended) {
  view->roadMode = true;
  // Each hovered hex lies below or right of the points looked at: the hover
  // box stands below and right of the cursor.
  struct Point {
    Hex a, b;  // the middle of the step from a to b; a == b: the hex itself
    std::optional<platform::Color> want;
  };
  struct Case {
    std::vector<Hex> path;
    Hex hover;
    std::vector<Point> points;
    const char* why;
  };
  const Case cases[] = {
      {{}, {1, 0}, {{{1, 0}, {1, 0}, kRoadGreen}}, "a road starts at the hovered hex"},
      {{{0, 0}},
       {1, 0},
       {{{0, 0}, {1, 0}, kRoadGreen}, {{1, 0}, {1, 0}, kRoadGreen}},
       "the step to the hovered neighbour"},
      {{{0, 0}, {1, 0}},
       {1, 1},
       {{{0, 0}, {1, 0}, kRoadGreen}, {{1, 0}, {1, 1}, kRoadGreen}},
       "the drawn path and the step on"},
      {{{0, 0}, {0, 1}},
       {0, 2},
       {{{0, 0}, {0, 1}, kRoadRed}, {{0, 1}, {0, 2}, kRoadRed}},
       "into open water: the whole path is red"},
      {{{0, 0}, {1, 0}},
       {-1, -1},
       {{{-1, -1}, {-1, -1}, kRoadGreen}, {{0, 0}, {1, 0}, std::nullopt}},
       "away from the end a new road starts: the old path is not shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    view->roadPath = c.path;
    hover(c.hover);
    const Pixels px = draw();
    for (const Point& p : c.points) {
      const auto [ax, ay] = pointOf(p.a);
      const auto [bx, by] = pointOf(p.b);
      const int x = (ax + bx) / 2, y = (ay + by) / 2;
      EXPECT_TRUE(testing::Near(px.RGB(x, y), lit(p.want)))
          << "at (" << x << ", " << y << ") drawn " << testing::Show(px.RGB(x, y)) << ", expected "
          << testing::Show(lit(p.want));
    }
  }
}

TEST_F(InGameView, TheHoverBoxSaysWhatStandsOnTheHex) {
  protocol::Building hq;
  hq.ID = "hq";
  hq.OwnerID = "me";
  hq.Hex = {1, -3};
  hq.Type.Name = "Headquarters";
  hq.Construction = 100;
  protocol::StateDelta d;
  d.Buildings.push_back(hq);
  ctx->world.ApplyDelta(d);
  struct Case {
    Hex h;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{1, 0}, {"Meadow"}},
      {{2, 0}, {"Forest"}},
      {{-2, 1}, {"Lumberjack · Meadow", "needs: 2 Planks"}},
      {{1, -3}, {"Castle · Meadow", "storage: empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    hover(c.h);
    const Pixels px = draw();
    EXPECT_TRUE(testing::BlockShown(px, [&](platform::Image& ref) {
      textBlock(ref, ctx->curX + 14, ctx->curY + 14, c.lines);
    }));
  }
  // Under an overlay the box is not drawn.
  hover({-2, 1});
  view->overlays.push_back(DemolishDialog{{-2, 1}});
  EXPECT_FALSE(testing::BlockShown(draw(), [&](platform::Image& ref) {
    textBlock(ref, ctx->curX + 14, ctx->curY + 14, {"Lumberjack · Meadow", "needs: 2 Planks"});
  }));
}

TEST_F(InGameView, ThePauseBannerStandsInTheMiddleUnlessTheMenuIsOpen) {
  const auto banner = [&](platform::Image& ref) {
    centerBlock(ref, {"P A U S E D   —   [P] resume"}, ctx->screenW, ctx->screenH);
  };
  // The pointer off the map, so that no hover box shares the frame.
  ctx->curX = 5, ctx->curY = 5;
  EXPECT_FALSE(testing::BlockShown(draw(), banner)) << "running";
  ctx->world.Paused = true;
  EXPECT_TRUE(testing::BlockShown(draw(), banner)) << "paused";
  view->overlays.push_back(InGameMenu{});
  EXPECT_FALSE(testing::BlockShown(draw(), banner)) << "paused under the menu";
}

TEST_F(InGameView, TheMessageLineLeavesARefusalToTheErrorLine) {
  using K = state::MessageKind;
  ctx->curX = 5, ctx->curY = 5;  // no hover box
  ctx->errMsg = "Not enough goods";
  const double now = ctx->world.GameTime();
  // The line as drawMessageLine sets it: bold, 16, centred at y = 88.
  const auto lineShown = [&](const Pixels& px, const state::Message& m) {
    const std::string t = MessageText(m);
    const double w = uiTextW(ctx->fonts, t, true, 16);
    return testing::TextAt(px, ctx->fonts, t, true, 16, hudAccent, ctx->screenW * 0.5 - w / 2, 88);
  };
  struct Case {
    const char* what;
    state::Message m;
    bool shown;
  };
  const Case cases[] = {
      {"the refusal the error line shows",
       {K::CommandRefused, now, Hex{1, 0}, "Not enough goods"},
       false},
      {"an earlier refusal, since replaced",
       {K::CommandRefused, now, Hex{1, 0}, "Limit reached"},
       true},
      {"news of the game", {K::SiteFinished, now, Hex{1, 0}, "Sawmill"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->messages.Clear();
    ASSERT_TRUE(view->messages.Add(c.m));
    EXPECT_EQ(bool(lineShown(draw(), c.m)), c.shown);
    EXPECT_EQ(view->messages.Entries().size(), 1u) << "the list keeps it";
  }
}

TEST_F(InGameView, TheCrosshairStandsAtTheCursorWhileAPadIsConnected) {
  // The world is drawn in the window's pixels, and so is the crosshair,
  // whatever the interface's scale.
  for (const int percent : {100, 150}) {
    SCOPED_TRACE(percent);
    ctx->prefs.UiScale = percent;
    ctx->SetWindow(percent == 100 ? 1280 : 1920, percent == 100 ? 720 : 1080);
    ASSERT_DOUBLE_EQ(ctx->uiScale, percent / 100.0);
    view->overlays.clear();
    hover({1, -1});
    const int x = ctx->curX, y = ctx->curY;
    const auto arms = [&](const Pixels& px) {
      int white = 0;
      for (const auto& [dx, dy] :
           {std::pair(-7, 0), std::pair(7, 0), std::pair(0, -7), std::pair(0, 7)}) {
        const auto [r, g, b] = px.RGB(x + dx, y + dy);
        white += r >= 240 && g >= 240 && b >= 240;
      }
      return white;
    };
    ctx->padConnected = false;
    EXPECT_EQ(arms(draw()), 0) << "no pad";
    ctx->padConnected = true;
    const Pixels px = draw();
    EXPECT_EQ(arms(px), 4);
    // The centre stays open, so the hex under it can be seen.
    EXPECT_TRUE(testing::Near(px.RGB(x, y), lit(std::nullopt)));
    view->overlays.push_back(SettingsMenu{});
    EXPECT_EQ(arms(draw()), 0) << "under the settings";
  }
}

}  // namespace
}  // namespace scene
