#pragma once
// A contact sheet of every generated picture: the terrain textures tiled on
// a hex grid, each object picture as albedo, normal map and relit by the
// game's sun on grass, and a small scene at the sizes the game draws them.

#include <string>

#include "common/result.h"
#include "tools/assetgen/image.h"

namespace assetgen {

// Reads the pictures from assetDir (as written by the generator) and writes
// the sheet to outPath.
common::Result<void> WriteContactSheet(const std::string& assetDir, const std::string& outPath);

// The picture relit by its normal map exactly as the game's relight does.
Image Relight(const Image& albedo, const Image& normals);
// Area-averaged scaling with premultiplied alpha.
Image ScaleImage(const Image& src, int width, int height);

}  // namespace assetgen
