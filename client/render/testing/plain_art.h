#pragma once
// Sprite stores made of plain pictures painted by the test, so that every
// drawn pixel tells which picture and which part of it lies there.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/render/sprites.h"
#include "platform/asset_store.h"
#include "platform/png.h"

namespace render::testing {

class PlainArt {
 public:
  // A w × h picture stored at `path`, each pixel painted by paint(x, y).
  void Add(const std::string& path, int w, int h,
           const std::function<platform::Color(int, int)>& paint) {
    platform::Pixels px{w, h, {}};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const platform::Color c = paint(x, y);
        px.rgba.insert(px.rgba.end(), {c.r, c.g, c.b, c.a});
      }
    files_.push_back(std::make_unique<File>(File{path, platform::EncodePNG(px)}));
  }
  void Add(const std::string& path, int w, int h, platform::Color c) {
    Add(path, w, h, [c](int, int) { return c; });
  }

  // A store of every picture added; needs the GL context.
  Sprites Store() {
    std::vector<platform::EmbeddedFile> list;
    for (const auto& f : files_)
      list.push_back({f->path.c_str(), f->png.data(), f->png.data() + f->png.size()});
    lists_.push_back(std::move(list));
    const platform::AssetStore assets(
        platform::EmbeddedFiles{lists_.back().data(), lists_.back().size()});
    return GenerateSprites(assets);
  }

 private:
  struct File {
    std::string path;
    std::vector<unsigned char> png;
  };
  std::vector<std::unique_ptr<File>> files_;
  std::vector<std::vector<platform::EmbeddedFile>> lists_;
};

}  // namespace render::testing
