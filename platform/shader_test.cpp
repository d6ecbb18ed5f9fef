/*
 * Draws into small images on a headless GL context and checks the pixels read back. The fixture
 * makes the context before a test body runs and drops it afterwards, so shaders and images are
 * created inside the tests. Tolerances absorb rounding to 8 bits and interpolation.
 */
#include "platform/shader.h"

#include <gtest/gtest.h>

#include "platform/testing/headless_fixture.h"

namespace platform {
namespace {

using ShaderTest = testing::HeadlessTest;

TEST_F(ShaderTest, CompileErrorsAreValuesWithTheCompilersMessage) {
  auto s = Shader::Compile("vec4 Fragment(vec2 d, vec2 s, vec4 c) { return undefinedThing; }");
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().message.find("shader does not compile"), std::string::npos);
  // The unknown identifier shows that the GLSL compiler's own text is passed on.
  EXPECT_NE(s.error().message.find("undefinedThing"), std::string::npos);
  // The device still works afterwards.
  Image img = Image::New(2, 2);
  img.Fill({1, 2, 3, 255});
  EXPECT_EQ(At(img.ReadPixels(), 2, 0, 0).g, 2);
}

TEST_F(ShaderTest, UniformsAndTwoSourceImagesOverARectangle) {
  auto s = Shader::Compile(R"(
uniform float Mix;
uniform vec4 Tint;
vec4 Fragment(vec2 dst, vec2 src, vec4 color) {
  return mix(imageAt0(src), imageAt1(src), Mix) * Tint;
})");
  ASSERT_TRUE(s) << s.error().message;
  std::vector<uint8_t> red(4 * 4 * 4), blue(4 * 4 * 4);
  // Bytes not set here stay 0 from the vector's initialisation, so each pixel is pure red or pure
  // blue, fully opaque.
  for (size_t i = 0; i < red.size(); i += 4) {
    red[i] = 255, red[i + 3] = 255;
    blue[i + 2] = 255, blue[i + 3] = 255;
  }
  DrawShaderOptions o;
  o.images[0] = Image::FromPixels(4, 4, red);
  o.images[1] = Image::FromPixels(4, 4, blue);
  o.uniforms = {{"Mix", {0.25f}}, {"Tint", {1, 1, 1, 1}}};
  // The 4 × 4 rectangle now covers pixels 2 to 5, so (3, 3) is inside and (1, 1) must stay
  // untouched.
  o.geom.Translate(2, 2);
  Image dst = Image::New(8, 8);
  DrawRectShader(dst, 4, 4, *s, o);
  auto px = dst.ReadPixels();
  // Mix 0.25 leaves 0.75 × 255 ≈ 191 red and 0.25 × 255 ≈ 64 blue.
  EXPECT_NEAR(At(px, 8, 3, 3).r, 191, 2);
  EXPECT_NEAR(At(px, 8, 3, 3).b, 64, 2);
  EXPECT_EQ(At(px, 8, 1, 1).a, 0);
  // A second draw with other uniform values must not inherit the first's.
  o.uniforms = {{"Mix", {1.0f}}, {"Tint", {0.5f, 0.5f, 0.5f, 1}}};
  o.geom = GeoM{};
  DrawRectShader(dst, 2, 2, *s, o);
  px = dst.ReadPixels();
  // Mix 1 takes only the blue image and the tint halves it to about 128; a leftover Mix of 0.25
  // would show red here.
  EXPECT_NEAR(At(px, 8, 0, 0).b, 128, 2);
  EXPECT_EQ(At(px, 8, 0, 0).r, 0);
}

TEST_F(ShaderTest, TrianglesCarryPerVertexColour) {
  auto s = Shader::Compile("vec4 Fragment(vec2 d, vec2 s, vec4 c) { return c; }");
  ASSERT_TRUE(s) << s.error().message;
  // Colour changes only with y. The source position stays 0 because this shader never reads it.
  const TriVertex v[] = {{0, 0, 0, 0, 1, 0, 0, 1},
                         {16, 0, 0, 0, 1, 0, 0, 1},
                         {0, 16, 0, 0, 0, 1, 0, 1},
                         {16, 16, 0, 0, 0, 1, 0, 1}};
  const uint32_t idx[] = {0, 1, 2, 1, 3, 2};
  Image dst = Image::New(16, 16);
  DrawTrianglesShader(dst, v, idx, *s, {});
  auto px = dst.ReadPixels();
  EXPECT_GT(At(px, 16, 8, 0).r, 230);   // top is red
  EXPECT_GT(At(px, 16, 8, 15).g, 230);  // bottom is green
  // Row 8 has its centre at 8.5 / 16, so red is about 0.47 × 255 ≈ 120, which the tolerance of 12
  // admits.
  EXPECT_NEAR(At(px, 16, 8, 8).r, 128, 12);
}

TEST_F(ShaderTest, AnOpaqueShaderReplacesWhatLiesBelowAndLaterDrawsBlendAgain) {
  auto s = Shader::Compile("vec4 Fragment(vec2 d, vec2 s, vec4 c) { return c; }");
  ASSERT_TRUE(s) << s.error().message;
  Image dst = Image::New(8, 4);
  dst.Fill({255, 0, 0, 255});
  // Half-transparent blue, premultiplied, over the left half: written as it
  // is where opaque, blended over the red where not.
  auto quad = [&](float x0, bool opaque) {
    const TriVertex v[] = {{x0, 0, 0, 0, 0, 0, 0.5f, 0.5f},
                           {x0 + 4, 0, 0, 0, 0, 0, 0.5f, 0.5f},
                           {x0, 4, 0, 0, 0, 0, 0.5f, 0.5f},
                           {x0 + 4, 4, 0, 0, 0, 0, 0.5f, 0.5f}};
    const uint32_t idx[] = {0, 1, 2, 1, 3, 2};
    DrawShaderOptions o;
    o.opaque = opaque;
    DrawTrianglesShader(dst, v, idx, *s, o);
  };
  // The opaque quad goes first, so the second also proves that blending comes back.
  quad(0, true);
  quad(4, false);
  const auto px = dst.ReadPixels();
  EXPECT_EQ(At(px, 8, 1, 1).r, 0);
  EXPECT_NEAR(At(px, 8, 1, 1).a, 128, 1);
  // Blending keeps half of the red, about 128, and alpha adds up to 0.5 + 1 × 0.5 = 1.
  EXPECT_NEAR(At(px, 8, 5, 1).r, 128, 1);
  EXPECT_EQ(At(px, 8, 5, 1).a, 255);
}

}  // namespace
}  // namespace platform
