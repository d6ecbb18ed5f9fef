#pragma once
// Looking at a drawn frame in tests: its pixels read back once, colours at
// points, and whether a line of interface text or a block of bitmap text
// stands where and as it should. Text is judged by drawing it again with the
// interface's own routines and glyph atlas and comparing the pixels, so a
// wrong word, number, weight, colour or place shows up as differing pixels.
// Game thread only, on a headless GL context.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "client/scene/fonts.h"
#include "client/scene/ui.h"
#include "platform/color.h"
#include "platform/image.h"

namespace scene::testing {

struct Pixels {
  std::vector<uint8_t> px;
  int w = 0, h = 0;

  static Pixels Of(const platform::Image& img) {
    return {img.ReadPixels(), img.Width(), img.Height()};
  }
  std::tuple<int, int, int> RGB(int x, int y) const {
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

// The colour of c drawn over the opaque colour bg, as the device blends
// premultiplied colours.
inline std::tuple<int, int, int> Over(platform::Color c, std::tuple<int, int, int> bg) {
  const double k = 1 - c.a / 255.0;
  return {int(std::lround(c.r + std::get<0>(bg) * k)), int(std::lround(c.g + std::get<1>(bg) * k)),
          int(std::lround(c.b + std::get<2>(bg) * k))};
}

// Whether two colours agree within `tol` on every channel.
inline bool Near(std::tuple<int, int, int> a, std::tuple<int, int, int> b, int tol = 3) {
  return std::abs(std::get<0>(a) - std::get<0>(b)) <= tol &&
         std::abs(std::get<1>(a) - std::get<1>(b)) <= tol &&
         std::abs(std::get<2>(a) - std::get<2>(b)) <= tol;
}

inline std::string Show(std::tuple<int, int, int> c) {
  return "(" + std::to_string(std::get<0>(c)) + ", " + std::to_string(std::get<1>(c)) + ", " +
         std::to_string(std::get<2>(c)) + ")";
}

// Whether every pixel of the rectangle [x0, x1) × [y0, y1) has one colour:
// nothing is drawn there over a plain panel or background.
inline ::testing::AssertionResult Uniform(const Pixels& frame, int x0, int y0, int x1, int y1) {
  const auto c = frame.RGB(x0, y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!Near(frame.RGB(x, y), c, 1))
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") is " << Show(frame.RGB(x, y)) << ", (" << x0 << ", "
               << y0 << ") " << Show(c);
  return ::testing::AssertionSuccess();
}

namespace detail {

struct Box {
  int x0, y0, x1, y1;  // x1, y1 exclusive
};

// The pixels of `frame` in `box` against those of `want`: how many differ by
// more than `tol` on some channel, and the first of them.
inline ::testing::AssertionResult sameIn(const Pixels& frame, const Pixels& want, Box box,
                                         std::string_view what, int tol) {
  int differ = 0, firstX = -1, firstY = -1;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (!Near(frame.RGB(x, y), want.RGB(x, y), tol)) {
        if (differ++ == 0) firstX = x, firstY = y;
      }
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << ": " << differ << " of " << (box.x1 - box.x0) * (box.y1 - box.y0)
         << " pixels differ, first at (" << firstX << ", " << firstY << "): drawn "
         << Show(frame.RGB(firstX, firstY)) << ", expected " << Show(want.RGB(firstX, firstY));
}

}  // namespace detail

// Whether `text` stands with its line box's top-left at (x, y), in the weight,
// size and colour given, as uiText draws it on an interface of scale 1. The
// expected picture is the frame itself with the text's box emptied to its
// most common colour (the panel or row below the text) and the text drawn
// anew there, so only the box is compared and whatever surrounds it may be
// anything.
inline ::testing::AssertionResult TextAt(const Pixels& frame, UiFonts& fonts, std::string_view text,
                                         bool bold, double size, platform::Color c, double x,
                                         double y) {
  const auto face = fonts.Face(bold, size);
  if (!face) return ::testing::AssertionFailure() << "no font";
  const detail::Box box{std::max(0, int(std::floor(x))), std::max(0, int(std::floor(y))),
                        std::min(frame.w, int(std::ceil(x + face->Advance(text)))),
                        std::min(frame.h, int(std::ceil(y + face->LineHeight())))};
  const std::string what = "\"" + std::string(text) + "\"";
  if (box.x1 <= box.x0 || box.y1 <= box.y0)
    return ::testing::AssertionFailure() << what << " lies off the frame";
  std::map<std::tuple<int, int, int>, int> seen;
  for (int yy = box.y0; yy < box.y1; ++yy)
    for (int xx = box.x0; xx < box.x1; ++xx) ++seen[frame.RGB(xx, yy)];
  const auto bg = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) {
                    return a.second < b.second;
                  })->first;
  // The text is drawn anew into an image of the box alone, moved by whole
  // pixels only, so that its glyphs fall on the pixel grid as in the frame.
  const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  Pixels empty{std::vector<uint8_t>(size_t(bw) * size_t(bh) * 4), bw, bh};
  for (size_t i = 0; i < empty.px.size(); i += 4) {
    empty.px[i] = uint8_t(std::get<0>(bg)), empty.px[i + 1] = uint8_t(std::get<1>(bg));
    empty.px[i + 2] = uint8_t(std::get<2>(bg)), empty.px[i + 3] = 255;
  }
  platform::Image ref = platform::Image::New(bw, bh);
  ref.WritePixels(empty.px);
  uiText(fonts, ref, text, bold, c, x - box.x0, y - box.y0, size);
  const Pixels want = Pixels::Of(ref);
  const detail::Box all{0, 0, bw, bh};
  // Text that leaves no mark would match any empty box.
  if (detail::sameIn(want, empty, all, what, 24))
    return ::testing::AssertionFailure() << what << " draws nothing visible on " << Show(bg);
  Pixels drawn{std::vector<uint8_t>(empty.px.size()), bw, bh};
  for (int yy = 0; yy < bh; ++yy)
    std::copy_n(&frame.px[(size_t(yy + box.y0) * size_t(frame.w) + size_t(box.x0)) * 4],
                size_t(bw) * 4, &drawn.px[size_t(yy) * size_t(bw) * 4]);
  // Anti-aliased edges over a background that shades slightly across the box
  // differ by a level or two; a different glyph differs by far more. Places
  // in the message count from the box's corner.
  auto same = detail::sameIn(drawn, want, all, what, 8);
  if (!same) same << " in the box at (" << box.x0 << ", " << box.y0 << ")";
  return same;
}

// Whether the block of bitmap text that `draw` puts on an image (textBlock,
// centerBlock) stands in the frame: within the block's backing, the frame's
// white glyph pixels are exactly the block's.
inline ::testing::AssertionResult BlockShown(const Pixels& frame,
                                             const std::function<void(platform::Image&)>& draw) {
  platform::Image ref = platform::Image::New(frame.w, frame.h);
  ref.Fill({100, 100, 100, 255});
  draw(ref);
  const Pixels want = Pixels::Of(ref);
  detail::Box box{frame.w, frame.h, 0, 0};
  for (int y = 0; y < frame.h; ++y)
    for (int x = 0; x < frame.w; ++x)
      if (want.RGB(x, y) != std::tuple(100, 100, 100)) {
        box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x + 1), box.y1 = std::max(box.y1, y + 1);
      }
  if (box.x1 <= box.x0) return ::testing::AssertionFailure() << "the block draws nothing";
  const auto white = [](std::tuple<int, int, int> c) {
    return std::get<0>(c) >= 245 && std::get<1>(c) >= 245 && std::get<2>(c) >= 245;
  };
  int differ = 0, glyphs = 0, firstX = -1, firstY = -1;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      glyphs += white(want.RGB(x, y));
      if (white(frame.RGB(x, y)) != white(want.RGB(x, y)) && differ++ == 0) firstX = x, firstY = y;
    }
  if (glyphs == 0) return ::testing::AssertionFailure() << "the block has no glyphs";
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differ << " of " << glyphs << " glyph pixels differ in the block at (" << box.x0 << ", "
         << box.y0 << ")-(" << box.x1 << ", " << box.y1 << "), first at (" << firstX << ", "
         << firstY << ")";
}

}  // namespace scene::testing
