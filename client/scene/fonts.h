#pragma once
// The interface's proportional text faces: a regular and a bold weight parsed
// once from the program's own font data, and one face per (weight, size)
// created on first use and kept for the life of the process.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/asset_store.h"
#include "platform/text.h"

namespace scene {

class UiFonts {
 public:
  // The store must hold "fonts/DejaVuSans.ttf" and "fonts/DejaVuSans-Bold.ttf".
  explicit UiFonts(const platform::AssetStore* assets) : assets_(assets) {}

  // Face returns the cached face for the weight and size, creating it on first
  // use; null only when the font data is missing from the program.
  std::shared_ptr<platform::Face> Face(bool bold, double size);

  // Interface units per pixel: text is rasterised at its size times this, so
  // that a larger interface keeps sharp letters.
  void SetScale(double s) { scale_ = s; }
  double Scale() const { return scale_; }

 private:
  void ensureFonts();

  const platform::AssetStore* assets_;
  double scale_ = 1;
  std::once_flag fontOnce_;
  std::optional<platform::FontData> regSource_, boldSource_;
  std::mutex faceMu_;
  std::map<std::pair<bool, double>, std::shared_ptr<platform::Face>> faceCache_;
};

}  // namespace scene
