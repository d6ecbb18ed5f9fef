#include "client/render/water.h"

#include <cmath>
#include <optional>

#include "client/render/hash.h"
#include "platform/context_cache.h"
#include "platform/vector.h"

namespace render {
namespace {

using platform::Color;

// The waves are sines of the world position, so the pattern runs on across
// hexes and stays put when the camera moves. Their phases are linear in the
// position, so each hex's corners carry them in the vertex colour and the
// rasteriser interpolates them exactly: red is the main wave's phase, green
// the phase of its sideways wobble, blue the second wave's phase. What is left
// per pixel is three sines, worked out by an approximation (within 0.1 %)
// several times cheaper than the built-in one on a software rasteriser.
constexpr const char* kWaterShader = R"(
float wave(float x) {
  float y = x * 0.15915494;
  y -= floor(y + 0.5);
  float s = 8.0 * y - 16.0 * y * abs(y);
  return s + 0.225 * (s * abs(s) - s);
}
vec4 Fragment(vec2 dstPos, vec2 srcPos, vec4 color) {
  float w = 0.5 * wave(color.r + 1.2 * wave(color.g)) + 0.5 * wave(color.b);
  vec3 deep = vec3(0.20, 0.44, 0.72);
  vec3 crest = vec3(0.60, 0.78, 0.94);
  return vec4(deep + (crest - deep) * 0.7 * smoothstep(0.15, 1.0, w), 1.0);
}
)";

// The phases of the waves at world position (x, y) at time t. The water
// flows along (1, 0.35).
struct WavePhases {
  double main, wobble, second;
};
WavePhases wavePhases(double x, double y, double t) {
  static const double flowX = 1 / std::hypot(1.0, 0.35), flowY = 0.35 * flowX;
  const double d = x * flowX + y * flowY, perp = -x * flowY + y * flowX;
  return {4.2 * d - 2.3 * t, 2.6 * perp, 2.1 * d - 1.3 * t + 0.7 * perp};
}

constexpr Color kFallbackWater{58, 118, 190, 255};

void drawRipples(const WorldFrame& f, hexmap::Hex h, double cx, double cy) {
  const double ph = (hashHex(h) % 628) / 100.0, t = f.g.AnimTime;
  thread_local platform::Path p;
  for (int i = 0; i < 3; ++i) {
    p = {};
    const double yb = cy - 0.22 * f.hs + 0.26 * f.hs * i;
    for (int k = 0; k <= 8; ++k) {
      const float x = float(cx - 0.42 * f.hs + 0.84 * f.hs * k / 8);
      const float y = float(yb + 0.05 * f.hs * std::sin(ph + 1.6 * t + 0.8 * k + i));
      k ? p.LineTo(x, y) : p.MoveTo(x, y);
    }
    platform::StrokePath(f.dst, p, float(0.04 * f.hs), {130, 178, 230, 220});
  }
}

}  // namespace

const platform::Shader* ensureWaterShader() {
  // A failed compile is remembered as an empty value and never retried.
  auto& shader = platform::ContextCached<std::optional<platform::Shader>>(
      "render.water", []() -> std::optional<platform::Shader> {
        auto s = platform::Shader::Compile(kWaterShader);
        if (!s) return std::nullopt;
        return *s;
      });
  return shader ? &*shader : nullptr;
}

bool drawWaterShader(const WorldFrame& f, hexmap::Hex h) {
  const platform::Shader* shader = ensureWaterShader();
  if (!shader) return false;
  const auto c = f.l.ToPixel(h);
  const auto cs = f.corners(h);
  // The hex's centre in the world, for a hex of size 1 at the origin.
  const hexmap::Point world = hexmap::Layout{1, 0, 0}.ToPixel(h);
  const double wx = world.X, wy = world.Y;
  const double t = f.g.AnimTime;
  // Whole turns off the phases at the hex's centre, the same for all its
  // corners, keep them small enough for single floats in long games; what
  // two hexes take off differs by whole turns, which no sine sees.
  auto turnsOff = [](double phase) { return 2 * M_PI * std::floor(phase / (2 * M_PI)); };
  const WavePhases centre = wavePhases(wx, wy, t);
  const WavePhases turns{turnsOff(centre.main), turnsOff(centre.wobble), turnsOff(centre.second)};
  auto corner = [&](double x, double y, double px, double py) {
    const WavePhases w = wavePhases(x, y, t);
    return platform::TriVertex{float(px),
                               float(py),
                               0,
                               0,
                               float(w.main - turns.main),
                               float(w.wobble - turns.wobble),
                               float(w.second - turns.second),
                               1};
  };
  // A fan from one corner: four triangles, where one from the centre had six
  // meeting in the middle, each shading the blocks there again.
  platform::TriVertex v[6];
  for (size_t i = 0; i < 6; ++i)
    v[i] = corner(wx + (cs[i].X - c.X) / f.hs, wy + (cs[i].Y - c.Y) / f.hs, cs[i].X, cs[i].Y);
  static constexpr uint32_t idx[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
  // The water covers its hex with alpha 1, so it need not blend.
  thread_local platform::DrawShaderOptions o;
  o.opaque = true;
  platform::DrawTrianglesShader(f.dst, v, idx, *shader, o);
  return true;
}

void drawWaterSurface(const WorldFrame& f, hexmap::Hex h) {
  if (f.hs >= 20 && drawWaterShader(f, h)) return;
  fillFace(f.dst, f.corners(h), 0, kFallbackWater);
  if (f.small) return;
  const auto c = f.l.ToPixel(h);
  drawRipples(f, h, c.X, c.Y);
}

void drawWater(const WorldFrame& f, hexmap::Hex h) {
  drawWaterSurface(f, h);
  const auto c = f.l.ToPixel(h);
  drawJumpingFish(f, h, c.X, c.Y);
}

void drawJumpingFish(const WorldFrame& f, hexmap::Hex h, double cx, double cy) {
  if (f.small) return;
  const uint32_t x = hashHex(h);
  if (x % 5 != 0) return;
  const double p = std::fmod(0.11 * f.g.AnimTime + (x % 997) / 997.0, 1.0);
  if (p >= 0.1) return;
  const double q = p / 0.1, arc = std::sin(M_PI * q), a = 1.2 * (0.5 - q);
  const double fx = cx + (jitter(13 * x) - 0.5) * 0.5 * f.hs + (q - 0.5) * 0.35 * f.hs;
  const double fy = cy - arc * 0.5 * f.hs;
  const double ex = std::cos(a) * 0.1 * f.hs, ey = std::sin(a) * 0.1 * f.hs;
  const Color fish{198, 214, 226, 240};
  platform::StrokeLine(f.dst, float(fx - ex), float(fy + ey), float(fx + ex), float(fy - ey),
                       float(0.075 * f.hs), fish);
  platform::StrokeLine(f.dst, float(fx - 1.5 * ex), float(fy + 1.5 * ey), float(fx - ex),
                       float(fy + ey), float(0.045 * f.hs), fish);
  for (const auto& [t0, sx] :
       {std::pair{0.12, fx - 0.18 * f.hs}, std::pair{0.88, fx + 0.18 * f.hs}}) {
    const double dd = std::fabs(q - t0);
    if (dd >= 0.12) continue;
    platform::StrokeCircle(f.dst, float(sx), float(cy), float((0.05 + 0.6 * dd) * f.hs), 1.5f,
                           {235, 244, 250, uint8_t((1 - dd / 0.12) * 150)});
  }
}

namespace {

void shoreEdges(const WorldFrame& f, hexmap::Hex h, state::Ground t, double elevPx, bool sand,
                bool foam) {
  if (t == state::Ground::Water || f.small) return;
  const auto cs = f.corners(h);
  const auto c = f.l.ToPixel(h);
  const double phase = (hashHex(h) % 628) / 100.0;
  for (int i = 0; i < 6; ++i) {
    if (!f.isWater(acrossEdge(h, i))) continue;
    if (sand) strokeEdgeInset(f.dst, cs, c, elevPx, i, 0.14, {224, 214, 170, 235}, 0.16 * f.hs);
    if (!foam) continue;
    const double s = std::sin(1.1 * i + phase + 1.7 * f.g.AnimTime);
    strokeEdgeInset(f.dst, cs, c, elevPx, i, 0.05 + 0.03 * s,
                    {240, 246, 250, uint8_t(110 + 70 * s)}, 0.07 * f.hs);
  }
}

}  // namespace

void drawShore(const WorldFrame& f, hexmap::Hex h, state::Ground t, double elevPx) {
  shoreEdges(f, h, t, elevPx, true, !f.staticOnly);
}

void drawShoreFoam(const WorldFrame& f, hexmap::Hex h, state::Ground t, double elevPx) {
  shoreEdges(f, h, t, elevPx, false, true);
}

int waterSide(const state::Game& g, hexmap::Hex h, const hexmap::Layout& l) {
  for (int d = 0; d < 6; ++d) {
    const hexmap::Hex n = h.Neighbor(d);
    if (g.GroundAt(n) != state::Ground::Water) continue;
    return l.ToPixel(n).X < l.ToPixel(h).X ? -1 : 1;
  }
  return 1;
}

}  // namespace render
