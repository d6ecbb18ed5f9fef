// kolta-assetgen: writes the game's built-in pictures and sound clips into a
// folder, or a contact sheet of the pictures for looking at the whole set at once.
//
//   kolta-assetgen OUTDIR [--verbose] [--only PATH]
//   kolta-assetgen --sheet ASSETDIR OUT.png
//   kolta-assetgen --icons OUTDIR   (the program's icon, OUTDIR/<N>x<N>/apps/kolta2d.png)

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/app_icon.h"
#include "tools/assetgen/catalogue.h"
#include "tools/assetgen/contact_sheet.h"
#include "tools/assetgen/png_io.h"
#include "tools/assetgen/sounds/clips.h"

namespace {

// Returns the exit status so that main can return the call directly: 2 for a wrong command line,
// where failed work gives 1.
int usage() {
  std::fprintf(stderr,
               "usage: kolta-assetgen OUTDIR [--verbose] [--only PATH]\n"
               "       kolta-assetgen --sheet ASSETDIR OUT.png\n"
               "       kolta-assetgen --icons OUTDIR\n");
  return 2;
}

// Writes the pictures, then the sounds, and stops at the first failure, leaving the files already
// written in place. `only` must equal an entry's path exactly. A picture chosen this way still
// brings its normal map and aliases, but their own names select no picture. When nothing matches,
// nothing is written and the result is still 0.
int generate(const std::string& outDir, bool verbose, const std::string& only) {
  namespace fs = std::filesystem;
  auto start = std::chrono::steady_clock::now();
  int written = 0;
  for (const assetgen::PictureEntry& entry : assetgen::PictureTable()) {
    if (!only.empty() && entry.path != only) continue;
    auto t0 = std::chrono::steady_clock::now();
    // Stays 1 for terrain textures, since GenerateEntry sets it only for rendered models.
    float stretch = 1;
    for (const assetgen::PictureFile& f : assetgen::GenerateEntry(entry, &stretch)) {
      fs::path path = fs::path(outDir) / f.path;
      std::error_code ec;
      // The error_code form reports failure without throwing. ec is not read, so the result of the
      // write below alone decides whether the run goes on.
      fs::create_directories(path.parent_path(), ec);
      auto result = assetgen::WriteFile(path.string(), assetgen::EncodePng(f.image));
      if (!result) {
        std::fprintf(stderr, "assetgen: %s\n", result.error().message.c_str());
        return 1;
      }
      // Counts files, not table entries: hq.png and its normal map add two.
      ++written;
    }
    if (verbose) {
      // The time covers making, encoding and writing all files of the entry.
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      std::printf("%-28s %4d x %-4d stretch %.3f  %6.0f ms\n", entry.path.c_str(), entry.width,
                  entry.height, stretch, ms);
    }
  }
  int sounds = 0;
  for (const assetgen::SoundEntry& entry : assetgen::SoundTable()) {
    if (!only.empty() && entry.path != only) continue;
    fs::path path = fs::path(outDir) / entry.path;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    auto bytes = assetgen::GenerateSound(entry);
    // Making a sound can fail as well as writing it, so there are two checks, each naming the
    // entry.
    if (!bytes) {
      std::fprintf(stderr, "assetgen: %s: %s\n", entry.path.c_str(), bytes.error().message.c_str());
      return 1;
    }
    auto result = assetgen::WriteFile(path.string(), *bytes);
    if (!result) {
      std::fprintf(stderr, "assetgen: %s: %s\n", entry.path.c_str(),
                   result.error().message.c_str());
      return 1;
    }
    ++sounds;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: wrote %d pictures and %d sounds in %.2f s\n", written, sounds, seconds);
  return 0;
}

// The icon in the folder layout of an icon theme, so that the package
// installs the folder as it is under share/icons/hicolor.
int writeIcons(const std::string& outDir) {
  namespace fs = std::filesystem;
  for (int size : assetgen::AppIconSizes()) {
    const std::string dims = std::to_string(size) + "x" + std::to_string(size);
    const fs::path path = fs::path(outDir) / dims / "apps" / "kolta2d.png";
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    auto result = assetgen::WriteFile(path.string(), assetgen::EncodePng(assetgen::AppIcon(size)));
    if (!result) {
      std::fprintf(stderr, "assetgen: %s\n", result.error().message.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name, so args[0] is the first real argument.
  std::vector<std::string> args(argv + 1, argv + argc);
  // This mode and the next need their flag first and the exact number of arguments. Otherwise the
  // loop below meets an option it does not know and prints the usage.
  if (args.size() == 3 && args[0] == "--sheet") {
    auto result = assetgen::WriteContactSheet(args[1], args[2]);
    if (!result) {
      std::fprintf(stderr, "assetgen: %s\n", result.error().message.c_str());
      return 1;
    }
    return 0;
  }
  if (args.size() == 2 && args[0] == "--icons") return writeIcons(args[1]);
  std::string outDir, only;
  bool verbose = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--verbose") {
      verbose = true;
    } else if (args[i] == "--only" && i + 1 < args.size()) {
      // Takes the next argument whatever it looks like, even with leading dashes. An --only at the
      // very end has no value and falls through to the usage.
      only = args[++i];
    } else if (outDir.empty() && args[i].rfind("--", 0) != 0) {
      // Only the first plain argument is the folder; a second one finds outDir filled and ends in
      // the usage.
      outDir = args[i];
    } else {
      return usage();
    }
  }
  if (outDir.empty()) return usage();
  return generate(outDir, verbose, only);
}
