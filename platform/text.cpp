/*
 * Opens fonts with FreeType, measures text and draws it glyph by glyph. FontData::Parse checks and
 * copies the font bytes, and Face::New opens a face of its own on that shared copy at one size.
 * Advance and Draw walk the code points with the same kerning and advances, fetching glyphs
 * through glyph(), which renders each on first use and caches it. The lock covers only opening and
 * closing faces, so callers must not use one Face from several threads at once.
 */
#include "platform/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <mutex>
#include <vector>

#include "platform/utf8.h"

namespace platform {
namespace {

// FreeType's library object is not thread-safe for creating and destroying
// faces; one shared instance behind a lock serves every face.
std::mutex ftMutex;
// The static's initialiser runs once, even if threads race to it.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

}  // namespace

struct Face::FreeTypeFace {
  FT_Face face = nullptr;
  ~FreeTypeFace() {
    // Takes ftMutex itself, so a FreeTypeFace must not be destroyed by a thread already holding
    // that lock.
    std::lock_guard<std::mutex> lock(ftMutex);
    if (face) FT_Done_Face(face);
  }
};

common::Result<FontData> FontData::Parse(std::span<const unsigned char> ttf) {
  // FreeType reads a memory face from the caller's buffer without copying it, so the bytes need an
  // owner that outlives every face.
  auto bytes = std::make_shared<const std::vector<unsigned char>>(ttf.begin(), ttf.end());
  std::lock_guard<std::mutex> lock(ftMutex);
  FT_Face f = nullptr;
  FT_Error err = FT_New_Memory_Face(library(), bytes->data(), FT_Long(bytes->size()), 0, &f);
  if (err || !f)
    return common::Fail("font does not parse (FreeType error " + std::to_string(err) + ")");
  // Read before FT_Done_Face, which frees f.
  const bool scalable = FT_IS_SCALABLE(f);
  FT_Done_Face(f);
  if (!scalable) return common::Fail("font is not scalable");
  FontData d;
  d.bytes_ = std::move(bytes);
  return d;
}

common::Result<std::shared_ptr<Face>> Face::New(const FontData& font, double pixelSize) {
  if (!font.bytes()) return common::Fail("font data is empty");
  // Written as a negation so that NaN is refused too.
  if (!(pixelSize > 0) || pixelSize > 1000) return common::Fail("font size out of range");
  std::shared_ptr<Face> face(new Face());
  face->bytes_ = font.bytes();
  face->ft_ = std::make_unique<FreeTypeFace>();
  {
    // The block releases the lock before face can be destroyed. On the error return, too, the lock
    // goes first, and only then does the face's destructor take it again.
    std::lock_guard<std::mutex> lock(ftMutex);
    FT_Error err = FT_New_Memory_Face(library(), face->bytes_->data(),
                                      FT_Long(face->bytes_->size()), 0, &face->ft_->face);
    if (err)
      return common::Fail("font does not parse (FreeType error " + std::to_string(err) + ")");
  }
  FT_Face f = face->ft_->face;
  // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 13.5 becomes 864.
  if (FT_Set_Char_Size(f, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72))
    return common::Fail("font cannot be set to that size");
  face->size_ = pixelSize;
  face->ascent_ = f->size->metrics.ascender / 64.0;
  // FreeType's descender is negative below the baseline; the sign is flipped to give a positive
  // depth.
  face->descent_ = -f->size->metrics.descender / 64.0;
  face->lineHeight_ = f->size->metrics.height / 64.0;
  face->hasKerning_ = FT_HAS_KERNING(f);
  return face;
}

Face::~Face() = default;

// A code point the font lacks gets index 0, the missing-glyph shape. A glyph that fails to load is
// cached as well, without an image, and is not tried again.
const Face::Glyph& Face::glyph(char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  FT_Face f = ft_->face;
  g.index = FT_Get_Char_Index(f, FT_ULong(cp));
  if (FT_Load_Glyph(f, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    const FT_Bitmap& bm = f->glyph->bitmap;
    g.advance = f->glyph->advance.x / 64.0;
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    // A space has no bitmap but keeps its advance.
    if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // Coverage becomes premultiplied white, so a colour scale tints it.
      std::vector<uint8_t> px(size_t(bm.width) * bm.rows * 4);
      for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x) {
          // Rows lie pitch bytes apart, which can be more than the width.
          const uint8_t c = bm.buffer[y * bm.pitch + x];
          std::fill_n(&px[(size_t(y) * bm.width + x) * 4], 4, c);
        }
      g.image = Image::FromPixels(int(bm.width), int(bm.rows), px, true, AtlasGroup::Text);
    }
  }
  return glyphs_.emplace(cp, std::move(g)).first->second;
}

double Face::kerning(unsigned left, unsigned right) const {
  // Index 0 also stands for no previous glyph, at the start of a line.
  if (!hasKerning_ || !left || !right) return 0;
  FT_Vector k{};
  FT_Get_Kerning(ft_->face, left, right, FT_KERNING_DEFAULT, &k);
  return k.x / 64.0;
}

double Face::Advance(std::string_view s) {
  double widest = 0, x = 0;
  unsigned prev = 0;
  for (size_t i = 0; i < s.size();) {
    const char32_t cp = NextCodePoint(s, &i);
    if (cp == U'\n') {
      widest = std::max(widest, x);
      x = 0;
      prev = 0;
      continue;
    }
    const Glyph& g = glyph(cp);
    x += kerning(prev, g.index) + g.advance;
    prev = g.index;
  }
  // The last line has no newline to record it, so it is compared here.
  return std::max(widest, x);
}

void Face::Draw(Image& dst, std::string_view s, const TextOptions& o) {
  // Starting at the ascent puts the top of the first line, not its baseline, at y 0.
  double x = 0, baseline = ascent_;
  unsigned prev = 0;
  // Glyphs land on whole pixels when the text is only moved, which keeps
  // hinted glyphs crisp; any other transform samples them smoothly.
  const bool crisp = o.geom.IsTranslation();
  const double fx = crisp ? o.geom.tx - std::floor(o.geom.tx) : 0;
  const double fy = crisp ? o.geom.ty - std::floor(o.geom.ty) : 0;
  for (size_t i = 0; i < s.size();) {
    const char32_t cp = NextCodePoint(s, &i);
    if (cp == U'\n') {
      x = 0;
      baseline += lineHeight_;
      prev = 0;
      continue;
    }
    const Glyph& g = glyph(cp);
    x += kerning(prev, g.index);
    prev = g.index;
    if (g.image.Valid()) {
      DrawImageOptions d;
      if (crisp) {
        // The fraction of the offset joins x before rounding: x 3.4 with tx 10.4 gives round(3.8)
        // + 10 = 14, where rounding each alone would give 13. top counts upwards from the
        // baseline, so it is subtracted.
        d.geom.Translate(std::round(x + fx) + g.left + std::floor(o.geom.tx),
                         std::round(baseline + fy) - g.top + std::floor(o.geom.ty));
      } else {
        d.geom.Translate(x + g.left, baseline - g.top);
        d.geom.Concat(o.geom);
        d.filter = Filter::Linear;
      }
      d.colorScale = o.colorScale;
      dst.DrawImage(g.image, d);
    }
    // The pen stays unrounded, so rounding errors do not add up along the line.
    x += g.advance;
  }
}

}  // namespace platform
