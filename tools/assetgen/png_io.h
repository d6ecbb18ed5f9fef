#pragma once
// PNG encoding and decoding of RGBA pictures.

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "tools/assetgen/image.h"

namespace assetgen {

std::vector<uint8_t> EncodePng(const Image& image);
common::Result<void> WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
common::Result<Image> ReadPng(const std::string& path);

}  // namespace assetgen
