#pragma once
// Fragment shaders from GLSL source text. A shader's source defines
//
//   vec4 Fragment(vec2 dstPos, vec2 srcPos, vec4 color)
//
// returning a premultiplied colour, where dstPos is the pixel position in the
// target, srcPos the position in the first source image's pixels and color the
// vertex colour. The source may declare its own `uniform float|vec2|vec3|vec4`
// values and use up to two source images through `imageAt0(p)` and
// `imageAt1(p)` (p in source pixels, clamped to the image so that atlas
// neighbours never bleed in) and `image0Size` / `image1Size`.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/color.h"
#include "platform/geom.h"
#include "platform/image.h"

namespace platform {

namespace detail {
struct Program;
}

struct ShaderUniform {
  std::string name;
  std::vector<float> values;  // 1–4 floats for float/vec2/vec3/vec4, or arrays
};

struct DrawShaderOptions {
  GeoM geom;
  Image images[2];
  std::vector<ShaderUniform> uniforms;
  ColorScale colorScale;
  Filter filter = Filter::Linear;
  // An opaque shader's colour replaces what lies below instead of being
  // blended over it, which spares a software rasteriser reading the target.
  // Only for shaders that return alpha 1 everywhere they draw.
  bool opaque = false;
};

class Shader {
 public:
  // Compile returns an error value with the compiler's message for source that
  // does not compile or link; it never aborts.
  static common::Result<Shader> Compile(std::string_view source);

  bool Valid() const { return program_ != nullptr; }
  detail::Program* program() const { return program_.get(); }

 private:
  std::shared_ptr<detail::Program> program_;
};

// DrawRectShader runs the shader over the rectangle (0, 0)–(w, h), moved by the
// options' transform; srcPos runs over the same (0, 0)–(w, h).
void DrawRectShader(Image& dst, float w, float h, const Shader& shader,
                    const DrawShaderOptions& opts);
// DrawTrianglesShader runs it over a triangle list with per-vertex colour.
void DrawTrianglesShader(Image& dst, std::span<const TriVertex> vertices,
                         std::span<const uint32_t> indices, const Shader& shader,
                         const DrawShaderOptions& opts);

}  // namespace platform
