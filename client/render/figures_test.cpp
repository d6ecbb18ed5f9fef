#include "client/render/figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/render/hash.h"
#include "client/render/palette.h"
#include "client/render/primitives.h"
#include "client/render/settler_tools.h"
#include "client/render/testing/plain_art.h"
#include "client/render/testing/test_world.h"
#include "client/state/buildings.h"
#include "platform/testing/headless_fixture.h"

namespace render {
namespace {

using testing::CameraAt;
using testing::WorldOf;

// The figure picture: its left half in one colour, its right half in another,
// so that a mirrored figure shows which way it looks.
constexpr platform::Color kLeftHalf{200, 40, 40, 255};
constexpr platform::Color kRightHalf{40, 40, 200, 255};
constexpr int kArtW = 20, kArtH = 40;

constexpr double kHs = 60;
constexpr int kW = 300;

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
  double CentreX() const { return (x0 + x1 + 1) / 2.0; }
};

bool Near(const uint8_t* p, platform::Color c, int tol) {
  return std::abs(p[0] - c.r) <= tol && std::abs(p[1] - c.g) <= tol &&
         std::abs(p[2] - c.b) <= tol && std::abs(p[3] - c.a) <= tol;
}

// Where pixels of colour c lie (c as written, over nothing).
Box BoxOf(const std::vector<uint8_t>& px, platform::Color c, int tol = 6) {
  Box b;
  for (int y = 0; y < kW; ++y)
    for (int x = 0; x < kW; ++x)
      if (Near(&px[(size_t(y) * kW + size_t(x)) * 4], c, tol)) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

// Pixels whose colour, with its alpha taken out, is c: shapes drawn in c at
// any strength.
int CountHue(const std::vector<uint8_t>& px, platform::Color c, int minAlpha = 40, int tol = 6) {
  int n = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const int a = px[i + 3];
    if (a < minAlpha) continue;
    n += std::abs(px[i] * 255 / a - c.r) <= tol && std::abs(px[i + 1] * 255 / a - c.g) <= tol &&
         std::abs(px[i + 2] * 255 / a - c.b) <= tol;
  }
  return n;
}

// The animation time a little into play at which a settler on hex h has tool
// clock t mod 2.2 equal to tt.
double TimeAtTool(hexmap::Hex h, double tt) {
  return 22 + tt - (hashHex(h) % 100) / 30.0;
}
// The animation time at which a settler on h is at walk phase `phase` (mod 2π).
double TimeAtPhase(hexmap::Hex h, double phase) {
  return (phase + 6 * M_PI - (hashHex(h) % 628) / 100.0) / 9;
}

class FiguresTest : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    art_.Add("objects/settler.png", kArtW, kArtH,
             [](int x, int) { return x < kArtW / 2 ? kLeftHalf : kRightHalf; });
    sprites_ = art_.Store();
  }

  std::vector<uint8_t> Draw(const state::Game& g, const protocol::Settler& s, double hs = kHs,
                            bool figure = true) {
    const Camera cam = CameraAt(hs, kW, kW);
    platform::Image img = platform::Image::New(kW, kW);
    Sprites none;
    drawSettler(WorldFrame(img, g, cam, figure ? sprites_ : none), s);
    return img.ReadPixels();
  }

  static Box Figure(const std::vector<uint8_t>& px) {
    Box l = BoxOf(px, kLeftHalf), r = BoxOf(px, kRightHalf), b;
    for (const Box& k : {l, r}) {
      if (k.Empty()) continue;
      b.x0 = std::min(b.x0, k.x0), b.y0 = std::min(b.y0, k.y0);
      b.x1 = std::max(b.x1, k.x1), b.y1 = std::max(b.y1, k.y1);
    }
    return b;
  }

  testing::PlainArt art_;
  Sprites sprites_;
};

protocol::Settler SettlerOf(const std::string& id, const char* role, hexmap::Hex h = {0, 0},
                            const std::string& building = "") {
  protocol::Settler s;
  s.ID = id;
  s.OwnerID = "p1";
  s.Role = role;
  s.Hex = h;
  s.BuildingID = building;
  return s;
}

TEST_F(FiguresTest, SettlersSharingAHexStandApartEachOnItsOwnSpot) {
  state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  g.Players["p1"].Color = 0;
  std::vector<hexmap::Point> feet;
  for (const char* id : {"s1", "s2", "s3", "settler-17", "x"}) {
    const hexmap::Point off = settlerOffset(id);
    // On the flattened ring 0.22 … 0.42 hex sizes out.
    const double r = std::hypot(off.X, off.Y / 0.62);
    EXPECT_GE(r, 0.22 - 1e-9) << id;
    EXPECT_LE(r, 0.42 + 1e-9) << id;
    const auto px = Draw(g, SettlerOf(id, "Carrier"));
    EXPECT_EQ(px, Draw(g, SettlerOf(id, "Carrier"))) << id;
    // The figure stands upright with its feet on the feet line, in the
    // middle of its spot.
    const Box b = Figure(px);
    ASSERT_FALSE(b.Empty()) << id;
    const double x = 150 + off.X * kHs, baseY = 150 - 0.2 * kHs + off.Y * kHs + 0.32 * kHs;
    EXPECT_NEAR(b.CentreX(), x, 1.5) << id;
    EXPECT_NEAR(b.y1 + 1, baseY, 1.5) << id;
    EXPECT_NEAR(b.y1 + 1 - b.y0, 1.2 * kHs, 2) << id;
    // The owner ring lies round the feet.
    const auto ring = At(px, kW, int(x + 0.32 * kHs), int(baseY));
    EXPECT_GT(ring.a, 60) << id;
    EXPECT_LT(ring.g, ring.r) << id;  // red player: the ring, not the green ground
    feet.push_back({x, baseY});
  }
  for (size_t i = 0; i < feet.size(); ++i)
    for (size_t j = i + 1; j < feet.size(); ++j)
      EXPECT_GT(std::hypot(feet[i].X - feet[j].X, feet[i].Y - feet[j].Y), 0.5) << i << " " << j;
}

TEST_F(FiguresTest, AFigureKeepsTwelvePixelsAtTheSmallestZoom) {
  state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  for (double hs : {8.0, 9.0}) {
    const Box b = Figure(Draw(g, SettlerOf("s1", "Carrier"), hs));
    ASSERT_FALSE(b.Empty());
    EXPECT_NEAR(b.y1 + 1 - b.y0, 12, 1.5) << hs;
  }
  const Box b = Figure(Draw(g, SettlerOf("s1", "Carrier"), 20));
  EXPECT_NEAR(b.y1 + 1 - b.y0, 24, 1.5);
}

TEST_F(FiguresTest, AWalkerToTheLeftIsMirroredAndRocksAndBobs) {
  state::Game g = WorldOf({{{0, 0}, "Meadow"}, {{-1, 0}, "Meadow"}, {{1, 0}, "Meadow"}});
  const protocol::Settler s = SettlerOf("s1", "Carrier");
  // Standing: upright, unmirrored.
  g.AnimTime = TimeAtPhase({0, 0}, M_PI / 2);
  const auto standing = Draw(g, s);
  EXPECT_LT(BoxOf(standing, kLeftHalf).CentreX(), BoxOf(standing, kRightHalf).CentreX());
  const Box still = Figure(standing);

  for (int dq : {-1, 1}) {
    // A walk just begun: the figure is on the centre of its hex.
    g.Movements["s1"] = {{0, 0}, {dq, 0}, 0, 10};
    g.AnimTime = TimeAtPhase({0, 0}, M_PI);  // no rock, no bob
    const auto level = Draw(g, s);
    const bool mirrored = BoxOf(level, kLeftHalf).CentreX() > BoxOf(level, kRightHalf).CentreX();
    EXPECT_EQ(mirrored, dq < 0) << dq;
    const Box b = Figure(level);
    EXPECT_NEAR(b.y1, still.y1, 1) << dq;
    EXPECT_NEAR(b.CentreX(), still.CentreX(), 1) << dq;
    // A quarter step on, the figure is lifted by the bob and leans by
    // 0.085 rad about its feet: its head is off to the right.
    g.AnimTime = TimeAtPhase({0, 0}, M_PI / 2);
    const auto up = Draw(g, s);
    const Box top = Figure(up);
    EXPECT_NEAR(top.y1, still.y1 - 0.12 * kHs, 2.5) << dq;
    // A row near the top: its middle lies on the leaning axis.
    const int row = top.y0 + 8;
    int headX = 0, n = 0;
    for (int x = 0; x < kW; ++x) {
      const auto p = At(up, kW, x, row);
      if (p.a > 200 && (p.r > 150 || p.b > 150)) headX += x, ++n;
    }
    ASSERT_GT(n, 0);
    const double foot = still.y1 + 1 - 0.12 * kHs;
    EXPECT_NEAR(double(headX) / n + 0.5 - still.CentreX(), (foot - row - 0.5) * std::tan(0.085), 1)
        << dq;
  }
}

TEST_F(FiguresTest, EachWorkShowsItsToolOnlyAwayFromTheWorkplaceExceptTheSaw) {
  const platform::Color axe{170, 172, 178, 255}, iron{150, 150, 158, 255},
      blade{180, 182, 188, 255}, arrow{90, 60, 40, 255}, bobber{220, 70, 60, 255},
      crown{70, 150, 70, 255};
  struct Case {
    const char* role;
    const char* workplace;  // "" for none
    bool onAnchor;
    platform::Color tool;
    bool shown;
  };
  const Case cases[] = {
      {"Worker", "LumberjackHut", false, axe, true},
      {"Worker", "LumberjackHut", true, axe, false},
      {"Worker", "Stonemason", false, iron, true},
      {"Worker", "Stonemason", true, iron, false},
      {"Worker", "Farm", false, blade, true},
      {"Worker", "Farm", true, blade, false},
      {"Worker", "Sawmill", false, blade, true},
      {"Worker", "Sawmill", true, blade, true},
      {"Worker", "HuntingLodge", false, arrow, true},
      {"Worker", "HuntingLodge", true, arrow, false},
      {"Worker", "Fisher", false, bobber, true},
      {"Worker", "Fisher", true, bobber, false},
      {"Worker", "Forester", false, crown, true},
      {"Worker", "Forester", true, crown, false},
      {"Worker", "Bakery", false, iron, false},
      {"Worker", "", false, iron, false},
      {"Builder", "", false, iron, true},  // the hammer's head
      {"Carrier", "LumberjackHut", false, axe, false},
  };
  for (const Case& c : cases) {
    state::Game g = WorldOf({{{0, 0}, "Meadow"}, {{2, 0}, "Meadow"}});
    g.Players["p1"].Color = 1;  // a blue figure, unlike every tool
    std::string building;
    if (*c.workplace) {
      protocol::Building b;
      b.ID = "w";
      b.OwnerID = "p1";
      b.Type = types::BuildingType(c.workplace);
      b.Hex = c.onAnchor ? hexmap::Hex{0, 0} : hexmap::Hex{2, 0};
      b.Construction = 100;
      b.Occupied = true;
      b.Input = 10;
      g.Buildings[b.ID] = b;
      building = b.ID;
    }
    const std::string what = std::string(c.role) + " at " + c.workplace +
                             (c.onAnchor ? " on its anchor" : " away from it");
    // Mid-swing of the first blow; the figure is a disc of the owner colour.
    g.AnimTime = TimeAtTool({0, 0}, 0.4);
    const auto px = Draw(g, SettlerOf("s1", c.role, {0, 0}, building), kHs, false);
    EXPECT_EQ(CountHue(px, c.tool, 200, 4) > 3, c.shown) << what;
  }
}

TEST_F(FiguresTest, ChipsFlyAfterEachBlowAndSawdustOnlyWhileSawing) {
  struct Case {
    const char* workplace;
    platform::Color particles;
    double tt;  // tool clock within the 2.2 s cycle
    bool shown;
  };
  const platform::Color wood{158, 116, 62, 255}, stone{168, 168, 174, 255},
      grain{214, 178, 70, 255}, dust{212, 188, 140, 255};
  const double blows[] = {M_PI / 14, 3 * M_PI / 14, 5 * M_PI / 14};
  std::vector<Case> cases;
  for (double hk : blows) {
    cases.push_back({"LumberjackHut", wood, hk + 0.05, true});
    cases.push_back({"LumberjackHut", wood, hk + 0.3, true});
    cases.push_back({"LumberjackHut", wood, hk - 0.02, false});  // the last chips have landed
  }
  cases.push_back({"LumberjackHut", wood, blows[2] + 0.4, false});  // 0.38 s are over
  cases.push_back({"LumberjackHut", wood, 2.0, false});             // the rest
  cases.push_back({"Stonemason", stone, blows[1] + 0.1, true});
  cases.push_back({"Stonemason", stone, 1.9, false});
  cases.push_back({"Farm", grain, blows[0] + 0.1, true});
  cases.push_back({"Sawmill", dust, 0.3, true});
  cases.push_back({"Sawmill", dust, 1.8, false});  // the saw rests, no dust
  for (const Case& c : cases) {
    state::Game g = WorldOf({{{0, 0}, "Meadow"}, {{2, 0}, "Meadow"}});
    // A blue owner: grey edges of the figure over its shadow would pass for stone chips.
    g.Players["p1"].Color = 1;
    protocol::Building b;
    b.ID = "w";
    b.OwnerID = "p1";
    b.Type = types::BuildingType(c.workplace);
    b.Hex = {2, 0};
    b.Construction = 100;
    b.Occupied = true;
    b.Input = 10;
    g.Buildings[b.ID] = b;
    g.AnimTime = TimeAtTool({0, 0}, c.tt);
    const auto px = Draw(g, SettlerOf("s1", "Worker", {0, 0}, "w"), kHs, false);
    EXPECT_EQ(CountHue(px, c.particles, 25, 8) > 0, c.shown) << c.workplace << " at " << c.tt;
  }
}

TEST_F(FiguresTest, AWorkerOfAStarvedWorkplacePacesUnderAWaitingBubble) {
  const platform::Color white{255, 255, 255, 235}, saw{180, 182, 188, 255};
  for (const char* kind : {"Bakery", "Sawmill"}) {
    state::Game g = WorldOf({{{0, 0}, "Meadow"}, {{1, 0}, "Meadow"}});
    protocol::Building b;
    b.ID = "w";
    b.OwnerID = "p1";
    b.Type = types::BuildingType(kind);
    b.Hex = {0, 0};
    b.Construction = 100;
    b.Occupied = true;
    b.Input = 0;
    ASSERT_GT(b.Type.Props().ConsumeAmount, 0) << kind;
    g.Buildings[b.ID] = b;
    const protocol::Settler at = SettlerOf("s1", "Worker", {0, 0}, "w");
    EXPECT_TRUE(state::WorkerStarved(g, at)) << kind;
    const hexmap::Point off = settlerOffset("s1");
    const double targetH = 1.2 * kHs;
    const double baseY = 150 - 0.2 * kHs + off.Y * kHs + 0.32 * kHs;
    const double idPhase = (hashStr("s1") % 628) / 100.0;
    std::vector<double> xs;
    for (double t : {10.0, 10.4, 10.8}) {
      g.AnimTime = t;
      const auto px = Draw(g, at);
      const double x = 150 + off.X * kHs + std::sin(4 * t + idPhase) * kHs * 0.1;
      EXPECT_NEAR(Figure(px).CentreX(), x, 1.5) << kind << " " << t;
      xs.push_back(Figure(px).CentreX());
      // The bubble hangs over the figure's head; no tool is out.
      const Box bubble = BoxOf(px, white, 2);
      ASSERT_FALSE(bubble.Empty()) << kind << " " << t;
      EXPECT_NEAR(bubble.CentreX(), x, 2) << kind << " " << t;
      EXPECT_LT(bubble.y0, baseY - 1.3 * targetH) << kind << " " << t;
      EXPECT_LT(bubble.y1, baseY - 0.9 * targetH) << kind << " " << t;
      EXPECT_LE(CountHue(px, saw, 200, 4), 3) << kind << " " << t;
    }
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()), 2)
        << kind;

    // One hex away the worker is not waiting: a bakery worker shows nothing
    // special there, a sawyer saws.
    const protocol::Settler away = SettlerOf("s1", "Worker", {1, 0}, "w");
    EXPECT_FALSE(state::WorkerStarved(g, away)) << kind;
    const auto outside = Draw(g, away);
    EXPECT_TRUE(BoxOf(outside, white, 2).Empty()) << kind;
    EXPECT_EQ(CountHue(outside, saw, 200, 4) > 3, std::string(kind) == "Sawmill") << kind;
    // With its input in stock the workplace works again (and the world frame
    // hides a baker indoors).
    g.Buildings["w"].Input = 10;
    EXPECT_FALSE(state::WorkerStarved(g, at)) << kind;
    g.Buildings["w"].Input = 0;
    // A worker walking onto its starved workplace does not wait yet.
    g.Movements["s1"] = {{1, 0}, {0, 0}, 0, 10};
    EXPECT_FALSE(state::WorkerStarved(g, at)) << kind;
  }
}

TEST_F(FiguresTest, ACarriedGoodIsHeldAtChestHeightAndBobsWithTheWalk) {
  state::Game g = WorldOf({{{0, 0}, "Meadow"}, {{1, 0}, "Meadow"}});
  protocol::Settler s = SettlerOf("s1", "Carrier");
  s.Carrying = types::ResourceType("Wood");
  const hexmap::Point off = settlerOffset("s1");
  const double targetH = 1.2 * kHs, size = 0.42 * targetH;
  const double x = 150 + off.X * kHs, baseY = 150 - 0.2 * kHs + off.Y * kHs + 0.32 * kHs;
  const platform::Color wood = ResourceColor("Wood");
  g.AnimTime = TimeAtPhase({0, 0}, M_PI / 2);
  auto barY = [&](const std::vector<uint8_t>& px) {
    const Box b = BoxOf(px, wood, 2);
    return b.Empty() ? -1.0 : (b.y0 + b.y1 + 1) / 2.0;
  };
  const auto standing = Draw(g, s);
  // The plain bar, as wide as 1.1 icon sizes, with its end grain on the left.
  const Box bar = BoxOf(standing, wood, 2);
  ASSERT_FALSE(bar.Empty());
  EXPECT_NEAR(bar.CentreX(), x, 2);
  EXPECT_NEAR(bar.x1 + 1 - bar.x0, 1.1 * size, 3);
  EXPECT_NEAR(barY(standing), baseY - 0.42 * targetH, 1.5);
  // The dark end-grain ring crosses the bar's middle row left of its centre.
  int darkest = 255;
  const int gx = int(x - 0.34 * size + 0.28 * 0.42 * size);
  for (int dx = -1; dx <= 1; ++dx)
    darkest = std::min(darkest, At(standing, kW, gx + dx, int(baseY - 0.42 * targetH)).r);
  EXPECT_LT(darkest, 70);
  g.Movements["s1"] = {{0, 0}, {1, 0}, 0, 10};
  EXPECT_NEAR(barY(Draw(g, s)), baseY - 0.42 * targetH - 0.12 * kHs, 1.5);
}

TEST_F(FiguresTest, AFisherCastsTowardTheWater) {
  const platform::Color bobber{220, 70, 60, 255};
  for (int side : {-1, 1}) {
    state::Game g = WorldOf({{{0, 0}, "Meadow"}, {{side, 0}, "Water"}, {{0, 2}, "Meadow"}});
    g.Players["p1"].Color = 1;
    protocol::Building hut;
    hut.ID = "w";
    hut.OwnerID = "p1";
    hut.Type = types::BuildingType("Fisher");
    hut.Hex = {0, 2};
    hut.Construction = 100;
    hut.Occupied = true;
    g.Buildings[hut.ID] = hut;
    g.AnimTime = TimeAtTool({0, 0}, 0.4);
    const auto px = Draw(g, SettlerOf("s1", "Worker", {0, 0}, "w"), kHs, false);
    const Box b = BoxOf(px, bobber, 8);
    ASSERT_FALSE(b.Empty()) << side;
    // The float hangs 0.85 rod lengths out on the water's side.
    const double x = 150 + settlerOffset("s1").X * kHs;
    EXPECT_NEAR(b.CentreX(), x + side * 0.85 * 0.6 * 1.2 * kHs, 2) << side;
  }
}

TEST(ToolSwing, ThreeBlowsAndARestInEachCycle) {
  EXPECT_NEAR(toolSwing(M_PI / 14), 1, 1e-9);
  EXPECT_NEAR(toolSwing(3 * M_PI / 14), 1, 1e-9);
  EXPECT_NEAR(toolSwing(5 * M_PI / 14 + 2.2 * 7), 1, 1e-6);
  EXPECT_NEAR(toolSwing(1.45), std::fabs(std::sin(7 * 1.45)), 1e-9);
  for (double t : {1.46, 1.8, 2.19, -0.5})  // -0.5 lies at 1.7 of the cycle before
    EXPECT_EQ(toolSwing(t), 0) << t;
  EXPECT_EQ(toolSwing(0), 0);
}

}  // namespace
}  // namespace render
