// The in-game controls: the local checks behind the previews and the pick
// menu, the menu and dialog geometry, and the controls themselves driven by
// keys and mouse against a scripted server that records every command.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "client/i18n/i18n.h"
#include "client/scene/demolish_dialog.h"
#include "client/scene/game.h"
#include "client/scene/in_game_rules.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/pick_menu.h"
#include "client/scene/testing/peer_scene.h"
#include "client/scene/testing/world_records.h"
#include "client/scene/ui_scale.h"
#include "platform/testing/headless_fixture.h"

namespace scene {
namespace {

using hexmap::Hex;
using testing::expect;
using testing::send;

using testing::building;

// A small village: own meadows by a forest and a lake, a high peak, the
// headquarters (four hexes), a hut being built, an unfinished bridge, a pond
// with nothing on it, one road, and a neighbour's sawmill.
protocol::WorldSnapshot village() {
  protocol::WorldSnapshot s;
  s.YouID = "me";
  s.MapRadius = 10;
  s.Tick = 1;
  auto tile = [&](Hex h, const char* t) { s.Tiles.push_back({h, types::Terrain{t}, 0}); };
  for (Hex h :
       {Hex{0, 0}, Hex{1, 0}, Hex{1, -1}, Hex{-1, 1}, Hex{3, 0}, Hex{1, 1}, Hex{5, 5}, Hex{5, 6}})
    tile(h, "Meadow");
  for (Hex h : {Hex{3, -3}, Hex{4, -3}, Hex{3, -2}, Hex{4, -2}}) tile(h, "Meadow");
  tile({2, 0}, "Forest");
  tile({0, 1}, "Water");
  tile({-2, 2}, "Water");
  tile({-1, 0}, "HighMountains");
  protocol::Player me;
  me.ID = "me";
  me.Name = "Ada";
  me.Avail[types::ResourceType("Planks")] = 2;
  me.Avail[types::ResourceType("Wood")] = 2;
  protocol::Player other;
  other.ID = "rival";
  other.Name = "Bot";
  s.Players = {me, other};
  s.Territory["me"] = {{0, 0}, {1, 0}, {1, -1}, {-1, 0}, {0, 1}, {-1, 1}, {3, 0}, {1, 1}, {-2, 2}};
  s.Territory["rival"] = {{5, 5}};
  s.Buildings = {building("hq", "me", {3, -3}, "Headquarters", 100),
                 building("hut", "me", {1, -1}, "LumberjackHut", 40),
                 building("bridge", "me", {0, 1}, "Bridge", 10),
                 building("saw", "rival", {5, 5}, "Sawmill", 100)};
  s.Roads["me"] = {{{-1, 1}, {0, 0}}};
  return s;
}

state::Game villageWorld() {
  state::Game g;
  g.ApplySnapshot(village());
  return g;
}

TEST(InGameRules, PlacementGhost) {
  const state::Game g = villageWorld();
  struct Case {
    const char* kind;
    Hex h;
    bool want;
    const char* why;
  };
  const Case cases[] = {
      {"LumberjackHut", {1, 0}, true, "own meadow beside the forest, two planks at hand"},
      {"Sawmill", {1, 1}, true, "no neighbour needed"},
      {"Farm", {1, 1}, false, "three planks needed, two available"},
      {"Sawmill", {0, 0}, false, "the road runs there"},
      {"Sawmill", {9, 9}, false, "unknown tile"},
      {"Sawmill", {0, 1}, false, "water is not buildable"},
      {"Sawmill", {5, 6}, false, "nobody's land"},
      {"Sawmill", {4, -2}, false, "a hex of the headquarters' footprint"},
      {"Sawmill", {1, -1}, false, "the hut's site"},
      {"Bridge", {-2, 2}, true, "open own water, two wood at hand"},
      {"Bridge", {0, 1}, false, "the bridge site is there already"},
      {"Bridge", {1, 1}, false, "a bridge needs water"},
      {"Mine", {1, 1}, false, "no deposit, and no castle"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(canPlaceLocally(g, types::BuildingType(c.kind), c.h), c.want) << c.why;

  state::Game stranger = g;
  stranger.YouID = "nobody";  // not yet in the snapshot: nothing is affordable
  EXPECT_FALSE(canPlaceLocally(stranger, types::BuildingType("Sawmill"), {-1, 1}));
  EXPECT_EQ(availableLocal(stranger, types::ResourceType("Planks")), 0);
}

TEST(InGameRules, RoadsDemolitionAndPriority) {
  const state::Game g = villageWorld();
  EXPECT_FALSE(roadPathValid(g, {}));
  EXPECT_TRUE(roadPathValid(g, {{0, 0}, {1, 0}}));
  EXPECT_TRUE(roadPathValid(g, {{0, 0}, {0, 1}}));     // over the own bridge site
  EXPECT_FALSE(roadPathValid(g, {{-1, 1}, {-2, 2}}));  // open water needs a bridge first
  EXPECT_FALSE(roadPathValid(g, {{1, 0}, {2, 0}}));    // the forest is not own land
  EXPECT_FALSE(roadPathValid(g, {{0, 0}, {9, 9}}));    // unknown tile
  EXPECT_FALSE(roadPathValid(g, {{0, 0}, {-1, 0}}));   // the peak cannot be walked
  EXPECT_FALSE(roadPathValid(g, {{1, 0}, {1, -1}}));   // the hut stands there
  EXPECT_FALSE(roadPathValid(g, {{1, 0}, {3, 0}}));    // not neighbours
  EXPECT_FALSE(roadPathValid(g, {{0, 0}, {-1, 1}}));   // the road is there already
  EXPECT_TRUE(roadPathValid(g, {{1, 0}}));             // a road may start here
  EXPECT_FALSE(roadPathValid(g, {{2, 0}}));            // but not on the rival's forest

  EXPECT_FALSE(canDemolish(g, {3, -3}));  // the headquarters, at its anchor
  EXPECT_FALSE(canDemolish(g, {4, -2}));  // and on another hex of it
  EXPECT_TRUE(canDemolish(g, {1, -1}));
  EXPECT_FALSE(canDemolish(g, {5, 5}));  // the neighbour's
  EXPECT_TRUE(canDemolish(g, {-1, 1}));  // own road
  EXPECT_FALSE(canDemolish(g, {1, 0}));  // bare land

  EXPECT_TRUE(canSetPriority(g, {1, -1}));
  EXPECT_FALSE(canSetPriority(g, {3, -3}));  // finished
  EXPECT_FALSE(canSetPriority(g, {5, 5}));
}

TEST(InGameRules, TheRoadPreviewIsThePathTheClickWouldMake) {
  struct Case {
    std::vector<Hex> path;
    Hex click;
    std::vector<Hex> want;
  };
  const Case cases[] = {
      {{}, {1, 0}, {{1, 0}}},
      {{{0, 0}}, {1, 0}, {{0, 0}, {1, 0}}},
      {{{0, 0}, {1, 0}}, {1, 0}, {{0, 0}, {1, 0}}},  // the end again changes nothing
      {{{0, 0}, {1, 0}}, {0, 0}, {{0, 0}, {1, 0}, {0, 0}}},
      {{{0, 0}, {1, 0}}, {3, 0}, {{3, 0}}},  // away from the end: a new road
  };
  for (const Case& c : cases) EXPECT_EQ(roadAfterClick(c.path, c.click), c.want);

  // Hovering the free meadow away from the road's end shows the new road
  // that a click there begins, green, not the old one with a gap.
  const state::Game g = villageWorld();
  const std::vector<Hex> drawn{{0, 0}, {1, 0}};
  EXPECT_TRUE(roadPathValid(g, roadAfterClick(drawn, {3, 0})));
  EXPECT_FALSE(roadPathValid(g, {{0, 0}, {1, 0}, {3, 0}}));
  // Back onto its own start the road would cross itself.
  EXPECT_FALSE(roadPathValid(g, roadAfterClick(drawn, {0, 0})));
}

TEST(InGameRules, OptionsCostsAndHoverLines) {
  i18n::Set("en");
  const state::Game g = villageWorld();
  const auto water = buildOptionsFor(types::Terrain{"Water"});
  ASSERT_EQ(water.size(), 1u);
  EXPECT_EQ(water[0].Name, "Bridge");
  EXPECT_EQ(buildOptionsFor(types::Terrain{"Meadow"}).size(), types::PlaceableBuildingCount);

  // Catalogue order, whatever order the cost was written in.
  const auto schloss = costList(types::BuildingType("Schloss"));
  ASSERT_EQ(schloss.size(), 2u);
  EXPECT_EQ(schloss[0].res.Name, "Planks");
  EXPECT_EQ(schloss[0].amount, 100);
  EXPECT_EQ(schloss[1].res.Name, "Stone");
  EXPECT_TRUE(costList(types::BuildingType("Headquarters")).empty());

  protocol::Building site = building("s", "me", {0, 0}, "Schloss", 10);
  site.Build[size_t(types::ResourceIndex("Planks"))] = 40;
  EXPECT_EQ(missingMaterials(site), "60 Planks, 50 Stone");
  site.Build[size_t(types::ResourceIndex("Planks"))] = 100;
  site.Build[size_t(types::ResourceIndex("Stone"))] = 60;  // more than asked: nothing missing
  EXPECT_EQ(missingMaterials(site), "");

  EXPECT_EQ(storedGoods(g, g.Buildings.at("hq")), (std::vector<std::string>{"storage: empty"}));
  protocol::Building mill = building("m", "rival", {5, 5}, "Sawmill", 100);
  mill.Input = 3;
  mill.Output = 1;
  mill.Food = 2;
  EXPECT_EQ(storedGoods(g, mill),
            (std::vector<std::string>{"in: 3 Wood", "out: 1 Planks", "food: 2"}));
  EXPECT_TRUE(storedGoods(g, building("h", "me", {0, 0}, "SmallHouse", 100)).empty());
  i18n::Set("de");
}

TEST(InGameGeometry, PickMenuRowsAndPlacement) {
  EXPECT_EQ(pickRowAt(100, 200, 150, 223), -1);  // the header
  EXPECT_EQ(pickRowAt(100, 200, 150, 224), 0);   // the first row starts 24 below the top
  EXPECT_EQ(pickRowAt(100, 200, 150, 251), 0);
  EXPECT_EQ(pickRowAt(100, 200, 150, 252), 1);
  EXPECT_EQ(pickRowAt(100, 200, 99, 230), -1);  // left of the menu
  EXPECT_EQ(pickRowAt(100, 200, 400, 230), 0);  // its right edge still counts
  EXPECT_EQ(pickRowAt(100, 200, 401, 230), -1);

  using P = std::pair<int, int>;
  EXPECT_EQ(clampPickMenu(100, 100, 3, 1280, 720), P(100, 100));
  EXPECT_EQ(clampPickMenu(1100, 700, 3, 1280, 720), P(980, 604));  // 720 - 3 × 28 - 32
  EXPECT_EQ(clampPickMenu(10, 300, 21, 1280, 720), P(10, 100));    // 720 - 21 × 28 - 32
  EXPECT_EQ(clampPickMenu(10, 300, 30, 1280, 720), P(10, 0));      // taller than the screen
  EXPECT_EQ(clampPickMenu(100, 100, 1, 200, 720), P(0, 100));      // wider than the screen
}

TEST(InGameGeometry, DemolishDialogButtonsOn1280x720) {
  // Buttons at y 370..414; cancel at x 498..628, demolish at 652..782.
  struct Case {
    int x, y, want;
  };
  const Case cases[] = {{498, 370, 0},  {628, 414, 0}, {497, 390, -1}, {629, 390, -1},
                        {640, 390, -1}, {652, 390, 1}, {782, 370, 1},  {783, 390, -1},
                        {700, 369, -1}, {700, 415, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(confirmButtonAt(1280, 720, c.x, c.y), c.want) << c.x << "," << c.y;
}

class HoverBox : public platform::testing::HeadlessTest {};

// With a gamepad the cursor is its crosshair, while the mouse rests
// wherever it was left: the box belongs beside the cursor, at any scale.
TEST_F(HoverBox, FollowsTheCursorNotTheMouse) {
  for (const int percent : {100, 150}) {
    SCOPED_TRACE(percent);
    settings::LocalConfig prefs;
    prefs.UiScale = percent;
    Context ctx(prefs, Launch{}, nullptr);
    ctx.world.ApplySnapshot(village());
    ctx.SetWindow(1920, 1200);
    ASSERT_DOUBLE_EQ(ctx.uiScale, percent / 100.0);
    InGameScreen game(ctx);
    ctx.curX = 600, ctx.curY = 300;
    ctx.mouseX = 1200, ctx.mouseY = 750;
    platform::Image ui = platform::Image::New(ctx.screenW, ctx.screenH);
    ui.Fill({200, 200, 200, 255});
    game.drawHoverInfo(ctx, ui, {2, 0});
    const auto px = ui.ReadPixels();
    // The box's top margin, above its first line, 14 units below and right
    // of the point it belongs to.
    auto boxAt = [&](int x, int y) {
      const int ux = int(x / ctx.uiScale) + 14 + 2, uy = int(y / ctx.uiScale) + 14 - 3;
      return At(px, ctx.screenW, ux, uy).r;
    };
    EXPECT_LT(boxAt(ctx.curX, ctx.curY), 100) << "no box at the cursor";
    EXPECT_EQ(boxAt(ctx.mouseX, ctx.mouseY), 200) << "a box at the resting mouse";
  }
}

// The scene in a game of the village, served by a scripted peer.
class InGame : public testing::PeerScene {
 protected:
  void start(std::vector<testing::Step> more = {}) {
    std::vector<testing::Step> script{expect("Hello"), send("StateSnapshot", village())};
    for (auto& s : more) script.push_back(std::move(s));
    PeerScene::start(std::move(script));
    ASSERT_TRUE(until([&] { return game->CurrentPhase() == PhaseInGame; }));
    sounds.clear();  // from here on only the game's own
  }
  using PeerScene::click;
  // The screen point whose pick is hex h: hexAt looks a fifth of a hex lower.
  std::pair<int, int> pointOf(Hex h) const {
    const auto p = game->Cam().Layout().ToPixel(h);
    return {int(std::lround(p.X)), int(std::lround(p.Y - 0.2 * game->Cam().HexSize))};
  }
  void moveTo(Hex h) {
    const auto [x, y] = pointOf(h);
    rt.mouseMove(x, y);
  }
  void click(Hex h) {
    const auto [x, y] = pointOf(h);
    click(x, y);
  }
  void rightDrag(int x, int y, int dx, int dy) {
    rt.mouseButton(SDL_BUTTON_RIGHT, true, x, y);
    step();
    rt.mouseButton(SDL_BUTTON_RIGHT, false, x + dx, y + dy);
    step();
  }
  int count(const std::string& type) {
    int n = 0;
    for (const auto& m : peer->Received()) n += m.first == type;
    return n;
  }
  // Waits until the peer has received n messages of a type and returns the
  // payload of the last one.
  std::string awaitNth(const std::string& type, int n) {
    EXPECT_TRUE(until([&] { return count(type) >= n; })) << "no " << type << " #" << n;
    return peer->LastPayloadOf(type);
  }
};

TEST_F(InGame, RightClickOpensThePickMenuButARightDragPans) {
  start();
  const auto [x, y] = pointOf({1, 0});
  struct Case {
    int dx, dy;
    bool opens;
  };
  for (const Case& c : {Case{6, 0, true}, Case{7, 0, false}, Case{4, 4, true}, Case{5, 4, false}}) {
    rightDrag(x, y, c.dx, c.dy);
    EXPECT_EQ(game->PickMenuOpen(), c.opens) << c.dx << "×" << c.dy;
    if (!c.opens) continue;
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(game->PickMenuOpen());
    EXPECT_FALSE(game->InGameMenuOpen()) << "the Escape that closes the menu does nothing else";
  }
}

// An interface scale and the window it is chosen in.
struct Scaled {
  int percent, w, h;
};
class InGameScaled : public InGame, public ::testing::WithParamInterface<Scaled> {};

TEST_P(InGameScaled, ThePickMenuIsTheClickedHexs) {
  const Scaled c = GetParam();
  configure = [&](settings::LocalConfig& prefs, Launch&) { prefs.UiScale = c.percent; };
  PeerScene::startInGame(village(), c.w, c.h);
  const double scale = UiScaleFor(c.percent, 0, c.w, c.h);
  ASSERT_DOUBLE_EQ(scale, c.percent / 100.0) << "the window is too small for the scale";
  // Water offers the bridge alone, the forest beside it every kind: a menu
  // looked up at the interface's units instead of the window's pixels
  // belongs to some other hex.
  const auto [wx, wy] = pointOf({0, 1});
  rightDrag(wx, wy, 0, 0);
  ASSERT_TRUE(game->PickMenuOpen());
  ASSERT_EQ(game->PickOptions().size(), 1u);
  EXPECT_EQ(game->PickOptions()[0].Name, "Bridge");
  // The menu opens at the pointer, which the interface counts in its units.
  EXPECT_NEAR(game->PickMenuAt().first, wx / scale, 1);
  press(SDL_SCANCODE_ESCAPE);
  const auto [fx, fy] = pointOf({2, 0});
  rightDrag(fx, fy, 0, 0);
  ASSERT_TRUE(game->PickMenuOpen());
  EXPECT_EQ(game->PickOptions().size(), types::PlaceableBuildingCount);
}

INSTANTIATE_TEST_SUITE_P(Scales, InGameScaled,
                         ::testing::Values(Scaled{125, 1600, 1000}, Scaled{125, 1920, 1080},
                                           Scaled{150, 1920, 1200}, Scaled{150, 2400, 1500},
                                           Scaled{200, 2560, 1600}, Scaled{200, 3200, 1800}),
                         [](const ::testing::TestParamInfo<Scaled>& info) {
                           const Scaled& c = info.param;
                           return std::to_string(c.percent) + "_percent_at_" + std::to_string(c.w) +
                                  "x" + std::to_string(c.h);
                         });

TEST_F(InGame, ThePickMenuHoldsTheGameUntilItCloses) {
  start();
  press(SDL_SCANCODE_1);  // a chosen kind is dropped when the menu opens
  const auto [x, y] = pointOf({1, 0});
  rightDrag(x, y, 0, 0);
  ASSERT_TRUE(game->PickMenuOpen());
  EXPECT_EQ(game->SelectedBuild(), -1);
  EXPECT_EQ(game->PickOptions().size(), types::PlaceableBuildingCount);
  const double offsetX = game->Cam().OffsetX, hexSize = game->Cam().HexSize;
  for (auto sc :
       {SDL_SCANCODE_P, SDL_SCANCODE_G, SDL_SCANCODE_R, SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_PLUS})
    rt.key(sc);
  rt.key(SDL_SCANCODE_LEFT);
  step();
  EXPECT_TRUE(game->PickMenuOpen());
  EXPECT_FALSE(game->World().Paused);
  EXPECT_FALSE(game->ShowGrid());
  EXPECT_FALSE(game->RoadMode());
  EXPECT_EQ(game->Cam().OffsetX, offsetX);
  EXPECT_EQ(game->Cam().HexSize, hexSize);

  // A click on the header closes the menu and places nothing.
  const auto [px, py] = game->PickMenuAt();
  click(px + 100, py + 10);
  EXPECT_FALSE(game->PickMenuOpen());

  // On water the only offer is a bridge; its row places one there. The
  // unfinished bridge also offers demolition and priority rows.
  const auto [wx, wy] = pointOf({0, 1});
  rightDrag(wx, wy, 0, 0);
  ASSERT_TRUE(game->PickMenuOpen());
  ASSERT_EQ(game->PickOptions().size(), 1u);
  EXPECT_EQ(game->PickOptions()[0].Name, "Bridge");
  const auto [bx, by] = game->PickMenuAt();
  click(bx + 100, by + kPickHeader + 5);
  const std::string placed = awaitNth("PlaceBuilding", 1);
  EXPECT_NE(placed.find("\"buildingType\":\"Bridge\""), std::string::npos) << placed;
  EXPECT_NE(placed.find("\"q\":0,\"r\":1"), std::string::npos) << placed;

  // The demolish row (second) opens the dialog for that hex.
  rightDrag(wx, wy, 0, 0);
  click(bx + 100, by + kPickHeader + kPickRowPitch + 5);
  EXPECT_TRUE(game->ConfirmDemolishOpen());
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->ConfirmDemolishOpen());

  // On the hut's site the last row, below every kind and the demolish row,
  // sets the site's priority.
  const auto [hx, hy] = pointOf({1, -1});
  rightDrag(hx, hy, 0, 0);
  ASSERT_TRUE(game->PickMenuOpen());
  const auto [sx, sy] = game->PickMenuAt();
  const int priorityRow = int(types::PlaceableBuildingCount) + 1;
  click(sx + 100, sy + kPickHeader + kPickRowPitch * priorityRow + 5);
  const std::string priority = awaitNth("SetPriority", 1);
  EXPECT_NE(priority.find("\"q\":1,\"r\":-1"), std::string::npos) << priority;
  EXPECT_EQ(count("PlaceBuilding"), 1);
  EXPECT_EQ(count("Demolish"), 0);
}

TEST_F(InGame, RoadsAreClickedHexByHexAndBuiltWithTwoOrMore) {
  start();
  press(SDL_SCANCODE_1);
  press(SDL_SCANCODE_R);
  EXPECT_TRUE(game->RoadMode());
  EXPECT_EQ(game->SelectedBuild(), -1);
  click(Hex{0, 0});
  click(Hex{1, 0});
  click(Hex{1, 1});
  click(Hex{1, 1});  // the last hex again changes nothing
  EXPECT_EQ(game->RoadPath(), (std::vector<Hex>{{0, 0}, {1, 0}, {1, 1}}));
  click(Hex{3, 0});  // not next to the end: a new road starts
  EXPECT_EQ(game->RoadPath(), (std::vector<Hex>{{3, 0}}));
  press(SDL_SCANCODE_RETURN);  // one hex is no road
  EXPECT_TRUE(game->RoadPath().empty());
  EXPECT_TRUE(game->RoadMode());

  click(Hex{-1, 1});
  click(Hex{0, 0});
  press(SDL_SCANCODE_KP_ENTER);
  const std::string road = awaitNth("BuildRoad", 1);
  EXPECT_NE(road.find("[{\"q\":-1,\"r\":1},{\"q\":0,\"r\":0}]"), std::string::npos) << road;

  // Escape empties a path first and leaves road mode second.
  click(Hex{1, 0});
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(game->RoadMode());
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->RoadMode());
  EXPECT_FALSE(game->InGameMenuOpen());
  // Let everything sent so far arrive, then check no one-hex road went out.
  press(SDL_SCANCODE_P);
  awaitNth("Pause", 1);
  EXPECT_EQ(count("BuildRoad"), 1);
}

TEST_F(InGame, BuildChoiceCyclesAndEscapeDeselectsBeforeOpeningTheMenu) {
  start();
  struct Case {
    SDL_Scancode key;
    int want;
  };
  const Case cases[] = {{SDL_SCANCODE_Q, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_E, 0},
                        {SDL_SCANCODE_Q, 18}, {SDL_SCANCODE_3, 2},  {SDL_SCANCODE_0, 9}};
  for (const Case& c : cases) {
    press(c.key);
    EXPECT_EQ(game->SelectedBuild(), c.want) << SDL_GetScancodeName(c.key);
  }
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(game->SelectedBuild(), -1);
  EXPECT_FALSE(game->InGameMenuOpen());
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(game->InGameMenuOpen());
  // The open menu takes the arrow keys: the camera stays.
  const double offsetX = game->Cam().OffsetX;
  press(SDL_SCANCODE_LEFT);
  EXPECT_EQ(game->Cam().OffsetX, offsetX);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(game->InGameMenuOpen());
  EXPECT_EQ(game->CurrentPhase(), PhaseInGame);
}

TEST_F(InGame, ARefusedPlacementIsShownAndTheChoiceStays) {
  start({expect("PlaceBuilding"), send("Error", protocol::Error{"invalid_placement", "no"})});
  i18n::Set("en");
  press(SDL_SCANCODE_1);
  click(Hex{1, 0});
  const std::string placed = awaitNth("PlaceBuilding", 1);
  EXPECT_NE(placed.find("\"buildingType\":\"LumberjackHut\""), std::string::npos) << placed;
  EXPECT_NE(placed.find("\"q\":1,\"r\":0"), std::string::npos) << placed;
  ASSERT_TRUE(until([&] { return !game->ErrorMessage().empty(); }));
  EXPECT_EQ(game->ErrorMessage(), "Can't build here");
  EXPECT_EQ(game->CurrentPhase(), PhaseInGame);
  EXPECT_EQ(game->SelectedBuild(), 0);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "error"), 1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "click"), 1);
  i18n::Set("de");
}

TEST_F(InGame, DemolishAsksFirstAndPriorityFindsTheBridgeFromTheShore) {
  start();
  moveTo({3, -3});
  press(SDL_SCANCODE_X);  // the headquarters
  EXPECT_FALSE(game->ConfirmDemolishOpen());
  moveTo({5, 5});
  press(SDL_SCANCODE_X);  // the neighbour's sawmill
  EXPECT_FALSE(game->ConfirmDemolishOpen());

  moveTo({1, -1});
  press(SDL_SCANCODE_X);
  ASSERT_TRUE(game->ConfirmDemolishOpen());
  click(1280 / 2 - 142 + 5, 720 / 2 + 10 + 5);  // the cancel button
  EXPECT_FALSE(game->ConfirmDemolishOpen());
  moveTo({1, -1});
  press(SDL_SCANCODE_X);
  press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(game->ConfirmDemolishOpen());
  const std::string demolished = awaitNth("Demolish", 1);
  EXPECT_NE(demolished.find("\"q\":1,\"r\":-1"), std::string::npos) << demolished;

  // Pointing at the meadow beside the lake means the bridge being built on it.
  moveTo({-1, 1});
  press(SDL_SCANCODE_F);
  const std::string priority = awaitNth("SetPriority", 1);
  EXPECT_NE(priority.find("\"q\":0,\"r\":1"), std::string::npos) << priority;

  press(SDL_SCANCODE_P);
  EXPECT_TRUE(game->World().Paused);  // at once, before the server answers
  awaitNth("Pause", 1);
  EXPECT_EQ(count("Demolish"), 1);
}

}  // namespace
}  // namespace scene
