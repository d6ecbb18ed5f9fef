// The trading post panel: its click regions, and the keyboard and mouse edits
// of a post's configuration up to the "ConfigureTrade" the server receives.

#include "client/scene/trade_panel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "client/scene/testing/peer_scene.h"

namespace scene {
namespace {

TEST(TradePanelGeometry, ClickRegionsOn1280x800) {
  // x0 = 405, y0 = 122.
  using K = TradeHit::Kind;
  struct Case {
    int x, y;
    K kind;
    int row;
  };
  const Case cases[] = {
      {845, 128, K::Close, -1}, {869, 152, K::Close, -1}, {870, 152, K::None, -1},
      {753, 158, K::Minus, 0},  {789, 183, K::Minus, 0},  {790, 170, K::Row, 0},
      {823, 170, K::Plus, 0},   {859, 170, K::Plus, 0},   {500, 157, K::None, -1},  // title
      {500, 158, K::Row, 0},    {500, 183, K::Row, 0},    {500, 184, K::Row, 1},
      {753, 184, K::Minus, 1},  {500, 600, K::Row, 17},   {500, 625, K::Row, 17},
      {500, 626, K::None, -1},  {570, 634, K::Apply, -1}, {710, 668, K::Apply, -1},
      {711, 668, K::None, -1},  {570, 669, K::None, -1},  {404, 300, K::None, -1},
      {874, 300, K::Row, 5},    {875, 300, K::None, -1},  {100, 100, K::None, -1},
  };
  for (const Case& c : cases) {
    const TradeHit h = tradeHitAt(1280, 800, c.x, c.y);
    EXPECT_EQ(h.kind, c.kind) << c.x << "," << c.y;
    if (c.kind == K::Row || c.kind == K::Minus || c.kind == K::Plus) {
      EXPECT_EQ(h.row, c.row) << c.x << "," << c.y;
    }
  }
}

protocol::Building post(const char* id, const char* owner, hexmap::Hex h, int construction) {
  protocol::Building b;
  b.ID = id;
  b.OwnerID = owner;
  b.Hex = h;
  b.Type.Name = "TradingPost";
  b.Construction = construction;
  return b;
}

class TradeScene : public testing::PeerScene {
 protected:
  void SetUp() override {
    protocol::WorldSnapshot w = testing::SmallWorld();
    for (auto [id, name] : {std::pair("z", "Zed"), std::pair("a", "Anna")}) {
      protocol::Player p;
      p.ID = id;
      p.Name = name;
      p.IsBot = true;
      w.Players.push_back(p);
    }
    protocol::Building own = post("t1", "me", {-2, 1}, 100);
    own.TradeTarget = "ghost";  // left the game
    own.TradeSend[0] = 99;      // wood
    own.TradeSend[2] = 5;       // stone
    w.Buildings.push_back(own);
    w.Buildings.push_back(post("t2", "a", {-1, -1}, 100));
    w.Buildings.push_back(post("t3", "me", {1, -2}, 60));
    startInGame(w, width, height);
  }
  int width = 1280, height = 720;
  // The screen point whose hex is h: the scene looks a fifth of a hex lower.
  std::pair<int, int> screenOf(hexmap::Hex h) {
    const auto p = game->Cam().Layout().ToPixel(h);
    return {int(p.X), int(p.Y - 0.2 * game->Cam().HexSize)};
  }
  void clickHex(hexmap::Hex h) {
    const auto [x, y] = screenOf(h);
    click(x, y);
  }
  // On 1280 × 720 the panel's corner is (405, 82); row r's middle is at y = 131 + 26 r.
  static int rowY(int r) { return 131 + 26 * r; }
  static constexpr int kMinusX = 771, kPlusX = 841, kEmptyX = 500;
  int amount(int i) const { return game->TradeAmounts()[size_t(i)]; }
};

TEST_F(TradeScene, OnlyTheOwnFinishedPostOpensAndTheOpeningReleaseIsNoClick) {
  const size_t soundsBefore = sounds.size();
  clickHex({-1, -1});  // someone else's post
  clickHex({1, -2});   // an own post still being built
  EXPECT_FALSE(game->TradePanelOpen());
  // Pressed on the post; the button comes up over the stone row's plus box.
  const auto [x, y] = screenOf({-2, 1});
  rt.mouseMove(x, y);
  rt.mouseButton(SDL_BUTTON_LEFT, true, x, y);
  step();
  ASSERT_TRUE(game->TradePanelOpen());
  rt.mouseMove(kPlusX, rowY(3));
  rt.mouseButton(SDL_BUTTON_LEFT, false, kPlusX, rowY(3));
  step();
  EXPECT_EQ(amount(2), 5);
  EXPECT_EQ(game->TradeRow(), 0);
  // The stored target has left: the first other player in id order is chosen.
  EXPECT_EQ(game->TradeTargets(), (std::vector<std::string>{"a", "z"}));
  EXPECT_EQ(game->TradeTargetIndex(), 0);
  EXPECT_EQ(std::vector<std::string>(sounds.begin() + long(soundsBefore), sounds.end()),
            (std::vector<std::string>{"click"}));
}

TEST_F(TradeScene, KeysWrapTheRowsAndTargetsClampTheAmountsAndApply) {
  clickHex({-2, 1});
  ASSERT_TRUE(game->TradePanelOpen());
  press(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(game->TradeTargetIndex(), 1);
  press(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(game->TradeTargetIndex(), 0);  // wrapped
  press(SDL_SCANCODE_LEFT);
  EXPECT_EQ(game->TradeTargetIndex(), 1);
  press(SDL_SCANCODE_RETURN);  // on the target row Enter steps to the next player
  EXPECT_EQ(game->TradeTargetIndex(), 0);
  press(SDL_SCANCODE_UP);
  EXPECT_EQ(game->TradeRow(), 18);  // the apply button
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(game->TradeRow(), 0);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(amount(0), 99);  // the most
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_LEFT);
  EXPECT_EQ(amount(1), 0);  // the least
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(amount(1), 1);  // Enter on a good adds one instead of applying
  EXPECT_TRUE(game->TradePanelOpen());
  for (int i = 0; i < 3; ++i) press(SDL_SCANCODE_UP);
  EXPECT_EQ(game->TradeRow(), 18);
  press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(game->TradePanelOpen());
  ASSERT_TRUE(received("ConfigureTrade"));
  const std::string p = peer->LastPayloadOf("ConfigureTrade");
  EXPECT_NE(p.find(R"("hex":{"q":-2,"r":1})"), std::string::npos) << p;
  EXPECT_NE(p.find(R"("target":"a")"), std::string::npos) << p;
  EXPECT_NE(p.find(R"("send":[99,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0])"), std::string::npos) << p;
  EXPECT_EQ(sounds.back(), "confirm");
}

TEST_F(TradeScene, ClicksMoveTheFocusChangeAmountsAndOnlyApplyOrCloseEndIt) {
  clickHex({-2, 1});
  ASSERT_TRUE(game->TradePanelOpen());
  click(kEmptyX, rowY(5));  // the empty part of a row: focus only
  EXPECT_EQ(game->TradeRow(), 5);
  click(kMinusX, rowY(3));
  EXPECT_EQ(game->TradeRow(), 3);
  EXPECT_EQ(amount(2), 4);
  click(kMinusX, rowY(0));  // the previous target, wrapping
  EXPECT_EQ(game->TradeRow(), 0);
  EXPECT_EQ(game->TradeTargetIndex(), 1);
  const auto before = game->TradeAmounts();
  click(100, 100);          // outside the panel
  click(kEmptyX, rowY(0));  // the target row's band between label and buttons
  EXPECT_TRUE(game->TradePanelOpen());
  EXPECT_EQ(game->TradeAmounts(), before);
  EXPECT_EQ(game->TradeTargetIndex(), 1);
  click(857, 100);  // the close mark discards the edits
  EXPECT_FALSE(game->TradePanelOpen());
  // Reopening starts again from the post; Escape closes without sending.
  clickHex({-2, 1});
  EXPECT_EQ(amount(2), 5);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->TradePanelOpen());
  clickHex({-2, 1});
  click(640, 611);  // apply
  EXPECT_FALSE(game->TradePanelOpen());
  ASSERT_TRUE(received("ConfigureTrade"));
  int sent = 0;
  for (const auto& m : peer->Received()) sent += m.first == "ConfigureTrade";
  EXPECT_EQ(sent, 1);
  EXPECT_NE(peer->LastPayloadOf("ConfigureTrade").find(R"("target":"a")"), std::string::npos);
}

// The same panel with the interface at 150 % in a window of 1920 × 1080: it
// is laid out on 1280 × 720 units, and a click lands where the panel is
// drawn, at one and a half times the units.
class TradeSceneAt150 : public TradeScene {
 protected:
  TradeSceneAt150() {
    width = 1920;
    height = 1080;
    configure = [](settings::LocalConfig& c, Launch&) { c.UiScale = 150; };
  }
  void clickUnits(int x, int y) { click(x * 3 / 2, y * 3 / 2); }
};

TEST_F(TradeSceneAt150, ClicksHitTheScaledPanel) {
  // The world is in the window's pixels: the headquarters in its middle.
  const auto hq = game->Cam().Layout().ToPixel({0, 0});
  EXPECT_NEAR(hq.X, 960, 1);
  EXPECT_NEAR(hq.Y, 540, 1);
  clickHex({-2, 1});
  ASSERT_TRUE(game->TradePanelOpen());
  clickUnits(kPlusX, rowY(3));  // the stone row's plus box
  EXPECT_EQ(amount(2), 6);
  EXPECT_EQ(game->TradeRow(), 3);
  // Where the plus box would be without the scale is the partner row's
  // empty part: nothing changes.
  click(kPlusX, rowY(3));
  EXPECT_EQ(amount(2), 6);
  EXPECT_TRUE(game->TradePanelOpen());
  clickUnits(570, 82 + 512 + 17);  // the apply button
  EXPECT_FALSE(game->TradePanelOpen());
  EXPECT_TRUE(received("ConfigureTrade"));
}

}  // namespace
}  // namespace scene
