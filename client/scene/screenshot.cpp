// F12: the picture, and the note that names its file.

#include "client/scene/screenshot.h"

#include <filesystem>

#include "client/i18n/i18n.h"
#include "client/scene/game.h"
#include "client/scene/ui.h"
#include "common/log.h"
#include "platform/png.h"

namespace scene {

common::Result<std::string> WriteScreenshot(const platform::Image& screen, const std::string& dir,
                                            std::time_t when) {
  if (dir.empty()) return common::Fail("screenshot: no pictures folder");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return common::Fail("screenshot: cannot create " + dir + ": " + ec.message());
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  // The stamp is 8 + 1 + 6 = 15 characters, so it fits the 32 bytes with its terminator.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string path = dir + "/kolta2d-" + stamp + ".png";
  // Tries "-2", then "-3" and so on until a name is free. The overload taking `ec` does not throw;
  // an error there reads as "does not exist", which ends the loop and leaves the outcome to
  // WriteFile.
  for (int n = 2; std::filesystem::exists(path, ec); ++n)
    path = dir + "/kolta2d-" + stamp + "-" + std::to_string(n) + ".png";
  // PNG stores colour that is not multiplied by alpha, so the pixels read back are converted
  // before encoding.
  const platform::Pixels px =
      platform::Unpremultiply(screen.Width(), screen.Height(), screen.ReadPixels());
  const std::vector<unsigned char> png = platform::EncodePNG(px);
  if (png.empty()) return common::Fail("screenshot: cannot encode the picture");
  if (auto r = platform::WriteFile(path, png); !r) return common::Unexpected{r.error()};
  return path;
}

// The request is cleared whatever the outcome, so a failed write is not tried again on the next
// draw. On failure shotPath keeps the path of the last picture that was written, and only the note
// and the log tell of the error.
void Game::takeScreenshot(platform::Image& screen) {
  shotPending = false;
  auto written = WriteScreenshot(screen, ctx.launch.PicturesDir, std::time(nullptr));
  if (written) {
    shotPath = *written;
    shotNote = i18n::T("shot.saved", std::filesystem::path(*written).filename().string());
    ctx.playSound("click");
  } else {
    shotNote = i18n::T("shot.failed");
    common::LogLine(written.error().message);
  }
  shotNoteUntil = ctx.clock + 4;
}

// The note is centred across the screen: on 1280 × 720 a text 200 wide starts at x = 540, and its
// panel spans x = 528 to 752 and y = 650 to 680.
void Game::drawScreenshotNote(platform::Image& screen) {
  if (shotNote.empty() || ctx.clock >= shotNoteUntil) return;
  UiFonts& fonts = ctx.fonts;
  const double w = uiTextW(fonts, shotNote, true, 16);
  const double x = ctx.screenW * 0.5 - w / 2, y = ctx.screenH - 64.0;
  panel(screen, x - 12, y - 6, w + 24, 30);
  uiText(fonts, screen, shotNote, true, hudText, x, y, 16);
}

}  // namespace scene
