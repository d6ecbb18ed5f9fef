#include "platform/debug_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <string>
#include <vector>

#include "platform/asset_store.h"
#include "platform/gl_device.h"
#include "platform/utf8.h"

extern platform::EmbeddedFiles kolta_assets_platform();

namespace platform {
namespace {

// The glyphs are cut at first use from the embedded monospaced TrueType font,
// rendered without anti-aliasing at the size whose advance is exactly six
// pixels, so the block text looks like a classic bitmap font.
// Beyond ASCII: the German letters and the marks the interface texts use
// (the middle dot between names, dashes, the ellipsis).
constexpr std::u32string_view kExtra = U"ÄÖÜäöüß·—–…";
constexpr int kBaseline = 12;
constexpr int kCellH = kDebugLineHeight;

struct DebugFont {
  Image sheet;
  // Column of each supported code point in the sheet; the last column is the box.
  int column(char32_t cp) const {
    if (cp >= 32 && cp < 127) return int(cp - 32);
    const size_t k = kExtra.find(cp);
    if (k != std::u32string_view::npos) return 95 + int(k);
    return 95 + int(kExtra.size());
  }
};

DebugFont build() {
  const int columns = 95 + int(kExtra.size()) + 1;
  const int w = columns * kDebugAdvance;
  std::vector<uint8_t> px(size_t(w) * kCellH * 4, 0);
  auto set = [&](int x, int y) {
    if (x < 0 || x >= w || y < 0 || y >= kCellH) return;
    std::fill_n(&px[(size_t(y) * w + x) * 4], 4, 255);
  };
  AssetStore store(kolta_assets_platform());
  auto ttf = store.Read("fonts/DejaVuSansMono.ttf");
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (ttf && FT_Init_FreeType(&lib) == 0 &&
      FT_New_Memory_Face(lib, ttf->data(), FT_Long(ttf->size()), 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, 10);
    auto draw = [&](char32_t cp, int col) {
      if (FT_Load_Char(face, FT_ULong(cp), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return;
      const FT_Bitmap& bm = face->glyph->bitmap;
      const int ox = col * kDebugAdvance + face->glyph->bitmap_left;
      const int oy = kBaseline - face->glyph->bitmap_top;
      for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x) {
          const unsigned char byte = bm.buffer[y * bm.pitch + x / 8];
          // Each glyph stays inside its own cell, even where the outline overhangs.
          const int cx = ox + int(x);
          if (cx < col * kDebugAdvance || cx >= (col + 1) * kDebugAdvance) continue;
          if (byte & (0x80 >> (x % 8))) set(cx, oy + int(y));
        }
    };
    for (char32_t cp = 33; cp < 127; ++cp) draw(cp, int(cp - 32));
    for (size_t k = 0; k < kExtra.size(); ++k) draw(kExtra[k], 95 + int(k));
    FT_Done_Face(face);
  }
  if (lib) FT_Done_FreeType(lib);
  // The placeholder box for characters outside the repertoire.
  const int bx = (columns - 1) * kDebugAdvance;
  for (int y = 4; y <= kBaseline; ++y) {
    set(bx, y);
    set(bx + 4, y);
  }
  for (int x = 0; x <= 4; ++x) {
    set(bx + x, 4);
    set(bx + x, kBaseline);
  }
  DebugFont f;
  f.sheet = Image::FromPixels(w, kCellH, px, true);
  return f;
}

}  // namespace

void DebugPrint(Image& dst, std::string_view s, int x, int y, Color c) {
  auto& slot = detail::Dev().Caches()["debug_font"];
  if (!slot) slot = std::make_shared<DebugFont>(build());
  const DebugFont& font = *static_cast<DebugFont*>(slot.get());
  int cx = x, cy = y;
  DrawImageOptions o;
  o.colorScale = ColorScale::FromColor(c);
  for (size_t i = 0; i < s.size();) {
    const char32_t cp = NextCodePoint(s, &i);
    if (cp == U'\n') {
      cx = x;
      cy += kDebugLineHeight;
      continue;
    }
    if (cp != U' ') {
      const int col = font.column(cp);
      o.geom = GeoM{};
      o.geom.Translate(cx, cy);
      dst.DrawImage(font.sheet.SubImage({col * kDebugAdvance, 0, kDebugAdvance, kCellH}), o);
    }
    cx += kDebugAdvance;
  }
}

}  // namespace platform
