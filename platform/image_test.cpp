#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "platform/gl_device.h"
#include "platform/png.h"
#include "platform/shader.h"
#include "platform/testing/headless_fixture.h"
#include "platform/vector.h"

namespace platform {
namespace {

using ImageTest = testing::HeadlessTest;

TEST_F(ImageTest, FillSizeAndReadBackTopRowFirst) {
  Image img = Image::New(4, 3);
  EXPECT_EQ(img.Width(), 4);
  EXPECT_EQ(img.Height(), 3);
  img.Fill({10, 20, 30, 255});
  img.SubImage({0, 0, 4, 1}).Fill({255, 0, 0, 255});
  auto px = img.ReadPixels();
  ASSERT_EQ(px.size(), 4u * 3 * 4);
  auto top = At(px, 4, 2, 0), bottom = At(px, 4, 2, 2);
  EXPECT_EQ(top.r, 255);
  EXPECT_EQ(bottom.r, 10);
  EXPECT_EQ(bottom.b, 30);
}

TEST_F(ImageTest, DrawImageTransformsAndTints) {
  // A 2×2 picture, red on the left and blue on the right, drawn 3× larger at (5, 5).
  const uint8_t src[] = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
  Image pic = Image::FromPixels(2, 2, src);
  Image dst = Image::New(20, 20);
  DrawImageOptions o;
  o.geom.Scale(3, 3);
  o.geom.Translate(5, 5);
  o.colorScale = {1, 1, 1, 1};
  o.colorScale.Scale(0.5f, 1, 1, 1);
  dst.DrawImage(pic, o);
  auto px = dst.ReadPixels();
  EXPECT_NEAR(At(px, 20, 6, 6).r, 128, 1);  // red, halved by the scale
  EXPECT_EQ(At(px, 20, 9, 6).b, 255);       // blue half starts at 5 + 3
  EXPECT_EQ(At(px, 20, 4, 4).a, 0);         // outside
  EXPECT_EQ(At(px, 20, 10, 10).a, 255);
  EXPECT_EQ(At(px, 20, 11, 11).a, 0);  // 5 + 6 is past the end

  // Rotating a quarter turn about the origin puts the picture left of x = 0.
  Image rot = Image::New(20, 20);
  DrawImageOptions r;
  r.geom.Rotate(3.14159265358979 / 2);
  r.geom.Translate(10, 0);
  rot.DrawImage(pic, r);
  auto rp = rot.ReadPixels();
  EXPECT_EQ(At(rp, 20, 9, 0).r, 255);  // source (0,0) red lands at x 8..10, y 0..1
  EXPECT_EQ(At(rp, 20, 9, 1).b, 255);  // source (1,0) blue one row further down
}

TEST_F(ImageTest, AScaledViewDrawsInUnitsOfItsScaleIntoTheSamePixels) {
  // A 2×2 picture drawn at (3, 3) into a view at 1.5 covers pixels 4.5 to
  // 7.5; a plain draw afterwards into the image itself is not scaled.
  const uint8_t red[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  Image pic = Image::FromPixels(2, 2, red);
  Image dst = Image::New(20, 20);
  Image ui = dst.Scaled(1.5);
  EXPECT_EQ(ui.Scale(), 1.5);
  EXPECT_EQ(ui.Width(), 20);
  DrawImageOptions o;
  o.geom.Translate(3, 3);
  ui.DrawImage(pic, o);
  dst.DrawImage(pic, {});
  auto px = dst.ReadPixels();
  EXPECT_EQ(At(px, 20, 5, 5).r, 255);
  EXPECT_EQ(At(px, 20, 6, 6).r, 255);
  EXPECT_EQ(At(px, 20, 8, 8).a, 0);
  EXPECT_EQ(At(px, 20, 3, 3).a, 0);
  EXPECT_EQ(At(px, 20, 1, 1).r, 255);  // the unscaled draw at the origin
  EXPECT_EQ(At(px, 20, 2, 2).a, 0);
}

TEST_F(ImageTest, ATintedViewMultipliesFillsPicturesAndShadersButNotTheImageItself) {
  const uint8_t white[] = {255, 255, 255, 255, 255, 255, 255, 255,
                           255, 255, 255, 255, 255, 255, 255, 255};
  Image pic = Image::FromPixels(2, 2, white);
  auto solid =
      Shader::Compile("vec4 Fragment(vec2 d, vec2 s, vec4 c) { return vec4(0.4, 0.4, 0.4, 1.0); }");
  ASSERT_TRUE(solid) << solid.error().message;
  Image dst = Image::New(20, 20);
  Image warm = dst.Tinted(0.5f, 1, 1.25f);
  warm.Fill({100, 100, 100, 255});
  DrawImageOptions o;
  o.geom.Translate(4, 4);
  warm.DrawImage(pic, o);
  DrawShaderOptions so;
  so.geom.Translate(8, 8);
  DrawRectShader(warm, 2, 2, *solid, so);
  dst.DrawImage(pic, {});
  auto px = dst.ReadPixels();
  const auto fill = At(px, 20, 15, 15), picture = At(px, 20, 5, 5), shader = At(px, 20, 9, 9);
  EXPECT_NEAR(fill.r, 50, 1);
  EXPECT_NEAR(fill.g, 100, 1);
  EXPECT_NEAR(fill.b, 125, 1);
  EXPECT_NEAR(picture.r, 128, 1);
  EXPECT_EQ(picture.b, 255);  // warmed past white, held at white
  EXPECT_NEAR(shader.r, 51, 1);
  EXPECT_NEAR(shader.b, 128, 1);
  EXPECT_EQ(At(px, 20, 1, 1).r, 255);  // drawn into the image itself: untouched
}

TEST_F(ImageTest, AViewWithDarkEdgesDarkensShapesByTheirDistanceFromTheMiddle) {
  Image dst = Image::New(40, 40);
  Image dark = dst.WithDarkEdges(0.5f, 0.2f, 0.6f);
  for (int y = 0; y < 40; y += 4)
    for (int x = 0; x < 40; x += 4)
      FillRect(dark, float(x), float(y), 4, 4, {200, 200, 200, 255}, false);
  FillRect(dst, 0, 36, 4, 4, {200, 200, 200, 255}, false);  // into the image itself
  auto px = dst.ReadPixels();
  EXPECT_EQ(At(px, 40, 20, 20).r, 200);      // inside the inner radius
  EXPECT_NEAR(At(px, 40, 39, 0).r, 100, 4);  // a corner lies past the outer radius: halved
  EXPECT_LT(At(px, 40, 36, 20).r, 200);
  EXPECT_GT(At(px, 40, 36, 20).r, At(px, 40, 39, 0).r);
  EXPECT_EQ(At(px, 40, 1, 38).r, 200);
}

TEST_F(ImageTest, APictureDrawnByItsOutlineShowsEveryPixelTheRectangleWould) {
  // A diamond and a triangle leaning left: most of their rectangles is
  // transparent. Drawn scaled, turned and filtered, by the outline (the
  // picture) and by the rectangle (a sub-image of all of it), the pixels
  // must agree.
  auto shape = [](int w, int h, auto inside) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (inside(x, y)) {
          uint8_t* p = &px[(size_t(y) * w + x) * 4];
          p[0] = uint8_t(40 + 5 * x), p[1] = uint8_t(200 - 3 * y), p[2] = 90, p[3] = 255;
        }
    return px;
  };
  const auto diamond =
      shape(40, 40, [](int x, int y) { return std::abs(x - 20) + std::abs(y - 20) < 18; });
  const auto leaning = shape(30, 50, [](int x, int y) { return x < 30 - y / 2 && y > 3; });
  for (const auto& [w, h, px] : {std::tuple{40, 40, &diamond}, std::tuple{30, 50, &leaning}}) {
    Image pic = Image::FromPixels(w, h, *px);
    for (const double turn : {0.0, 0.4}) {
      DrawImageOptions o;
      o.geom.Scale(1.7, 1.3);
      o.geom.Rotate(turn);
      o.geom.Translate(40.3, 20.6);
      o.filter = Filter::Linear;
      Image byOutline = Image::New(120, 120), byRect = Image::New(120, 120);
      auto& dev = detail::Dev();
      dev.Flush();
      const int v0 = dev.Stats().vertices;
      byOutline.DrawImage(pic, o);
      dev.Flush();
      EXPECT_EQ(dev.Stats().vertices - v0, 8);  // drawn by its octagon
      // Drawn small, the outline's extra triangles cost more than the
      // corners it spares: the rectangle is drawn.
      DrawImageOptions small;
      small.geom.Scale(0.3, 0.3);
      Image scratch = Image::New(40, 40);
      const int v1 = dev.Stats().vertices;
      scratch.DrawImage(pic, small);
      dev.Flush();
      EXPECT_EQ(dev.Stats().vertices - v1, 4);
      byRect.DrawImage(pic.SubImage({0, 0, w, h}), o);
      // Other triangles interpolate the same mapping with other rounding, so
      // a channel may differ by a step; a cut-off pixel would differ by more.
      const auto a = byOutline.ReadPixels(), b = byRect.ReadPixels();
      int off = 0;
      for (size_t i = 0; i < a.size(); ++i) off += std::abs(int(a[i]) - int(b[i])) > 2;
      EXPECT_EQ(off, 0) << w << "x" << h << " turned " << turn;
    }
  }
}

TEST_F(ImageTest, LinearFilteringBlendsNeighboursNearestDoesNot) {
  const uint8_t src[] = {0, 0, 0, 255, 255, 255, 255, 255};
  Image pic = Image::FromPixels(2, 1, src);
  for (Filter f : {Filter::Nearest, Filter::Linear}) {
    Image dst = Image::New(8, 1);
    DrawImageOptions o;
    o.geom.Scale(4, 1);
    o.filter = f;
    dst.DrawImage(pic, o);
    auto px = dst.ReadPixels();
    const int mid = At(px, 8, 3, 0).r;
    if (f == Filter::Nearest)
      EXPECT_EQ(mid, 0);
    else
      EXPECT_GT(mid, 40);
  }
}

TEST_F(ImageTest, ColoursBrighterThanTheirAlphaLightenWhatLiesBelow) {
  Image dst = Image::New(2, 2);
  dst.Fill({50, 60, 70, 255});
  // Premultiplied (100, 100, 100, 0) adds light without covering anything.
  const uint8_t glow[] = {100, 100, 100, 0};
  Image g = Image::FromPixels(1, 1, glow, true);
  dst.DrawImage(g);
  auto p = At(dst.ReadPixels(), 2, 0, 0);
  EXPECT_EQ(p.r, 150);
  EXPECT_EQ(p.g, 160);
  EXPECT_EQ(p.a, 255);
  // An ordinary half-transparent colour covers half.
  const uint8_t half[] = {0, 0, 0, 128};
  dst.DrawImage(Image::FromPixels(1, 1, half, true));
  EXPECT_NEAR(At(dst.ReadPixels(), 2, 0, 0).r, 150 / 2, 1);
}

TEST_F(ImageTest, DrawingIntoATargetThenUsingItAsSourceKeepsOrder) {
  Image a = Image::New(4, 4);
  Image b = Image::New(4, 4);
  a.Fill({0, 255, 0, 255});
  b.DrawImage(a);
  a.Fill({255, 0, 0, 255});  // must not affect what b already received
  EXPECT_EQ(At(b.ReadPixels(), 4, 1, 1).g, 255);
  EXPECT_EQ(At(b.ReadPixels(), 4, 1, 1).r, 0);
}

TEST_F(ImageTest, LargePicturesGetTheirOwnTexture) {
  std::vector<uint8_t> big(size_t(1500) * 10 * 4, 255);
  Image img = Image::FromPixels(1500, 10, big);
  EXPECT_EQ(img.Width(), 1500);
  EXPECT_EQ(At(img.ReadPixels(), 1500, 1499, 9).g, 255);
}

TEST(PNG, BrokenBytesAreAnErrorValue) {
  const unsigned char junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  auto r = DecodePNG(junk);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find("cannot decode picture"), std::string::npos);
  auto round = DecodePNG(EncodePNG(Pixels{2, 1, {1, 2, 3, 255, 4, 5, 6, 128}}));
  ASSERT_TRUE(round);
  EXPECT_EQ(round->rgba, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 128}));
}

}  // namespace
}  // namespace platform
