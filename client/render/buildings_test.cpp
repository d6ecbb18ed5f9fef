#include "client/render/buildings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/render/palette.h"
#include "client/render/primitives.h"
#include "client/render/testing/sprites_fixture.h"
#include "client/render/testing/test_world.h"
#include "platform/asset_store.h"
#include "platform/png.h"
#include "platform/testing/headless_fixture.h"

namespace render {
namespace {

using testing::CameraAt;
using testing::WorldOf;

constexpr platform::Color kHouseArt{200, 40, 40, 255};
constexpr platform::Color kMillArt{40, 40, 200, 255};
constexpr platform::Color kWindmillArt{40, 200, 40, 255};

// Plain one-colour pictures without normal maps: every pixel of a drawn
// picture then says whether it is the full picture or its faint ghost.
class BuildingsTest : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    addArt("objects/house3d.png", kHouseArt);
    addArt("objects/mill.png", kMillArt);
    addArt("objects/windmill.png", kWindmillArt);
  }

  void addArt(const char* path, platform::Color c) {
    platform::Pixels px{64, 64, {}};
    for (int i = 0; i < 64 * 64; ++i) px.rgba.insert(px.rgba.end(), {c.r, c.g, c.b, c.a});
    pngs_.push_back(platform::EncodePNG(px));
    files_.push_back({path, nullptr, nullptr});
  }

  // A sprite store of the pictures added, leaving out `without`.
  Sprites Store(const std::string& without = "") {
    std::vector<platform::EmbeddedFile> files;
    for (size_t i = 0; i < files_.size(); ++i)
      if (files_[i].path != without)
        files.push_back({files_[i].path, pngs_[i].data(), pngs_[i].data() + pngs_[i].size()});
    kept_.push_back(files);
    const platform::AssetStore assets(
        platform::EmbeddedFiles{kept_.back().data(), kept_.back().size()});
    return GenerateSprites(assets);
  }

  std::vector<uint8_t> Draw(const state::Game& g, const Camera& cam, Sprites& sp,
                            const protocol::Building& b) {
    platform::Image img = platform::Image::New(cam.ScreenW, cam.ScreenH);
    drawBuilding(WorldFrame(img, g, cam, sp, fx_), b);
    return img.ReadPixels();
  }

  static BuildingGeom Geom(const state::Game& g, const Camera& cam, Sprites& sp,
                           const protocol::Building& b) {
    platform::Image none;
    return buildingGeom(WorldFrame(none, g, cam, sp), b);
  }

  Effects fx_;
  std::vector<std::vector<unsigned char>> pngs_;
  std::vector<platform::EmbeddedFile> files_;
  std::vector<std::vector<platform::EmbeddedFile>> kept_;
};

protocol::Building BuildingOf(const char* type, int construction) {
  protocol::Building b;
  b.ID = "b1";
  b.OwnerID = "p1";
  b.Type = types::BuildingType(type);
  b.Construction = construction;
  return b;
}

// p is the fixture's pixel, read with At().
template <typename Pixel>
bool Near(Pixel p, platform::Color c, int tol = 3) {
  return std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol &&
         std::abs(p.a - c.a) <= tol;
}

TEST_F(BuildingsTest, SiteFillsInFromTheGroundAndAHundredCountsAsDone) {
  Sprites sp = Store();
  const state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  const Camera cam = CameraAt(40, 240, 240);
  const BuildingGeom geo = Geom(g, cam, sp, BuildingOf("SmallHouse", 0));
  // The picture is 64 rows drawn 76 pixels high: its bottom row covers the
  // pixel row just above the picture's bottom edge, and nothing of the row above.
  const int footRow = int(geo.anchorY - 0.6), aboveRow = footRow - 1;
  const int x = int(geo.cx) + 3;
  const int barX = int(geo.cx - 22), barRow = int(geo.groundY + 6);
  const int poleX = int(geo.cx - 0.34 * geo.targetH), poleRow = int(geo.groundY - 10);
  const int starRow = int(geo.groundY - 0.7 * geo.targetH);
  enum Bar { None, Empty, Filled };
  struct Case {
    int construction;
    bool footSolid, aboveSolid;
    Bar bar;
    bool scaffoldAndStar;
  };
  const Case cases[] = {
      {0, false, false, Empty, true}, {1, true, false, Empty, true},
      {50, true, true, Filled, true}, {99, true, true, Filled, true},
      {100, true, true, None, false}, {250, true, true, None, false},
  };
  for (const Case& c : cases) {
    protocol::Building b = BuildingOf("SmallHouse", c.construction);
    b.Priority = true;
    const auto px = Draw(g, cam, sp, b);
    const auto foot = At(px, 240, x, footRow), above = At(px, 240, x, aboveRow);
    EXPECT_EQ(Near(foot, kHouseArt), c.footSolid) << c.construction;
    EXPECT_EQ(Near(above, kHouseArt), c.aboveSolid) << c.construction;
    // The ghost is the picture at 18 %: faint, never the full colour.
    if (!c.footSolid) {
      EXPECT_LT(foot.a, 120) << c.construction;
    }
    const auto bar = At(px, 240, barX, barRow);
    switch (c.bar) {
      case None:
        EXPECT_TRUE(Near(bar, kHouseArt)) << c.construction;
        break;
      case Empty:
        EXPECT_TRUE(bar.r < 60 && bar.g < 60 && bar.b < 60 && bar.a > 200) << c.construction;
        break;
      case Filled:
        EXPECT_TRUE(Near(bar, {240, 220, 80, 255})) << c.construction;
        break;
    }
    const auto star = At(px, 240, int(geo.cx), starRow), pole = At(px, 240, poleX, poleRow);
    EXPECT_EQ(Near(star, {250, 220, 80, 255}), c.scaffoldAndStar) << c.construction;
    // The scaffold's wood is a little translucent: it shows a trace of
    // what lies behind, but stays far from the red picture and its ghost.
    const bool wood = pole.r < 185 && pole.g > 100 && pole.b > 60;
    EXPECT_EQ(wood, c.scaffoldAndStar) << c.construction;
  }
}

TEST_F(BuildingsTest, TwentyDeliveredMaterialsShowTwelveCubesFromTheEarliestResources) {
  Sprites sp = Store();
  const state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  const Camera cam = CameraAt(40, 240, 240);
  protocol::Building b = BuildingOf("SmallHouse", 0);
  // Wood, Planks, Stone, Grain and Flour lead the catalogue order.
  b.Build[0] = 3, b.Build[1] = 4, b.Build[2] = 2, b.Build[3] = 5, b.Build[4] = 6;
  const auto px = Draw(g, cam, sp, b);
  const BuildingGeom geo = Geom(g, cam, sp, b);
  const double s = 0.16 * 40;
  auto cube = [&](int idx) {
    const int row = idx / 5, col = idx % 5;
    const double x = geo.cx - 5 * s * 0.55 + col * s * 1.1 + s / 2;
    const double y = geo.groundY + 0.12 * 40 - row * s * 1.05 - s / 2;
    return At(px, 240, int(x), int(y));
  };
  const char* want[12] = {"Wood",   "Wood",  "Wood",  "Planks", "Planks", "Planks",
                          "Planks", "Stone", "Stone", "Grain",  "Grain",  "Grain"};
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(Near(cube(i), ResourceColor(want[i]), 0)) << i;
  for (int i = 12; i < 15; ++i) {
    EXPECT_FALSE(Near(cube(i), ResourceColor("Grain"), 20)) << i;
    EXPECT_FALSE(Near(cube(i), ResourceColor("Flour"), 20)) << i;
  }
}

TEST_F(BuildingsTest, AMillBesideWaterTurnsAWheelAndOneInlandBecomesAWindmill) {
  const Camera cam = CameraAt(60, 300, 300);
  struct Case {
    bool waterNeighbour;
    bool windmillArt;
    platform::Color picture;
    bool wheel, sails;
  };
  const Case cases[] = {
      {true, true, kMillArt, true, false},
      {false, true, kWindmillArt, false, true},
      // Without a windmill picture the mill keeps its own, but sails turn on it.
      {false, false, kMillArt, false, true},
  };
  for (const Case& c : cases) {
    Sprites sp = Store(c.windmillArt ? "" : "objects/windmill.png");
    // Water across any one of the six edges makes a water mill.
    for (int d = 0; d < (c.waterNeighbour ? 6 : 1); ++d) {
      state::Game g = WorldOf({{{0, 0}, "Meadow"}});
      if (c.waterNeighbour) g.SetTile(acrossEdge({0, 0}, d), types::Terrain{"Water"});
      const protocol::Building b = BuildingOf("Mill", 100);
      const auto px = Draw(g, cam, sp, b);
      const BuildingGeom geo = Geom(g, cam, sp, b);
      const double hs = 60;
      EXPECT_TRUE(
          Near(At(px, 300, int(geo.cx - 0.75 * hs), int(geo.groundY + 0.1 * hs)), c.picture))
          << c.waterNeighbour << c.windmillArt << " " << d;
      const auto wheelHub = At(px, 300, int(geo.cx + 0.2 * hs), int(geo.groundY - 0.9 * hs));
      const auto sailHub =
          At(px, 300, int(geo.cx + 0.02 * hs), int(geo.groundY - 0.78 * geo.targetH));
      EXPECT_EQ(Near(wheelHub, {70, 46, 28, 255}, 6), c.wheel)
          << c.waterNeighbour << c.windmillArt << " " << d;
      EXPECT_EQ(Near(sailHub, {110, 80, 50, 255}, 6), c.sails)
          << c.waterNeighbour << c.windmillArt << " " << d;
    }
  }
}

TEST_F(BuildingsTest, NightLightsFollowTheGameClockOfTheSky) {
  Sprites sp = Store();
  const Camera cam = CameraAt(40, 240, 240);
  struct Case {
    int64_t tick;     // 10 ticks a second: 1500 is noon, 3000 midnight
    double animTime;  // the other clock, set to the opposite time of day
    bool occupied;
    bool windows, torches;
  };
  const Case cases[] = {
      {1500, 0, true, false, false},
      {3000, 150, true, true, true},
      // An empty trading post keeps its torches burning but its windows dark.
      {3000, 150, false, false, true},
  };
  for (const Case& c : cases) {
    state::Game g = WorldOf({{{0, 0}, "Meadow"}});
    g.Players["p1"].Color = 1;
    protocol::StateDelta d;
    d.Tick = c.tick;
    g.ApplyDelta(d);
    g.AnimTime = c.animTime;
    protocol::Building house = BuildingOf("SmallHouse", 100);
    house.Occupied = c.occupied;
    const auto hp = Draw(g, cam, sp, house);
    const BuildingGeom geo = Geom(g, cam, sp, house);
    const auto window =
        At(hp, 240, int(geo.cx - 0.1 * geo.targetH), int(geo.groundY - 0.3 * geo.targetH));
    EXPECT_EQ(window.g > 150, c.windows) << c.tick << " " << c.occupied;
    EXPECT_EQ(Near(window, kHouseArt), !c.windows) << c.tick << " " << c.occupied;

    // No picture for a trading post here: it stands as a block of side hs in
    // the owner's colour, and its torches burn in front of it.
    protocol::Building post = BuildingOf("TradingPost", 100);
    post.Occupied = c.occupied;
    const auto pp = Draw(g, cam, sp, post);
    const double top = geo.groundY + 0.06 * 40 - 0.55 * 40;
    for (double side : {-1.0, 1.0}) {
      const auto flame = At(pp, 240, int(geo.cx + side * 0.85 * geo.ringR), int(top - 0.5 * 3.6));
      EXPECT_EQ(flame.r > 200 && flame.b < 170, c.torches) << c.tick << " " << side;
      if (!c.torches) {
        EXPECT_TRUE(Near(flame, PlayerColor(1))) << c.tick << " " << side;
      }
    }
  }
}

TEST_F(BuildingsTest, LoavesShowTheWorkersFoodAndPilesTheGoodsHeld) {
  Sprites sp = Store();
  const state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  const Camera cam = CameraAt(40, 240, 240);
  const BuildingGeom geo = Geom(g, cam, sp, BuildingOf("Fisher", 100));
  const int foodY = int(geo.groundY - 0.95 * geo.targetH);
  const double loaf = 0.14 * 40;
  const platform::Color bread = ResourceColor("Bread");
  auto loafAt = [&](const std::vector<uint8_t>& px, double slot) {
    return Near(At(px, 240, int(geo.cx + slot * loaf * 1.6), foodY), bread);
  };
  struct Case {
    const char* type;
    int food;
    bool occupied;
    std::vector<double> loaves;  // slots from the centre, in loaf spacings
    bool hungerRing;
  };
  const Case cases[] = {
      {"Fisher", 3, true, {-1, 0, 1}, false},
      // However much food arrives, the row stops at five loaves.
      {"Fisher", 9, true, {-2, -1, 0, 1, 2}, false},
      {"Fisher", 0, true, {}, true},
      {"Fisher", 0, false, {}, false},
      {"SmallHouse", 3, true, {}, false},  // nobody works in a house
  };
  for (const Case& c : cases) {
    protocol::Building b = BuildingOf(c.type, 100);
    b.Food = c.food;
    b.Occupied = c.occupied;
    const auto px = Draw(g, cam, sp, b);
    for (double slot = -4; slot <= 4; slot += 0.5) {
      const bool want = std::find(c.loaves.begin(), c.loaves.end(), slot) != c.loaves.end();
      EXPECT_EQ(loafAt(px, slot), want) << c.type << " " << c.food << " slot " << slot;
    }
    if (c.loaves.empty()) {
      EXPECT_EQ(At(px, 240, int(geo.cx + 0.15 * 40), foodY).a > 40, c.hungerRing)
          << c.type << " " << c.occupied;
    }
  }

  // Five fish held show as three fish piles to the right of the centre. The
  // icons are eight pixels high, so their edges blend: a pile is told from
  // the red picture behind it by its blue-grey.
  protocol::Building fisher = BuildingOf("Fisher", 100);
  fisher.Output = 5;
  const auto px = Draw(g, cam, sp, fisher);
  for (int i = 0; i < 5; ++i) {
    const double x = geo.cx + 0.18 * 40 + i * 0.24 * 40, y = geo.cy + 0.6 * 40 - 0.1 * 40;
    const auto p = At(px, 240, int(x - 0.2 * 8), int(y));
    EXPECT_EQ(p.r < 130 && p.g > 110 && p.b > 140, i < 3) << i;
  }
}

TEST_F(BuildingsTest, ACompletionBurstShowsForEightTenthsOfASecondUpClose) {
  Sprites sp = Store();
  const Camera cam = CameraAt(40, 240, 240);
  // Where the fourth puff is 0.4 s after completion: left of the centre, on
  // the red picture, which its pale dust lightens.
  state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  const BuildingGeom geo = Geom(g, cam, sp, BuildingOf("SmallHouse", 100));
  const double p = 0.5, ang = 0.7 * p + M_PI, r = (0.12 + 0.5 * p) * geo.targetH;
  const int x = int(geo.cx + std::cos(ang) * r);
  const int y = int(geo.groundY - 0.06 * geo.targetH + std::sin(ang) * r * 0.35);
  struct Case {
    double since;  // seconds of animation time since completion
    bool reduced;
    bool burst;
  };
  for (const Case& c : {Case{0.4, false, true}, Case{0.9, false, false}, Case{-0.1, false, false},
                        Case{0.4, true, false}}) {
    fx_.ReducedDetail = c.reduced;
    g.AnimTime = 10;
    g.Completions["b1"] = 10 - c.since;
    const auto px = Draw(g, cam, sp, BuildingOf("SmallHouse", 100));
    EXPECT_EQ(!Near(At(px, 240, x, y), kHouseArt), c.burst) << c.since << " " << c.reduced;
  }
}

TEST_F(BuildingsTest, AKindWithoutAPictureStandsAsASquareInItsOwnersColour) {
  Sprites sp = Store();  // no farm picture in this store
  state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  g.Players["p1"].Color = 1;
  const platform::Color blue = PlayerColor(1);
  const Camera cam = CameraAt(40, 240, 240);
  // Finished, so that no scaffold or dust crosses the square.
  for (int construction : {100, 250}) {
    const protocol::Building b = BuildingOf("Farm", construction);
    const BuildingGeom geo = Geom(g, cam, sp, b);
    const auto px = Draw(g, cam, sp, b);
    EXPECT_TRUE(Near(At(px, 240, int(geo.cx), int(geo.cy)), blue)) << construction;
    EXPECT_TRUE(Near(At(px, 240, int(geo.cx + 0.45 * 40), int(geo.cy - 0.45 * 40)), blue))
        << construction;
    EXPECT_FALSE(Near(At(px, 240, int(geo.cx + 0.6 * 40), int(geo.cy - 0.3 * 40)), blue, 20))
        << construction;
  }
}

// The castle's industry with the built-in art: a picture of its own that
// fills in from the ground like every other kind, never the owner's square.
class IndustryArtTest : public testing::SpritesFixture {};

TEST_F(IndustryArtTest, MinesSmeltersAndSmithsHavePicturesThatFillInFromTheGround) {
  state::Game g = WorldOf({{{0, 0}, "Meadow"}});
  g.Players["p1"].Color = 1;
  const platform::Color blue = PlayerColor(1);
  const Camera cam = CameraAt(40, 240, 240);
  for (const char* kind : {"Mine", "Smelter", "Blacksmith", "Goldsmith"}) {
    auto draw = [&](int construction) {
      platform::Image img = platform::Image::New(240, 240);
      drawBuilding(WorldFrame(img, g, cam, sprites_), BuildingOf(kind, construction));
      return img.ReadPixels();
    };
    platform::Image none;
    const BuildingGeom geo =
        buildingGeom(WorldFrame(none, g, cam, sprites_), BuildingOf(kind, 100));
    // Opaque pixels of the picture in a band low on it and in one high up.
    auto solid = [&](const std::vector<uint8_t>& px, double from, double to) {
      int n = 0;
      for (int y = int(geo.anchorY - to * geo.targetH); y < int(geo.anchorY - from * geo.targetH);
           ++y)
        for (int x = int(geo.cx - 0.4 * geo.targetH); x < int(geo.cx + 0.4 * geo.targetH); ++x)
          n += At(px, 240, x, y).a == 255;
      return n;
    };
    const auto done = draw(100), begun = draw(40), bare = draw(0);
    EXPECT_FALSE(Near(At(done, 240, int(geo.cx), int(geo.cy)), blue, 12)) << kind;
    EXPECT_GT(solid(done, 0.2, 0.3), 100) << kind;
    EXPECT_GT(solid(done, 0.65, 0.75), 20) << kind;
    // Forty per cent built: the lower part is solid, the top still a ghost.
    EXPECT_GT(solid(begun, 0.2, 0.3), 60) << kind;
    EXPECT_EQ(solid(begun, 0.65, 0.75), 0) << kind;
    EXPECT_LT(solid(bare, 0.2, 0.3), solid(done, 0.2, 0.3) / 4) << kind;
  }
}

}  // namespace
}  // namespace render
