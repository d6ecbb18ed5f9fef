#pragma once
// Colours as the framework takes them: 8-bit RGBA that is treated as
// premultiplied exactly as written. A colour whose channels exceed its alpha is
// therefore additive and lightens what lies below, which the world drawing uses
// for glows and highlights.

#include <cstdint>

namespace platform {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color&) const = default;
};

// ColorScale multiplies every channel of what is drawn (all four channels, so
// an alpha of 0.5 also halves the premultiplied colour channels' weight only
// when the caller scales them too, exactly like a premultiplied tint).
struct ColorScale {
  float r = 1, g = 1, b = 1, a = 1;

  // FromColor turns an 8-bit colour into a scale, for tinting white pictures and text.
  static constexpr ColorScale FromColor(Color c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  }
  constexpr void Scale(float sr, float sg, float sb, float sa) {
    r *= sr;
    g *= sg;
    b *= sb;
    a *= sa;
  }
  constexpr void ScaleAlpha(float s) { Scale(s, s, s, s); }
  constexpr bool operator==(const ColorScale&) const = default;
};

}  // namespace platform
