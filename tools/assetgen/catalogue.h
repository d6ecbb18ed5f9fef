#pragma once
// The table of every generated picture: its file path in the asset store, its
// size, whether it has a normal map, and how it is made.

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

struct PictureEntry {
  std::string path;  // e.g. "objects/hq.png"; the normal map adds "_n" before ".png"
  int width = 0;
  int height = 0;
  bool normalMap = false;
  // Extra names under which the same picture is stored ("objects/settler.png").
  std::vector<std::string> aliases;
};

struct PictureFile {
  std::string path;
  Image image;
};

const std::vector<PictureEntry>& PictureTable();
// The path of an entry's normal map.
std::string NormalMapPath(const std::string& path);
// Every file the generator writes, relative to the output folder, in table order.
std::vector<std::string> PictureFileNames();
// Makes the files of one table entry: the picture, its normal map, its aliases.
// `stretch`, if given, receives the horizontal over vertical scale of the fit.
std::vector<PictureFile> GenerateEntry(const PictureEntry& entry, float* stretch = nullptr);

}  // namespace assetgen
