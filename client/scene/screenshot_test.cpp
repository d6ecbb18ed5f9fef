// F12 writes the screen as it was drawn into the pictures folder.

#include "client/scene/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "client/scene/testing/peer_scene.h"
#include "platform/headless.h"
#include "platform/png.h"

namespace scene {
namespace {

namespace fs = std::filesystem;

// Gives the peer scene a headless GL context to draw with and a temporary folder of its own for
// the pictures.
class ScreenshotScene : public testing::PeerScene {
 protected:
  void SetUp() override {
    auto created = platform::HeadlessGL::Create();
    ASSERT_TRUE(created) << created.error().message;
    gl = std::move(*created);
    // The process id keeps test processes running side by side apart, and the removal clears what
    // an earlier run with the same id may have left.
    dir = fs::temp_directory_path() / ("kolta-shots-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // "Bilder" is only named here and not created, so a picture can land in it only if
    // WriteScreenshot makes the folder.
    configure = [this](settings::LocalConfig&, Launch& l) {
      l.PicturesDir = (dir / "Bilder").string();
    };
  }
  void TearDown() override {
    // The game goes before the GL context, so that whatever it releases still finds the context
    // alive. Left to the destructors, gl would go first, being a member of the derived class.
    game.reset();
    fs::remove_all(dir);
    gl.reset();
  }
  // A file that does not decode is recorded as a failure and yields empty Pixels, so the caller's
  // size checks fail too instead of an error being dereferenced.
  static platform::Pixels decode(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    auto px = platform::DecodePNG(bytes);
    EXPECT_TRUE(px) << path << ": " << px.error().message;
    return px ? *px : platform::Pixels{};
  }
  std::unique_ptr<platform::HeadlessGL> gl;
  fs::path dir;
};

TEST_F(ScreenshotScene, F12WritesTheWindowAsPngIntoTheCreatedPicturesFolder) {
  start({});
  game->Layout(640, 360);
  std::vector<std::string> files;
  for (int shot = 0; shot < 2; ++shot) {
    press(SDL_SCANCODE_F12);
    platform::Image screen = platform::Image::New(640, 360);
    // The path is looked at only after this draw, since the picture is taken from the drawn
    // screen.
    game->Draw(screen);
    ASSERT_FALSE(game->ScreenshotPath().empty()) << game->ScreenshotNote();
    files.push_back(game->ScreenshotPath());
    EXPECT_EQ(fs::path(files.back()).parent_path(), dir / "Bilder");
    EXPECT_NE(game->ScreenshotNote().find(fs::path(files.back()).filename().string()),
              std::string::npos)
        << game->ScreenshotNote();
    const platform::Pixels px = decode(files.back());
    EXPECT_EQ(px.w, 640);
    EXPECT_EQ(px.h, 360);
    // The picture is what was drawn: the connecting screen's background,
    // opaque, at a corner.
    ASSERT_EQ(px.rgba.size(), size_t(640 * 360 * 4));
    // Index 3 is the alpha byte of the first pixel; the size assertion before it keeps the index
    // in range.
    EXPECT_EQ(px.rgba[3], 255);
  }
  // A second picture within the same second does not replace the first.
  EXPECT_NE(files[0], files[1]);
  EXPECT_TRUE(fs::exists(files[0]));
  // Without F12 a draw writes nothing more.
  platform::Image screen = platform::Image::New(640, 360);
  game->Draw(screen);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Bilder"), fs::directory_iterator{}), 2);
}

TEST(WriteScreenshot, AFolderThatCannotBeMadeIsAnError) {
  auto created = platform::HeadlessGL::Create();
  ASSERT_TRUE(created) << created.error().message;
  platform::Image screen = platform::Image::New(8, 8);
  EXPECT_FALSE(WriteScreenshot(screen, "", 0));
  // A plain file stands where the parent folder would have to be, so creating "sub" below it fails
  // whatever rights the test runs with.
  const fs::path file =
      fs::temp_directory_path() / ("kolta-shot-file-" + std::to_string(::getpid()));
  std::ofstream(file) << "a file, not a folder";
  auto r = WriteScreenshot(screen, (file / "sub").string(), 0);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find("cannot create"), std::string::npos) << r.error().message;
  fs::remove(file);
}

}  // namespace
}  // namespace scene
