#pragma once
// Image: a picture on the GPU that can be drawn onto other images and drawn
// into. Images are cheap handles; copies share the same pixels, and a
// sub-image shares its parent's pixels. All drawing is recorded and batched by
// the graphics device and reaches the GPU in recording order.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/result.h"
#include "platform/color.h"
#include "platform/geom.h"

namespace platform {

namespace detail {
struct Region;
}

enum class Filter { Nearest, Linear };

struct DrawImageOptions {
  GeoM geom;
  ColorScale colorScale;
  Filter filter = Filter::Nearest;
};

// A vertex for DrawTriangles: destination position in the target's pixels,
// source position in the source image's pixels, and a premultiplied colour
// that multiplies the source.
struct TriVertex {
  float dstX, dstY;
  float srcX, srcY;
  float r = 1, g = 1, b = 1, a = 1;
};

// A soft elliptical shadow over a target, centred at (cx, cy) with radii rx
// and ry in the target's units: it keeps 1 - depth of what is drawn under
// it, fading out over the outer `edge` fraction of its radius.
struct SoftShadow {
  float cx = 0, cy = 0, rx = 1, ry = 1;
  float depth = 0, edge = 0.1f;
  bool operator==(const SoftShadow&) const = default;
};

// Which atlas pages a small picture may share. Glyphs keep to pages of their
// own: text is drawn glyph by glyph between shapes, and a line whose glyphs
// came from two pages would cost a draw call at every change of page.
enum class AtlasGroup { Pictures, Text };

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// SubmitDrawing hands what has been drawn so far to the graphics driver, which
// starts on it while the caller records the rest. On a software rasteriser the
// rasteriser's threads then fill the first part of a frame while the main
// thread is still working out the next.
void SubmitDrawing();

class Image {
 public:
  Image() = default;

  // New makes a transparent image that is meant to be drawn into.
  static Image New(int w, int h);
  // FromPixels makes an image from RGBA bytes, top row first. Straight
  // (not premultiplied) pixels, as picture files hold them, are premultiplied.
  // Small pictures share atlas pages so that they batch with each other.
  static Image FromPixels(int w, int h, std::span<const uint8_t> rgba, bool premultiplied = false,
                          AtlasGroup group = AtlasGroup::Pictures);

  bool Valid() const { return region_ != nullptr; }
  int Width() const;
  int Height() const;

  Image SubImage(Rect r) const;

  // The same pixels as a target drawn into in units of `scale` pixels: a
  // rectangle of 10 × 10 drawn into Scaled(2) covers 20 × 20 pixels. Width
  // and Height stay in pixels. For an interface drawn larger on a screen of
  // many pixels.
  Image Scaled(double scale) const;
  double Scale() const;

  // The same pixels as a target whose every draw, a fill included, is
  // multiplied by (r, g, b); a factor above 1 warms that channel. Cheaper
  // than drawing into a picture of its own and tinting that on the way out.
  Image Tinted(float r, float g, float b) const;
  // The same pixels as a target whose every draw is darkened towards the
  // edges: by strength × smoothstep(inner, outer, d), d the distance from the
  // middle in fractions of width and height. The darkening is worked out at
  // the corners of what is drawn, so it suits many small shapes (a world of
  // pictures) rather than one large one; a fill is not darkened.
  Image WithDarkEdges(float strength, float inner, float outer) const;
  // The same pixels as a target whose every draw is darkened under up to
  // kMaxShadows soft shadows (further ones are ignored), worked out at the
  // corners of what is drawn like the dark edges: shadows as large as a cloud
  // over the ground cost nothing per pixel.
  static constexpr size_t kMaxShadows = 8;
  Image WithShadows(std::span<const SoftShadow> shadows) const;

  void Fill(Color c);
  void Clear() { Fill(Color{}); }
  // ReadPixels returns premultiplied RGBA, top row first. It waits for the GPU.
  std::vector<uint8_t> ReadPixels() const;
  void WritePixels(std::span<const uint8_t> rgba, bool premultiplied = true);

  void DrawImage(const Image& src, const DrawImageOptions& opts = {});
  // DrawTriangles draws a triangle list from `src` (or solid colour when src is
  // not valid) with per-vertex colour.
  void DrawTriangles(std::span<const TriVertex> vertices, std::span<const uint32_t> indices,
                     const Image& src, Filter filter = Filter::Nearest);

  const detail::Region& region() const { return *region_; }
  explicit Image(std::shared_ptr<detail::Region> r) : region_(std::move(r)) {}

 private:
  std::shared_ptr<detail::Region> region_;
};

}  // namespace platform
