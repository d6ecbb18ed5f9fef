// What the overlays over the running game draw, on the headless GL context:
// the pick menu's rows, the demolition dialog, the in-game menu and the
// settings with their values, and the trading post's panel. Each overlay is
// opened the way the game opens it and drawn over a plain grey screen; its
// texts are looked for where it places them, by the glyph atlas's measure.

#include <gtest/gtest.h>

#include "client/scene/testing/frame_probe.h"
#include "client/scene/testing/headless_in_game.h"
#include "client/scene/testing/world_records.h"

namespace scene {
namespace {

using hexmap::Hex;
using testing::Pixels;
using RGB = std::tuple<int, int, int>;

using testing::building;

// Own meadows of radius 3 with a lake south of the middle, a bridge being
// built on it, a lumberjack's site put first, a finished sawmill, and a
// finished trading post that sends to the bot "Cy"; a second player "Bo".
protocol::WorldSnapshot hamlet() {
  protocol::WorldSnapshot s;
  s.YouID = "me";
  s.MapRadius = 5;
  s.Tick = 1;
  testing::LayLand(s, {{{0, 2}, "Water"}});
  protocol::Player me;
  me.ID = "me";
  me.Name = "Ada";
  me.Stock[types::ResourceType("Wood")] = 12;
  me.Stock[types::ResourceType("Stone")] = 4;
  protocol::Player bo;
  bo.ID = "b";
  bo.Name = "Bo";
  protocol::Player cy;
  cy.ID = "c";
  cy.Name = "Cy";
  cy.IsBot = true;
  s.Players = {me, bo, cy};
  protocol::Building site = building("hut", "me", {-2, 1}, "LumberjackHut", 30);
  site.Priority = true;
  protocol::Building post = building("post", "me", {2, -1}, "TradingPost", 100);
  post.TradeTarget = "c";
  post.TradeSend[0] = 7;  // wood
  post.TradeSend[2] = 3;  // stone
  s.Buildings = {building("bridge", "me", {0, 2}, "Bridge", 10), site,
                 building("saw", "me", {1, 1}, "Sawmill", 100), post};
  return s;
}

const RGB kGrey{100, 100, 100};

class OverlayDraw : public testing::HeadlessInGame {
 protected:
  void SetUp() override {
    HeadlessInGame::SetUp();
    Open(hamlet());
  }
  // One update without input puts the overlays opened so far on the stack.
  void settle() { view->Update(*ctx, input::Actions{}, 0); }
  // The top overlay drawn over a plain grey screen.
  Pixels drawTop() {
    platform::Image ui = platform::Image::New(ctx->screenW, ctx->screenH);
    ui.Fill({100, 100, 100, 255});
    std::visit([&](const auto& o) { o.Draw(*ctx, *view, ui); }, view->overlays.back());
    return Pixels::Of(ui);
  }
  ::testing::AssertionResult text(const Pixels& px, std::string_view s, bool bold, double size,
                                  platform::Color c, double x, double y) {
    return testing::TextAt(px, ctx->fonts, s, bold, size, c, x, y);
  }
  double width(std::string_view s, bool bold, double size) {
    return uiTextW(ctx->fonts, s, bold, size);
  }
  // The pointer, as the overlays read it, at (x, y) in interface units.
  void pointAt(int x, int y) { ctx->mouseX = x, ctx->mouseY = y; }
};

TEST_F(OverlayDraw, ThePickMenuOffersTheHexsKindsWithCostsThenDemolitionAndPriority) {
  const RGB panelGrey = testing::Over(hudPanelBG, kGrey);
  struct Case {
    Hex h;
    std::vector<std::string> kinds;  // the first rows' names; all placeable kinds when empty
    const char* priority;            // the priority row's text; null: no such row
    bool demolish;
  };
  const Case cases[] = {
      {{0, 2}, {"Bridge"}, "Set priority ★", true},
      {{-2, 1}, {}, "Clear priority", true},
      {{1, 1}, {}, nullptr, true},
      {{1, 0}, {}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h.Q) + "," + std::to_string(c.h.R));
    view->overlays.clear();
    view->openPickMenu(*ctx, c.h, 480, 60);
    settle();
    ASSERT_FALSE(view->overlays.empty());
    const PickMenu& menu = std::get<PickMenu>(view->overlays.back());
    pointAt(0, 0);  // on no row
    const Pixels px = drawTop();
    const double x = menu.x, first = menu.y + kPickHeader;
    EXPECT_TRUE(text(px, "Build what here?  [Esc] cancel", false, 13, hudDim, x + 10, menu.y + 5));
    const size_t n = c.kinds.empty() ? types::PlaceableBuildingCount : c.kinds.size();
    ASSERT_EQ(menu.opts.size(), n);
    for (size_t i = 0; i < n; ++i) {
      const types::BuildingType& bt =
          c.kinds.empty() ? types::PlaceableBuildings()[i] : types::BuildingType(c.kinds[i]);
      SCOPED_TRACE(bt.Name);
      const double ry = first + kPickRowPitch * double(i);
      // Without pictures a kind's thumbnail is a grey square.
      EXPECT_EQ(px.RGB(int(x) + 21, int(ry) + 14), RGB(120, 120, 130));
      EXPECT_TRUE(text(px, i18n::BuildingName(bt), true, 15, hudText, x + 40, ry + 5));
      // The cost chips end at the right edge, the catalogue's first good leftmost.
      double cx = x + kPickWidth - 12;
      const std::vector<CostEntry> cost = costList(bt);
      ASSERT_FALSE(cost.empty());
      for (auto it = cost.rbegin(); it != cost.rend(); ++it) {
        const std::string amount = std::to_string(it->amount);
        cx -= width(amount, true, 13);
        EXPECT_TRUE(text(px, amount, true, 13, hudText, cx, ry + 6)) << it->res.Name;
        cx -= 22;
      }
    }
    double ry = first + kPickRowPitch * double(n);
    if (c.demolish) {
      EXPECT_TRUE(text(px, "Demolish  [X]", true, 15, {255, 200, 195, 255}, x + 10, ry + 5));
      ry += kPickRowPitch;
    }
    if (c.priority) {
      const platform::Color colour = std::string_view(c.priority) == "Clear priority"
                                         ? platform::Color{180, 200, 230, 255}
                                         : hudAccent;
      EXPECT_TRUE(text(px, c.priority, true, 15, colour, x + 10, ry + 5));
      ry += kPickRowPitch;
    }
    // Nothing but the panel's bottom margin below the last row.
    EXPECT_TRUE(testing::Near(px.RGB(int(x) + 150, int(ry) + 3), panelGrey));
    EXPECT_TRUE(testing::Near(px.RGB(int(x) + 150, int(ry + kPickBottom) + 2), kGrey));
  }
}

TEST_F(OverlayDraw, ThePickMenusRowUnderThePointerIsHighlighted) {
  view->openPickMenu(*ctx, {0, 2}, 480, 60);
  settle();
  const PickMenu& menu = std::get<PickMenu>(view->overlays.back());
  const RGB panelGrey = testing::Over(hudPanelBG, kGrey);
  const RGB blue = testing::Over(hudSelBG, panelGrey);
  const RGB red = testing::Over({150, 60, 50, 220}, panelGrey);
  // Rows: the bridge, demolition, priority.
  const struct {
    int row;
    std::vector<RGB> want;
  } cases[] = {{-1, {panelGrey, panelGrey, panelGrey}},
               {0, {blue, panelGrey, panelGrey}},
               {1, {panelGrey, red, panelGrey}},
               {2, {panelGrey, panelGrey, blue}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const int first = menu.y + kPickHeader;
    pointAt(menu.x + 200, c.row < 0 ? menu.y + 5 : first + kPickRowPitch * c.row + 12);
    const Pixels px = drawTop();
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(
          testing::Near(px.RGB(menu.x + 6, first + kPickRowPitch * i + 2), c.want[size_t(i)]))
          << "row " << i << ": "
          << testing::Show(px.RGB(menu.x + 6, first + kPickRowPitch * i + 2));
  }
}

TEST_F(OverlayDraw, TheDemolishDialogAsksWithTwoButtonsOverTheDimmedGame) {
  view->askDemolish(*ctx, {1, 1});
  settle();
  ASSERT_TRUE(std::holds_alternative<DemolishDialog>(view->overlays.back()));
  const RGB dim = testing::Over({0, 0, 0, 150}, kGrey);
  const RGB dark = testing::Over(hudPanelBG, dim), blue = testing::Over(hudSelBG, dim);
  const RGB red = testing::Over({150, 60, 50, 220}, dim);
  const int cx = 640, cy = 370;
  struct Case {
    int mouseX;
    bool pad;
    RGB cancel, yes;
    const char* hint;
  };
  const Case cases[] = {
      {0, false, dark, red, "Enter: yes · Esc: cancel"},
      {cx - 100, false, blue, red, "Enter: yes · Esc: cancel"},
      {cx + 100, false, dark, blue, "Enter: yes · Esc: cancel"},
      // With a pad the resting mouse picks nothing, and the help names the pad's buttons.
      {cx + 100, true, dark, red, "A: yes · B: cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint + std::to_string(c.mouseX));
    ctx->padConnected = ctx->padHints = c.pad;
    pointAt(c.mouseX, cy + 20);
    const Pixels px = drawTop();
    EXPECT_TRUE(testing::Near(px.RGB(5, 5), dim)) << testing::Show(px.RGB(5, 5));
    EXPECT_TRUE(testing::Near(px.RGB(cx - 138, cy + 4), c.cancel));
    EXPECT_TRUE(testing::Near(px.RGB(cx + 16, cy + 4), c.yes));
    EXPECT_TRUE(testing::Near(px.RGB(cx, cy + 22), dim)) << "between the buttons";
    const std::string title = "Really demolish?";
    EXPECT_TRUE(text(px, title, true, 22, hudText, cx - width(title, true, 22) / 2, 310));
    // Each label inside its button, however long its translation.
    for (const auto& [label, bx] :
         {std::pair("Cancel", cx - 142), std::pair("Yes, demolish", cx + 12)}) {
      const double size = fitSize(ctx->fonts, label, true, 18, kConfirmButtonW - 12);
      EXPECT_LE(width(label, true, size), kConfirmButtonW - 12) << label;
      EXPECT_TRUE(text(px, label, true, size, hudText, bx + 65 - width(label, true, size) / 2,
                       cy + 11 + (18 - size) / 2));
    }
    EXPECT_TRUE(text(px, c.hint, false, 14, hudDim, cx - width(c.hint, false, 14) / 2, 426));
  }
}

TEST_F(OverlayDraw, TheMenuNamesItsRowsAndTheChosenOneInBold) {
  const int n = int(kMenuOptions.size());
  const int x0 = menuLeft(1280), y0 = menuTop(720, n);
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused);
    ctx->world.Paused = paused;
    view->overlays.clear();
    view->openInGameMenu(*ctx);
    settle();
    std::get<InGameMenu>(view->overlays.back()).list.sel = 1;
    const Pixels px = drawTop();
    EXPECT_TRUE(text(px, "Menu", true, 22, hudText, x0, y0 - 44));
    const std::vector<std::string> rows = {"Resume", paused ? "Unpause" : "Pause", "Settings",
                                           "Back to main menu", "Quit game"};
    const RGB dim = testing::Over({0, 0, 0, 130}, kGrey);
    for (int i = 0; i < n; ++i) {
      const int ry = y0 + kMenuRowPitch * i;
      EXPECT_TRUE(text(px, rows[size_t(i)], i == 1, 18, hudText, 640 - 144, ry + 8));
      EXPECT_TRUE(
          testing::Near(px.RGB(x0 + 4, ry + 4), testing::Over(i == 1 ? hudSelBG : hudPanelBG, dim)))
          << "row " << i;
    }
    const std::string help = "Up/Down: select · Enter: OK · Esc: back";
    EXPECT_TRUE(
        text(px, help, false, 14, hudDim, 640 - width(help, false, 14) / 2, y0 + n * 40 + 10));
  }
}

TEST_F(OverlayDraw, TheSettingsShowEachValueAtTheRowsRightEnd) {
  struct Case {
    const char* what;
    std::function<void(Context&)> set;
    std::vector<std::string> values;  // per row; empty: no value
  };
  const Case cases[] = {
      {"as started",
       [](Context&) {},
       {"off", "on", "full", "off", "off", "off", "on", "100 %", "30 per second", ""}},
      {"every switch turned",
       [](Context& c) {
         c.prefs.WeatherOff = true;
         c.prefs.ReducedFx = true;
         c.showGrid = true;
         c.prefs.Fullscreen = true;
         c.prefs.EdgeScroll = true;
         c.prefs.BuildHelpOff = true;
         c.prefs.UiScale = 0;
         c.prefs.FrameRate = 60;
       },
       {"off", "off", "reduced", "on", "on", "on", "off", "automatic (100 %)", "60 per second",
        ""}},
  };
  const int n = int(kSettingsOptions.size());
  const int y0 = menuTop(720, n);
  for (const Case& c : cases) ASSERT_EQ(c.values.size(), size_t(n)) << c.what;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(*ctx);
    ctx->SetWindow(1280, 720);
    view->overlays.clear();
    view->Open(SettingsMenu{});
    settle();
    const Pixels px = drawTop();
    EXPECT_TRUE(text(px, "Settings", true, 22, hudText, menuLeft(1280), y0 - 44));
    for (int i = 0; i < n; ++i) {
      const std::string& v = c.values[size_t(i)];
      const double ry = y0 + kMenuRowPitch * i;
      // The name stays whole: a value that ran into it would change its pixels.
      const std::string label = i18n::T(kSettingsOptions[size_t(i)]);
      EXPECT_TRUE(text(px, label, i == 0, 18, hudText, 640 - 144, ry + 8));
      if (v.empty()) {
        EXPECT_TRUE(testing::Uniform(px, 640 + 60, int(ry) + 6, 640 + 150, int(ry) + 28));
        continue;
      }
      // A long value is set smaller, to fit beside the name.
      const double size = fitSize(ctx->fonts, v, true, 18, 288 - width(label, i == 0, 18) - 12);
      EXPECT_TRUE(text(px, v, true, size, hudAccent, 640 + 144 - width(v, true, size),
                       ry + 8 + (18 - size) / 2))
          << kSettingsOptions[size_t(i)];
    }
  }
}

TEST_F(OverlayDraw, TheTradePanelListsTheTargetAndEachGoodsStockAndAmount) {
  view->openTrade(*ctx, {2, -1});
  settle();
  ASSERT_FALSE(view->overlays.empty());
  const int x0 = tradeLeft(1280), y0 = tradeTop(720);
  const RGB dim = testing::Over({0, 0, 0, 150}, kGrey);
  const RGB panelDim = testing::Over(hudPanelBG, dim), blue = testing::Over(hudSelBG, panelDim);
  for (const int row : {0, 3}) {
    SCOPED_TRACE(row);
    std::get<TradePanel>(view->overlays.back()).row = row;
    const Pixels px = drawTop();
    EXPECT_TRUE(text(px, "Trading Post", true, 20, hudText, x0 + 14, y0 + 9));
    EXPECT_TRUE(text(px, "Target castle", false, 16, hudText, x0 + 14, y0 + 40));
    EXPECT_TRUE(text(px, "Cy", true, 16, hudText, x0 + 340 - width("Cy", true, 16), y0 + 40));
    struct Good {
      const char* name;
      int stock, amount;
    };
    // The first goods in catalogue order.
    const Good goods[] = {{"Wood", 12, 7}, {"Planks", 0, 0}, {"Stone", 4, 3}};
    for (size_t i = 0; i < std::size(goods); ++i) {
      const Good& g = goods[i];
      SCOPED_TRACE(g.name);
      const double ry = y0 + 62 + 26 * double(i);
      EXPECT_TRUE(text(px, g.name, false, 16, hudText, x0 + 14, ry + 4));
      EXPECT_TRUE(
          text(px, "(" + std::to_string(g.stock) + ")", false, 14, hudDim, x0 + 150, ry + 4));
      const std::string amount = std::to_string(g.amount);
      EXPECT_TRUE(
          text(px, amount, true, 16, hudText, x0 + 401 - width(amount, true, 16) / 2, ry + 4));
    }
    // The chosen row alone is highlighted: the target row and the goods' rows.
    for (int r = 0; r < 5; ++r)
      EXPECT_TRUE(testing::Near(px.RGB(x0 + 6, y0 + 36 + 26 * r + 2), r == row ? blue : panelDim))
          << "row " << r << ": " << testing::Show(px.RGB(x0 + 6, y0 + 36 + 26 * r + 2));
    EXPECT_TRUE(
        text(px, "Apply", true, 16, hudText, x0 + 235 - width("Apply", true, 16) / 2, y0 + 520));
  }
}

}  // namespace
}  // namespace scene
