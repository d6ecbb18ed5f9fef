/*
 * Checks the picture files on disk, the list of embedded assets and the functions that make the
 * pictures. The fixture reads each picture once into a shared map, and its tests walk
 * PictureTable() and look up the image, and the normal map where there is one, by path. The
 * remaining tests do without the fixture: they compare file names with the list, generate some
 * entries again and compare the bytes, and examine relit pixels and app icons made in memory. The
 * asset directory and the list come from macros, and the files must exist before the tests run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "tools/assetgen/app_icon.h"
#include "tools/assetgen/catalogue.h"
#include "tools/assetgen/contact_sheet.h"
#include "tools/assetgen/light.h"
#include "tools/assetgen/png_io.h"
#include "tools/assetgen/sounds/clips.h"
#include "tools/assetgen/terrain_tiles.h"

namespace assetgen {
namespace {

std::string assetPath(const std::string& name) {
  return (std::filesystem::path(KOLTA_ASSET_DIR) / name).string();
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Searching backwards from position 0 can match only at the start, so this is a test for a prefix:
// "tiles/stone_05.png" is a tile, "objects/bakery.png" is not.
bool isTile(const PictureEntry& e) {
  return e.path.rfind("tiles/", 0) == 0;
}

// Reads every generated picture once for all tests.
class GeneratedPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const std::string& name : PictureFileNames()) {
      auto img = ReadPng(assetPath(name));
      // A failed ASSERT leaves this function, so the pictures after an unreadable one are not
      // loaded.
      ASSERT_TRUE(img.has_value()) << img.error().message;
      pictures_[name] = std::move(*img);
    }
  }
  // at() throws for a name that was not loaded, where operator[] would add an empty image.
  static const Image& picture(const std::string& name) { return pictures_.at(name); }
  static std::map<std::string, Image> pictures_;
};
// A static member that is not inline needs this one definition outside the class.
std::map<std::string, Image> GeneratedPictures::pictures_;

TEST(AssetList, MatchesTheFilesTheBuildEmbeds) {
  std::ifstream in(KOLTA_ASSET_LIST);
  std::set<std::string> listed;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) listed.insert(line);
  }
  std::vector<std::string> names = PictureFileNames();
  for (const std::string& sound : SoundFileNames()) names.push_back(sound);
  // The set drops repeats, so a name that occurs twice makes it smaller than the vector. Comparing
  // it with `listed` then finds both files missing from the list and entries that nothing
  // generates.
  std::set<std::string> generated(names.begin(), names.end());
  EXPECT_EQ(generated.size(), names.size()) << "a file name appears twice";
  EXPECT_EQ(generated, listed);
}

TEST_F(GeneratedPictures, HaveTheirTableSizesAndNormalMapsMatchThem) {
  for (const PictureEntry& e : PictureTable()) {
    SCOPED_TRACE(e.path);
    const Image& img = picture(e.path);
    EXPECT_EQ(img.width, e.width);
    EXPECT_EQ(img.height, e.height);
    if (e.normalMap) {
      const Image& n = picture(NormalMapPath(e.path));
      EXPECT_EQ(n.width, e.width);
      EXPECT_EQ(n.height, e.height);
    }
  }
}

TEST_F(GeneratedPictures, ObjectsAreCroppedToContentWithOneTransparentPixel) {
  for (const PictureEntry& e : PictureTable()) {
    if (isTile(e)) continue;
    SCOPED_TRACE(e.path);
    const Image& img = picture(e.path);
    int w = img.width, h = img.height;
    // Alpha is never negative, so the sum is 0 only if each border pixel is fully transparent. The
    // corners are added twice, which does not matter for a sum that must be 0.
    int border = 0;
    for (int x = 0; x < w; ++x) border += img.alpha(x, 0) + img.alpha(x, h - 1);
    for (int y = 0; y < h; ++y) border += img.alpha(0, y) + img.alpha(w - 1, y);
    EXPECT_EQ(border, 0) << "the outermost pixels must be transparent";
    // The content reaches the second row and column on every side; its
    // bottom one is the foot the game stands the picture on.
    auto rowHasContent = [&](int y) {
      for (int x = 0; x < w; ++x)
        if (img.alpha(x, y) > 0) return true;
      return false;
    };
    auto columnHasContent = [&](int x) {
      for (int y = 0; y < h; ++y)
        if (img.alpha(x, y) > 0) return true;
      return false;
    };
    EXPECT_TRUE(rowHasContent(1));
    EXPECT_TRUE(rowHasContent(h - 2));
    EXPECT_TRUE(columnHasContent(1));
    EXPECT_TRUE(columnHasContent(w - 2));
  }
}

TEST_F(GeneratedPictures, TerrainTexturesAreHexagonsWithTheirAverageColour) {
  for (const PictureEntry& e : PictureTable()) {
    if (!isTile(e)) continue;
    SCOPED_TRACE(e.path);
    const Image& img = picture(e.path);
    int w = img.width, h = img.height;
    // Corners are transparent; the side corners and the middle are opaque.
    for (auto [x, y] :
         {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {20, 4}, {w - 21, h - 5}}) {
      EXPECT_EQ(img.alpha(x, y), 0) << x << "," << y;
    }
    for (auto [x, y] :
         {std::pair{0, h / 2}, {w - 1, h / 2}, {w / 2, 1}, {w / 2, h - 2}, {w / 2, h / 2}}) {
      EXPECT_GT(img.alpha(x, y), 127) << x << "," << y;
    }
    int opaque = 0;
    double sum[3] = {0, 0, 0}, weight = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = img.at(x, y);
        if (p[3] >= 128) ++opaque;
        // Each colour is weighted by its alpha, so transparent pixels do not count and a rim pixel
        // with alpha 51 counts as a fifth of an opaque one.
        for (int k = 0; k < 3; ++k) sum[k] += p[k] * p[3] / 255.0;
        weight += p[3] / 255.0;
      }
    }
    // A hexagon standing on its point fills three quarters of its box: each of the four cut
    // corners is a triangle of w/2 by h/4, or 1/16 of the area, together one quarter.
    EXPECT_NEAR(static_cast<double>(opaque) / (w * h), 0.75, 0.01);
    // A path with neither "grass" nor "dirt" in it is taken for stone, so a new kind of tile needs
    // its own branch here.
    TerrainKind kind = e.path.find("grass") != std::string::npos  ? TerrainKind::kGrass
                       : e.path.find("dirt") != std::string::npos ? TerrainKind::kDirt
                                                                  : TerrainKind::kStone;
    Vec3 target = TerrainAverage(kind) * 255.0f;
    EXPECT_NEAR(sum[0] / weight, target.x, 3.0);
    EXPECT_NEAR(sum[1] / weight, target.y, 3.0);
    EXPECT_NEAR(sum[2] / weight, target.z, 3.0);
    // Rich texture, not a flat fill: the channels vary noticeably.
    double var = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (img.alpha(x, y) == 255) var += std::pow(img.at(x, y)[1] - target.y, 2);
    // The spread is that of the green channel over fully opaque pixels. `opaque` also counts rim
    // pixels from alpha 128 up, which can only make the result smaller.
    EXPECT_GT(std::sqrt(var / opaque), 8.0);
  }
}

TEST_F(GeneratedPictures, NormalMapsHoldUnitNormalsFacingTheViewer) {
  for (const PictureEntry& e : PictureTable()) {
    if (!e.normalMap) continue;
    SCOPED_TRACE(e.path);
    const Image& img = picture(e.path);
    const Image& nm = picture(NormalMapPath(e.path));
    int opaque = 0, upward = 0, leftward = 0, rightward = 0;
    double worst = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        // Normals are examined only where the picture shows something.
        if (img.alpha(x, y) == 0) continue;
        Vec3 n = decodeNormal(nm.at(x, y));
        worst = std::max(worst, std::fabs(static_cast<double>(length(n)) - 1));
        EXPECT_GE(n.z, -0.02f) << x << "," << y;
        ++opaque;
        upward += n.y > 0.3f;
        leftward += n.x < -0.3f;
        rightward += n.x > 0.3f;
      }
    }
    // A component is stored in a byte in steps of 2/255, about 0.008, so a decoded normal is only
    // nearly of length 1.
    EXPECT_LT(worst, 0.03);
    // Real surfaces: roofs or crowns face up, and faces turn both ways.
    EXPECT_GT(upward, opaque / 20);
    // One fiftieth is 2 % of the visible pixels. A normal can count as upward and sideways at
    // once.
    EXPECT_GT(leftward, opaque / 50);
    EXPECT_GT(rightward, opaque / 50);
  }
}

TEST_F(GeneratedPictures, DefaultSettlerIsTheFirstFigure) {
  EXPECT_EQ(readBytes(assetPath("objects/settler.png")),
            readBytes(assetPath("objects/settler0.png")));
  // The six figures are six different pictures.
  std::set<std::vector<uint8_t>> figures;
  // Equal pixels would fall together into one entry of the set, so six entries mean six different
  // figures.
  for (int i = 0; i < 6; ++i)
    figures.insert(picture("objects/settler" + std::to_string(i) + ".png").rgba);
  EXPECT_EQ(figures.size(), 6u);
}

// The same bytes on every run: twice in this process, and as written by the
// build's own run of the generator.
TEST(Generation, IsDeterministic) {
  for (const char* path : {"tiles/stone_05.png", "objects/bakery.png", "objects/cactus1.png",
                           "objects/settler3.png"}) {
    SCOPED_TRACE(path);
    // The begin and end iterators come from separate calls, so PictureTable() has to refer to the
    // same container each time.
    auto entry = std::find_if(PictureTable().begin(), PictureTable().end(),
                              [&](const PictureEntry& e) { return e.path == path; });
    ASSERT_NE(entry, PictureTable().end());
    std::vector<PictureFile> first = GenerateEntry(*entry), second = GenerateEntry(*entry);
    // An entry can give more than one file, so the counts must agree before both results are
    // indexed together.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
      std::vector<uint8_t> bytes = EncodePng(first[i].image);
      EXPECT_EQ(bytes, EncodePng(second[i].image)) << first[i].path;
      EXPECT_EQ(bytes, readBytes(assetPath(first[i].path))) << first[i].path;
    }
  }
}

TEST(Relight, BrightensTowardTheSunDarkensAwayAndKeepsTransparency) {
  struct Case {
    Vec3 normal;
    float factor;
  };
  Vec3 sun = sunDirection();
  // The factor is 1 + 0.36 times the dot product of the normal and the sun: 1.36 facing it, 0.64
  // facing away. For a normal along one axis the product is just that component of the sun's
  // direction.
  for (const Case& c : {Case{sun, 1.36f}, Case{-sun, 0.64f}, Case{{1, 0, 0}, 1 + 0.36f * sun.x},
                        Case{{0, 0, 1}, 1 + 0.36f * sun.z}}) {
    EXPECT_NEAR(relightFactor(c.normal), c.factor, 1e-4);
  }
  Image albedo(2, 1), normals(2, 1);
  uint8_t grey[4] = {100, 100, 100, 255}, clear[4] = {100, 100, 100, 0};
  std::copy(grey, grey + 4, albedo.at(0, 0));
  std::copy(clear, clear + 4, albedo.at(1, 0));
  // Packs components from -1..1 into 0..1 and then into bytes, so that 0 ends up in the middle of
  // the range.
  uint8_t towardSun[4] = {toByte(sun.x * 0.5f + 0.5f), toByte(sun.y * 0.5f + 0.5f),
                          toByte(sun.z * 0.5f + 0.5f), 255};
  std::copy(towardSun, towardSun + 4, normals.at(0, 0));
  std::copy(towardSun, towardSun + 4, normals.at(1, 0));
  Image lit = Relight(albedo, normals);
  // 100 * 1.36 = 136; the tolerance of 1 absorbs the rounding of the normal to bytes.
  EXPECT_NEAR(lit.at(0, 0)[0], 136, 1);
  EXPECT_EQ(lit.at(1, 0)[3], 0);
}

// Launchers draw the icon on any background at any of the theme's sizes: it
// must be square, see-through outside the hex, and show the building, not
// only meadow, at its centre.
TEST(AppIcon, IsAHexWithTheBuildingAtEverySize) {
  const Vec3 meadow = TerrainAverage(TerrainKind::kGrass);
  for (int size : AppIconSizes()) {
    SCOPED_TRACE(size);
    const Image icon = AppIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    EXPECT_EQ(icon.alpha(0, 0), 0);
    EXPECT_EQ(icon.alpha(size - 1, size - 1), 0);
    EXPECT_EQ(icon.alpha(size / 2, size / 2), 255);
    // Far from the meadow's colour somewhere near the middle: the building.
    float farthest = 0;
    // The middle third in each direction: at size 16 these are the pixels 5 to 9, a block of 25.
    for (int y = size / 3; y < size * 2 / 3; ++y) {
      for (int x = size / 3; x < size * 2 / 3; ++x) {
        const uint8_t* p = icon.at(x, y);
        // The distance is the sum over three channels and can reach 3. A pixel that differs by 0.2
        // in each has 0.6 and would pass the limit of 0.5.
        const float d = std::fabs(p[0] / 255.0f - meadow.x) + std::fabs(p[1] / 255.0f - meadow.y) +
                        std::fabs(p[2] / 255.0f - meadow.z);
        farthest = std::max(farthest, d);
      }
    }
    EXPECT_GT(farthest, 0.5f);
  }
}

}  // namespace
}  // namespace assetgen
