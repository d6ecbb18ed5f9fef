#include "platform/vector.h"

#include <gtest/gtest.h>

#include "platform/gl_device.h"
#include "platform/testing/headless_fixture.h"

namespace platform {
namespace {

using VectorTest = testing::HeadlessTest;
constexpr Color kWhite{255, 255, 255, 255};

int countPartial(const std::vector<uint8_t>& px) {
  int n = 0;
  for (size_t i = 3; i < px.size(); i += 4) n += px[i] > 10 && px[i] < 245;
  return n;
}

TEST_F(VectorTest, AntialiasingIsPerCall) {
  // A diagonal edge has partly covered pixels when anti-aliased.
  Image tri = Image::New(32, 32);
  Path p;
  p.MoveTo(2, 2);
  p.LineTo(30, 2);
  p.LineTo(2, 30);
  p.Close();
  FillPath(tri, p, kWhite, true);
  EXPECT_GT(countPartial(tri.ReadPixels()), 20);

  // An axis-aligned rectangle drawn without anti-aliasing has hard edges.
  Image rect = Image::New(32, 32);
  FillRect(rect, 4, 4, 10, 6, kWhite, false);
  auto px = rect.ReadPixels();
  EXPECT_EQ(countPartial(px), 0);
  EXPECT_EQ(At(px, 32, 4, 4).a, 255);
  EXPECT_EQ(At(px, 32, 13, 9).a, 255);
  EXPECT_EQ(At(px, 32, 14, 9).a, 0);
  EXPECT_EQ(At(px, 32, 13, 10).a, 0);
  // The same rectangle anti-aliased keeps half-covered pixels on half-pixel edges.
  Image soft = Image::New(32, 32);
  FillRect(soft, 4.5f, 4, 10, 6, kWhite, true);
  EXPECT_NEAR(At(soft.ReadPixels(), 32, 4, 6).a, 128, 20);
}

TEST_F(VectorTest, ConcavePathsLeaveTheirNotchEmpty) {
  Image dst = Image::New(40, 40);
  Path l;  // an L: the square (20..40, 0..20) is outside it
  l.MoveTo(0, 0);
  l.LineTo(20, 0);
  l.LineTo(20, 20);
  l.LineTo(40, 20);
  l.LineTo(40, 40);
  l.LineTo(0, 40);
  l.Close();
  FillPath(dst, l, {0, 0, 255, 255});
  auto px = dst.ReadPixels();
  EXPECT_EQ(At(px, 40, 30, 10).a, 0);
  EXPECT_EQ(At(px, 40, 10, 10).b, 255);
  EXPECT_EQ(At(px, 40, 30, 30).b, 255);
  EXPECT_EQ(At(px, 40, 10, 30).b, 255);
}

TEST_F(VectorTest, StrokesCirclesAndRectangles) {
  Image dst = Image::New(64, 64);
  StrokeLine(dst, 0, 10, 64, 10, 4, kWhite);  // covers y 8..12
  FillCircle(dst, 32, 40, 10, {255, 0, 0, 255});
  StrokeCircle(dst, 32, 40, 16, 2, {0, 255, 0, 255});
  StrokeRect(dst, 2, 20, 10, 10, 2, {0, 0, 255, 255});
  auto px = dst.ReadPixels();
  EXPECT_EQ(At(px, 64, 30, 9).a, 255);
  EXPECT_EQ(At(px, 64, 30, 10).a, 255);
  EXPECT_EQ(At(px, 64, 30, 6).a, 0);
  EXPECT_EQ(At(px, 64, 32, 40).r, 255);
  EXPECT_GT(At(px, 64, 32 + 16, 40).g, 200);  // on the ring
  EXPECT_EQ(At(px, 64, 32 + 13, 40).a, 0);    // between disc and ring
  EXPECT_EQ(At(px, 64, 2, 25).b, 255);        // left side of the outline
  EXPECT_EQ(At(px, 64, 7, 25).a, 0);          // hollow inside
  // Thin lines stay visible at lower coverage instead of breaking up.
  Image thin = Image::New(16, 16);
  StrokeLine(thin, 0, 8, 16, 8, 0.5f, kWhite);
  const int a = At(thin.ReadPixels(), 16, 8, 8).a + At(thin.ReadPixels(), 16, 8, 7).a;
  EXPECT_GT(a, 60);
  EXPECT_LT(a, 200);
}

TEST_F(VectorTest, ThousandsOfShapesPicturesAndTextBatchIntoFewDrawCalls) {
  Image dst = Image::New(256, 256);
  const uint8_t px[] = {255, 255, 255, 255};
  Image pic = Image::FromPixels(1, 1, px);
  detail::Dev().Flush();
  auto before = detail::Dev().Stats();
  for (int i = 0; i < 3000; ++i) {
    FillCircle(dst, float(i % 256), float(i / 12 % 256), 3, {200, 100, 50, 255});
    FillRect(dst, float(i % 200), float(i % 180), 5, 5, {20, 100, 50, 255});
    DrawImageOptions o;
    o.geom.Translate(i % 250, i % 230);
    dst.DrawImage(pic, o);
  }
  detail::Dev().Flush();
  EXPECT_LE(detail::Dev().Stats().drawCalls - before.drawCalls, 2);
}

}  // namespace
}  // namespace platform
