/*
 * Wraps a caller's Fragment function into a whole GLSL program and draws with it. Compile puts the
 * source between kHeader and kFooter, whose main calls Fragment. Both draw functions let stateFor
 * gather program, textures and uniforms, hand that to the device's Begin, and fill the span it
 * returns with transformed vertices and rebased indices.
 */
#include "platform/shader.h"

#include <cassert>

#include "platform/gl_device.h"

namespace platform {
namespace {

// The clamp keeps samples half a texel inside the image: at width 4, p.x stays within 0.5–3.5. The
// inner max keeps the upper bound from falling below the lower one for images under a pixel wide.
// The closing #line makes compiler messages count lines from the caller's source.
constexpr const char* kHeader = R"(#version 330 core
uniform sampler2D Image0;
uniform sampler2D Image1;
uniform vec4 kImage0Rect;
uniform vec4 kImage1Rect;
uniform vec2 kImage0Tex;
uniform vec2 kImage1Tex;
in vec3 vLight;
in vec2 vDst;
in vec2 vTex;
in vec4 vColor;
out vec4 fragColor;
#define image0Size (kImage0Rect.zw)
#define image1Size (kImage1Rect.zw)
vec4 imageAt0(vec2 p) {
  vec2 q = clamp(p, vec2(0.5), max(kImage0Rect.zw - vec2(0.5), vec2(0.5)));
  return texture(Image0, (kImage0Rect.xy + q) / kImage0Tex);
}
vec4 imageAt1(vec2 p) {
  vec2 q = clamp(p, vec2(0.5), max(kImage1Rect.zw - vec2(0.5), vec2(0.5)));
  return texture(Image1, (kImage1Rect.xy + q) / kImage1Tex);
}
#line 1
)";

constexpr const char* kFooter = R"(
void main() {
  fragColor = Fragment(vDst, vTex, vColor);
  fragColor.rgb *= vLight;
}
)";

detail::DrawState stateFor(const Shader& shader, const DrawShaderOptions& o) {
  detail::DrawState st;
  st.program = shader.program();
  st.linear = o.filter == Filter::Linear;
  st.opaque = o.opaque;
  // Two images add at most two uniforms each, hence the 4.
  st.uniforms.reserve(o.uniforms.size() + 4);
  for (int k = 0; k < 2; ++k) {
    const Image& img = o.images[k];
    if (!img.Valid()) continue;
    const detail::Region& r = img.region();
    (k == 0 ? st.src0 : st.src1) = r.tex;
    const std::string n = std::to_string(k);
    st.uniforms.push_back(
        {"kImage" + n + "Rect", {float(r.x), float(r.y), float(r.w), float(r.h)}});
    st.uniforms.push_back({"kImage" + n + "Tex", {float(r.tex->w), float(r.tex->h)}});
  }
  for (const ShaderUniform& u : o.uniforms) st.uniforms.push_back({u.name, u.values});
  return st;
}

}  // namespace

common::Result<Shader> Shader::Compile(std::string_view source) {
  std::string full = kHeader;
  full.append(source);
  full.append(kFooter);
  auto p = detail::Dev().CompileProgram(full);
  if (!p) return common::Unexpected{p.error()};
  Shader s;
  // Copies of a Shader share this one program.
  s.program_ = std::shared_ptr<detail::Program>(std::move(*p));
  return s;
}

void DrawRectShader(Image& dst, float w, float h, const Shader& shader,
                    const DrawShaderOptions& o) {
  assert(shader.Valid());
  auto span = detail::Dev().Begin(dst.region(), stateFor(shader, o), 4, 6);
  const ColorScale& c = o.colorScale;
  const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
  for (int k = 0; k < 4; ++k) {
    double x, y;
    o.geom.Apply(xs[k], ys[k], &x, &y);
    // The untransformed corner doubles as the source position, so srcPos ignores the transform.
    span.v[k] = {float(x), float(y), xs[k], ys[k], c.r, c.g, c.b, c.a};
  }
  const uint32_t b = span.base;
  // Corners run top left, top right, bottom left, bottom right; both triangles share the diagonal
  // 1–2.
  const uint32_t idx[6] = {b, b + 1, b + 2, b + 1, b + 3, b + 2};
  std::copy(idx, idx + 6, span.i);
}

void DrawTrianglesShader(Image& dst, std::span<const TriVertex> vertices,
                         std::span<const uint32_t> indices, const Shader& shader,
                         const DrawShaderOptions& o) {
  assert(shader.Valid());
  auto span =
      detail::Dev().Begin(dst.region(), stateFor(shader, o), vertices.size(), indices.size());
  for (size_t k = 0; k < vertices.size(); ++k) {
    const TriVertex& t = vertices[k];
    double x, y;
    o.geom.Apply(t.dstX, t.dstY, &x, &y);
    span.v[k] = {float(x), float(y), t.srcX, t.srcY, t.r, t.g, t.b, t.a};
  }
  // Caller indices count from 0; with base 8, index 2 becomes 10.
  for (size_t k = 0; k < indices.size(); ++k) span.i[k] = span.base + indices[k];
}

}  // namespace platform
