/*
 * Converts between PNG bytes and straight 8-bit RGBA pixels with the stb libraries, whose
 * implementations are compiled here. LoadImage goes on from decoded pixels to an Image, and
 * Unpremultiply turns premultiplied pixels back into the straight form.
 */
#include "platform/png.h"

#include <climits>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

common::Result<Pixels> DecodePNG(std::span<const unsigned char> bytes) {
  // stb takes the length as an int, so a larger size must be refused before the cast.
  if (bytes.size() > size_t(INT_MAX)) return common::Fail("picture too large");
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count.
  unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!data) return common::Fail(std::string("cannot decode picture: ") + stbi_failure_reason());
  Pixels px;
  px.w = w;
  px.h = h;
  px.rgba.assign(data, data + size_t(w) * h * 4);
  stbi_image_free(data);
  return px;
}

std::vector<unsigned char> EncodePNG(const Pixels& px) {
  std::vector<unsigned char> out;
  // stb may hand over the output in several pieces, so each is appended to the vector.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<unsigned char>*>(ctx);
        auto* p = static_cast<unsigned char*>(data);
        v->insert(v->end(), p, p + size);
      },
      &out, px.w, px.h, 4, px.rgba.data(), px.w * 4);
  return out;
}

common::Result<Image> LoadImage(std::span<const unsigned char> bytes) {
  auto px = DecodePNG(bytes);
  if (!px) return common::Unexpected{px.error()};
  // FromPixels premultiplies by default, which suits the straight pixels from DecodePNG.
  return Image::FromPixels(px->w, px->h, px->rgba);
}

Pixels Unpremultiply(int w, int h, std::vector<uint8_t> rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 0 || a == 255) continue;
    // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. Colours
    // brighter than their alpha stop at 255.
    for (int c = 0; c < 3; ++c)
      rgba[i + c] = uint8_t(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
  }
  return Pixels{w, h, std::move(rgba)};
}

common::Result<void> WriteFile(const std::string& path, std::span<const unsigned char> bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return common::Fail("cannot write " + path + ": " + std::strerror(errno));
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may only reach the disk on closing, so a failure can first show here. The file
  // is closed even after a short write.
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) return common::Fail("cannot write " + path);
  return {};
}

}  // namespace platform
