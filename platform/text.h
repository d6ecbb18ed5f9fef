#pragma once
// TrueType text: FontData holds a parsed font file; a Face is that font at one
// pixel size with its own glyph cache. Glyphs are rasterised once, on first
// use, into the shared atlas pages, so text batches with shapes and pictures.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>

#include "common/result.h"
#include "platform/color.h"
#include "platform/geom.h"
#include "platform/image.h"

namespace platform {

class FontData {
 public:
  // Parse checks that the bytes are a font FreeType can read.
  static common::Result<FontData> Parse(std::span<const unsigned char> ttf);
  const std::shared_ptr<const std::vector<unsigned char>>& bytes() const { return bytes_; }

 private:
  std::shared_ptr<const std::vector<unsigned char>> bytes_;
};

struct TextOptions {
  GeoM geom;  // applied after placing the text with its line box's top-left at (0, 0)
  ColorScale colorScale;
};

class Face {
 public:
  static common::Result<std::shared_ptr<Face>> New(const FontData& font, double pixelSize);
  ~Face();

  double Size() const { return size_; }
  double Ascent() const { return ascent_; }
  double Descent() const { return descent_; }
  double LineHeight() const { return lineHeight_; }

  // Advance is the width of the text's widest line.
  double Advance(std::string_view utf8);
  void Draw(Image& dst, std::string_view utf8, const TextOptions& opts);

 private:
  struct Glyph {
    Image image;  // empty for blank glyphs
    int left = 0, top = 0;
    double advance = 0;
    unsigned index = 0;
  };
  Face() = default;
  const Glyph& glyph(char32_t cp);
  double kerning(unsigned left, unsigned right) const;

  struct FreeTypeFace;
  std::unique_ptr<FreeTypeFace> ft_;
  std::shared_ptr<const std::vector<unsigned char>> bytes_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  double size_ = 0, ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  bool hasKerning_ = false;
};

}  // namespace platform
