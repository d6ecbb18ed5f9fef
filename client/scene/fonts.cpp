/*
 * Parses both font weights once, on the first request for a face, then serves faces from a cache
 * keyed by weight and exact size.
 */
#include "client/scene/fonts.h"

namespace scene {

void UiFonts::ensureFonts() {
  std::call_once(fontOnce_, [this] {
    auto load = [this](const char* path) -> std::optional<platform::FontData> {
      if (!assets_) return std::nullopt;
      auto bytes = assets_->Read(path);
      if (!bytes) return std::nullopt;
      auto font = platform::FontData::Parse(*bytes);
      if (!font) return std::nullopt;
      return *font;
    };
    regSource_ = load("fonts/DejaVuSans.ttf");
    boldSource_ = load("fonts/DejaVuSans-Bold.ttf");
  });
}

std::shared_ptr<platform::Face> UiFonts::Face(bool bold, double size) {
  ensureFonts();
  std::lock_guard<std::mutex> lock(faceMu_);
  auto& slot = faceCache_[{bold, size}];
  // A failed attempt leaves the slot null, so the next request for this key tries again; the font
  // data itself is not reloaded.
  if (!slot) {
    const auto& src = bold ? boldSource_ : regSource_;
    if (!src) return nullptr;
    auto face = platform::Face::New(*src, size);
    if (face) slot = *face;
  }
  return slot;
}

}  // namespace scene
