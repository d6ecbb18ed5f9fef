#pragma once
// Picture files: decoding PNG bytes into straight RGBA pixels and encoding
// pixels back to PNG (for screenshots and generated art).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/image.h"

namespace platform {

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;  // straight alpha, top row first
};

common::Result<Pixels> DecodePNG(std::span<const unsigned char> bytes);
std::vector<unsigned char> EncodePNG(const Pixels& px);
// LoadImage decodes a picture straight into an Image.
common::Result<Image> LoadImage(std::span<const unsigned char> bytes);
// Unpremultiply turns premultiplied pixels (what ReadPixels returns) into straight ones.
Pixels Unpremultiply(int w, int h, std::vector<uint8_t> premultiplied);
common::Result<void> WriteFile(const std::string& path, std::span<const unsigned char> bytes);

}  // namespace platform
