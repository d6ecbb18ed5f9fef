/*
 * Moves RGBA pictures between memory and disk. Encoding collects the PNG in a byte vector that
 * WriteFile can store, and reading decodes a file straight into an Image. File and decoder
 * failures come back as failed results that carry the path.
 */
#include "tools/assetgen/png_io.h"

#include <cstdio>
#include <memory>

// The stb implementations are compiled into this file only, with internal
// linkage, so the tool never clashes with another copy in a program it is
// linked into.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace assetgen {

namespace {

// Callback for the PNG writer; context is the output vector. It appends, so output delivered in
// several pieces stays in order.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.rgba.data(),
                         image.width * 4);
  return out;
}

common::Result<void> WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The handle closes on every return path; the deleter is not run for a null pointer.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return common::Fail("cannot create " + path);
  // An empty vector writes 0 of 0 bytes and succeeds, leaving an empty file.
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
    return common::Fail("cannot write " + path);
  }
  return {};
}

common::Result<Image> ReadPng(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes the decoder expand grey or RGB files to RGBA, so the copy below
  // can count on 4 bytes per pixel.
  std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path.c_str(), &w, &h, &channels, 4),
                                                 stbi_image_free);
  if (!data) return common::Fail("decode " + path + ": " + stbi_failure_reason());
  Image image(w, h);
  std::copy(data.get(), data.get() + static_cast<size_t>(w) * h * 4, image.rgba.begin());
  return image;
}

}  // namespace assetgen
