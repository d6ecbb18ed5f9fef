/*
 * Renders a mesh in stages that share one supersampled grid. Triangles go into a depth buffer that
 * remembers which triangle won each sample, and each covered sample is then shaded once with
 * pattern, relief and sun shadow. Occlusion and rims are worked out from the finished depth
 * buffer, so they must follow rasterising and shading. Finally the covered block is cropped,
 * averaged down to the picture, and the normals are spread past the silhouette.
 */
#include "tools/assetgen/raster.h"

#include <array>
#include <cmath>
#include <limits>

#include "tools/assetgen/light.h"
#include "tools/assetgen/materials.h"
#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {

// Any finite depth beats this in the nearest-surface test, and an empty shadow map texel never
// blocks the sun.
constexpr float kEmpty = -std::numeric_limits<float>::infinity();

// A depth buffer with the triangle and barycentric coordinates of the
// nearest surface at each sample.
struct Raster {
  int w = 0, h = 0;
  std::vector<float> depth;
  // Holds -1 where nothing was drawn. Left empty in depth-only rasters, which is how rasterTri
  // knows to skip the ids and weights.
  std::vector<int> tri;
  // Weights of the second and third corner; the first is 1 - l1 - l2.
  std::vector<float> l1, l2;

  Raster(int width, int height, bool keepIds) : w(width), h(height) {
    size_t n = static_cast<size_t>(w) * h;
    depth.assign(n, kEmpty);
    if (keepIds) {
      tri.assign(n, -1);
      l1.assign(n, 0);
      l2.assign(n, 0);
    }
  }
};

// Twice the signed area of the triangle a, b, (px, py). The sign tells on which side of the line
// a-b the point lies.
float edge(Vec3 a, Vec3 b, float px, float py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Rasterises a triangle whose x and y are sample coordinates and whose z
// grows toward the eye; the nearest surface wins.
void rasterTri(Raster& r, const std::array<Vec3, 3>& v, int id) {
  // The area keeps its sign, and dividing by it gives positive inside weights for either winding,
  // so back faces are drawn too. For corners (0,0), (4,0), (0,4) the area is 16, and the sample
  // centre (0.5, 0.5) gets weights 0.75, 0.125 and 0.125.
  float area = edge(v[0], v[1], v[2].x, v[2].y);
  if (std::fabs(area) < 1e-9f) return;
  float minX = std::min({v[0].x, v[1].x, v[2].x}), maxX = std::max({v[0].x, v[1].x, v[2].x});
  float minY = std::min({v[0].y, v[1].y, v[2].y}), maxY = std::max({v[0].y, v[1].y, v[2].y});
  // Sample centres lie at x + 0.5, hence the half-sample shift; clamping keeps the loops inside
  // the buffer.
  int x0 = std::max(0, static_cast<int>(std::floor(minX - 0.5f)));
  int x1 = std::min(r.w - 1, static_cast<int>(std::ceil(maxX - 0.5f)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY - 0.5f)));
  int y1 = std::min(r.h - 1, static_cast<int>(std::ceil(maxY - 0.5f)));
  float inv = 1.0f / area;
  // Slightly negative, so rounding cannot leave pinholes along an edge shared by two triangles.
  const float eps = -1e-5f;
  for (int y = y0; y <= y1; ++y) {
    float py = y + 0.5f;
    for (int x = x0; x <= x1; ++x) {
      float px = x + 0.5f;
      float b0 = edge(v[1], v[2], px, py) * inv;
      float b1 = edge(v[2], v[0], px, py) * inv;
      float b2 = 1 - b0 - b1;
      if (b0 < eps || b1 < eps || b2 < eps) continue;
      float z = b0 * v[0].z + b1 * v[1].z + b2 * v[2].z;
      size_t i = static_cast<size_t>(y) * r.w + x;
      // The comparison is strict, so at equal depth the triangle drawn first stays.
      if (z > r.depth[i]) {
        r.depth[i] = z;
        if (!r.tri.empty()) {
          r.tri[i] = id;
          r.l1[i] = b1;
          r.l2[i] = b2;
        }
      }
    }
  }
}

// Orthographic depth map seen from the sun, for cast shadows.
struct ShadowMap {
  Vec3 ax, ay, az;  // light space axes; az points toward the sun
  float minX = 0, minY = 0, texel = 1;
  Raster raster{1, 1, false};

  ShadowMap(const Mesh& mesh, Vec3 toSun, int size) {
    az = normalize(toSun);
    // A sun close to vertical is nearly parallel to the y axis and the cross product would shrink
    // toward zero, so the x axis takes over.
    Vec3 helper = std::fabs(az.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    ax = normalize(cross(helper, az));
    ay = cross(az, ax);
    float maxX = -1e30f, maxY = -1e30f;
    minX = minY = 1e30f;
    for (const Tri& t : mesh.tris) {
      for (const Vec3& p : t.p) {
        minX = std::min(minX, dot(p, ax));
        maxX = std::max(maxX, dot(p, ax));
        minY = std::min(minY, dot(p, ay));
        maxY = std::max(maxY, dot(p, ay));
      }
    }
    // One texel size serves both axes. Dividing by size - 4 and moving the origin by two texels
    // leaves a border: at size 1024 the longer side spans texels 2 to 1022. The origin and texel
    // must be final before toMap is used below.
    texel = std::max(maxX - minX, maxY - minY) / (size - 4);
    minX -= 2 * texel;
    minY -= 2 * texel;
    raster = Raster(size, size, false);
    for (const Tri& t : mesh.tris) {
      std::array<Vec3, 3> v;
      for (int i = 0; i < 3; ++i) v[i] = toMap(t.p[i]);
      rasterTri(raster, v, 0);
    }
  }

  // Only x and y are in texels; z stays in model units, which is why the depth bias in visibility
  // is scaled by texel.
  Vec3 toMap(Vec3 p) const {
    return {(dot(p, ax) - minX) / texel, (dot(p, ay) - minY) / texel, dot(p, az)};
  }

  // 1 when p sees the sun, 0 when it is in shadow, soft in between.
  float visibility(Vec3 p, Vec3 n) const {
    // Shifting the point off its surface, together with the depth bias below, keeps a surface from
    // shadowing itself through the map's limited resolution.
    Vec3 q = toMap(p + n * (texel * 1.5f));
    float lit = 0;
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        int x = static_cast<int>(std::floor(q.x)) + dx, y = static_cast<int>(std::floor(q.y)) + dy;
        ++count;
        // Texels outside the map hold no geometry, so they count as lit.
        if (x < 0 || y < 0 || x >= raster.w || y >= raster.h) {
          lit += 1;
          continue;
        }
        float d = raster.depth[static_cast<size_t>(y) * raster.w + x];
        if (d <= q.z + texel * 1.5f) lit += 1;
      }
    }
    // Averages the 3 x 3 tests: six lit texels out of nine give 0.67.
    return lit / count;
  }
};

// Per-sample results of shading, before the resampling to picture pixels.
struct Sample {
  Vec3 color;
  Vec3 normal;  // view space
  float cover = 0;
};

// Area-weighted resampling of the sample block [x0, x1) x [y0, y1) into an
// outW x outH grid; colours and normals are weighted by coverage.
std::vector<Sample> resample(const std::vector<Sample>& in, int inW, int x0, int x1, int y0, int y1,
                             int outW, int outH) {
  // Horizontal pass.
  int rows = y1 - y0;
  std::vector<Sample> mid(static_cast<size_t>(outW) * rows);
  // Input samples per output pixel, not necessarily whole. With 7 samples for 2 pixels it is 3.5:
  // the first pixel takes samples 0 to 2 fully and half of sample 3, the second takes the rest.
  float fx = static_cast<float>(x1 - x0) / outW;
  for (int ox = 0; ox < outW; ++ox) {
    float a = x0 + ox * fx, b = a + fx;
    int s0 = static_cast<int>(std::floor(a)), s1 = static_cast<int>(std::ceil(b));
    for (int y = 0; y < rows; ++y) {
      Sample acc;
      for (int sx = s0; sx < s1; ++sx) {
        float wgt = std::min(b, sx + 1.0f) - std::max(a, static_cast<float>(sx));
        if (wgt <= 0) continue;
        const Sample& s = in[static_cast<size_t>(y + y0) * inW + sx];
        // Weighting by coverage keeps empty samples from pulling edge colours toward black.
        float c = s.cover * wgt;
        acc.color += s.color * c;
        acc.normal += s.normal * c;
        acc.cover += c;
      }
      acc.color = acc.color;
      mid[static_cast<size_t>(y) * outW + ox] = acc;
    }
  }
  // Vertical pass; colours stay premultiplied until the end.
  std::vector<Sample> out(static_cast<size_t>(outW) * outH);
  float fy = static_cast<float>(rows) / outH;
  for (int oy = 0; oy < outH; ++oy) {
    float a = oy * fy, b = a + fy;
    int s0 = static_cast<int>(std::floor(a)), s1 = static_cast<int>(std::ceil(b));
    for (int ox = 0; ox < outW; ++ox) {
      Sample acc;
      for (int sy = s0; sy < s1; ++sy) {
        float wgt = std::min(b, sy + 1.0f) - std::max(a, static_cast<float>(sy));
        if (wgt <= 0) continue;
        const Sample& s = mid[static_cast<size_t>(sy) * outW + ox];
        acc.color += s.color * wgt;
        acc.normal += s.normal * wgt;
        acc.cover += s.cover * wgt;
      }
      float area = fx * fy;
      // The division needs the raw coverage sum, so it must come before cover is turned into a
      // fraction of the pixel's area.
      if (acc.cover > 0) {
        acc.color = acc.color / acc.cover;
        acc.normal = normalize(acc.normal);
      }
      acc.cover /= area;
      out[static_cast<size_t>(oy) * outW + ox] = acc;
    }
  }
  return out;
}

// Unit normal to RGB in the usual encoding.
void encodeNormal(Vec3 n, uint8_t* px) {
  px[0] = toByte(n.x * 0.5f + 0.5f);
  px[1] = toByte(n.y * 0.5f + 0.5f);
  px[2] = toByte(n.z * 0.5f + 0.5f);
  px[3] = 255;
}

}  // namespace

RenderedPicture renderMesh(const Mesh& mesh, const RenderOptions& opt) {
  // The yaw applies first, about the model's own vertical, then the pitch tips the turned model.
  const Mat3 rot = rotateX(radians(opt.view.pitch)) * rotateY(radians(opt.view.yaw));
  const int ss = opt.supersample;
  // One pixel on each side is kept free for the transparent margin.
  const int innerW = opt.width - 2, innerH = opt.height - 2;

  // Fit: the model's height fills the picture's inner height.
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (const Tri& t : mesh.tris) {
    for (const Vec3& p : t.p) {
      Vec3 v = rot * p;
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y);
      maxY = std::max(maxY, v.y);
    }
  }
  // Samples per model unit. A height of 128 with supersample 3 gives 126 * 3 = 378 samples, so a
  // model 4 units tall in view gets 94.5. The mesh must have some height in view, or this divides
  // by zero.
  const float k = innerH * ss / (maxY - minY);
  const int pad = 4;
  const int cw = static_cast<int>(std::ceil((maxX - minX) * k)) + 2 * pad;
  const int ch = static_cast<int>(std::ceil((maxY - minY) * k)) + 2 * pad;

  Raster raster(cw, ch, true);
  std::vector<std::array<Vec3, 3>> viewTris(mesh.tris.size());
  for (size_t i = 0; i < mesh.tris.size(); ++i) {
    std::array<Vec3, 3> s;
    for (int j = 0; j < 3; ++j) {
      Vec3 v = rot * mesh.tris[i].p[j];
      viewTris[i][j] = v;
      // Rows count downward while view y points up, so y is flipped. Depth stays in view units,
      // which the occlusion and rim thresholds rely on.
      s[j] = {(v.x - minX) * k + pad, (maxY - v.y) * k + pad, v.z};
    }
    rasterTri(raster, s, static_cast<int>(i));
  }

  const Vec3 sunView = sunDirection();
  // The transpose of a rotation is its inverse. The sun is fixed relative to the viewer, so its
  // direction is turned back into model space, where the shadow map is built.
  const Vec3 sunWorld = normalize(transpose(rot) * sunView);
  ShadowMap shadow(mesh, sunWorld, 1024);

  // Shade every covered sample.
  std::vector<Sample> samples(static_cast<size_t>(cw) * ch);
  std::vector<Vec3> worldPos(samples.size());
  for (int y = 0; y < ch; ++y) {
    for (int x = 0; x < cw; ++x) {
      size_t i = static_cast<size_t>(y) * cw + x;
      int id = raster.tri[i];
      if (id < 0) continue;
      const Tri& t = mesh.tris[id];
      // The view is orthographic, so these screen weights interpolate position, normal and uv
      // exactly, with no perspective correction.
      float b1 = raster.l1[i], b2 = raster.l2[i], b0 = 1 - b1 - b2;
      Vec3 p = t.p[0] * b0 + t.p[1] * b1 + t.p[2] * b2;
      Vec3 n = normalize(t.n[0] * b0 + t.n[1] * b1 + t.n[2] * b2);
      Vec2 uv{t.uv[0].u * b0 + t.uv[1].u * b1 + t.uv[2].u * b2,
              t.uv[0].v * b0 + t.uv[1].v * b1 + t.uv[2].v * b2};
      const auto& vt = viewTris[id];
      // A negative z means the back of the triangle faces the viewer; the normal is flipped so
      // that both sides of thin parts shade properly.
      Vec3 geomView = cross(vt[1] - vt[0], vt[2] - vt[0]);
      if (geomView.z < 0) n = -n;

      // Pattern and relief. The tangents are the derivatives of position by
      // the pattern coordinates across this triangle.
      const Material& m = mesh.materials[t.material];
      PatternSample ps = evalPattern(m, uv, p);
      Vec3 e1 = t.p[1] - t.p[0], e2 = t.p[2] - t.p[0];
      float du1 = t.uv[1].u - t.uv[0].u, dv1 = t.uv[1].v - t.uv[0].v;
      float du2 = t.uv[2].u - t.uv[0].u, dv2 = t.uv[2].v - t.uv[0].v;
      float det = du1 * dv2 - du2 * dv1;
      // A determinant near zero means the uv mapping is collapsed and has no usable tangents; the
      // sample then keeps its smooth normal.
      if (ps.height != 0 && std::fabs(det) > 1e-10f) {
        Vec3 T = (e1 * dv2 - e2 * dv1) / det;
        Vec3 B = (e2 * du1 - e1 * du2) / det;
        // Removing the part along n leaves the tangents in the surface plane, so relief only tilts
        // the normal sideways.
        T = T - n * dot(T, n);
        B = B - n * dot(B, n);
        float h = 0.004f * m.scale;
        // The uv and the position step together, so the height is sampled at one consistent
        // neighbouring point.
        float hu = patternHeight(m, {uv.u + h, uv.v}, p + T * h);
        float hv = patternHeight(m, {uv.u, uv.v + h}, p + B * h);
        float gu = (hu - ps.height) / h, gv = (hv - ps.height) / h;
        float tl = dot(T, T), bl = dot(B, B);
        // Dividing by the squared length turns height per uv unit into slope per model unit: with
        // |T| = 2 and gu = 0.4 the normal tilts by 0.2.
        if (tl > 1e-12f && bl > 1e-12f) n = normalize(n - T * (gu / tl) - B * (gv / bl));
      }
      Vec3 nv = rot * n;
      // Interpolation or relief can turn a normal away from the viewer. It is flattened onto the
      // silhouette, and the small z keeps it facing forward and its length nonzero.
      if (nv.z < 0) nv = normalize(Vec3{nv.x, nv.y, 0} + Vec3{0, 0, 1e-3f});

      // Uses the averaged corner normals rather than the relief normal, so that bumps do not shift
      // the shadow lookup.
      float lit = shadow.visibility(
          p, normalize(t.n[0] + t.n[1] + t.n[2]) * (geomView.z < 0 ? -1.0f : 1.0f));
      // Full shadow keeps 66% of the colour, half shadow 83%.
      Vec3 col = ps.albedo * mixf(0.66f, 1.0f, lit);
      if (opt.groundGrime > 0) col *= 1 - opt.groundGrime * (1 - smoothstep(0, 0.7f, p.y));
      if (opt.bakeSun) col *= relightFactor(nv);
      samples[i] = {col, nv, 1};
      worldPos[i] = p;
    }
  }

  // Ambient occlusion from the depth buffer: neighbours that stand in front
  // of the plane of a sample darken it.
  {
    std::vector<float> ao(samples.size(), 1);
    const float radiusS = opt.aoRadius * k;
    const int taps = 8;
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < cw; ++x) {
        size_t i = static_cast<size_t>(y) * cw + x;
        if (samples[i].cover == 0) continue;
        Vec3 nv = samples[i].normal;
        float z = raster.depth[i];
        // Each sample turns its ring of taps by a hashed angle, trading visible banding for fine
        // noise that is the same on every run.
        float spin = unit(hash2(x, y, 77)) * 2 * kPi;
        float occ = 0;
        for (int tI = 0; tI < taps; ++tI) {
          float ang = spin + tI * (2 * kPi / taps);
          // Stepping by 7 modulo 8 visits each of the eight radii once, from 0.25 to 0.95 of the
          // full radius, while keeping neighbouring angles from all sharing one distance.
          float r = radiusS * (0.2f + 0.8f * ((tI * 7 % taps) + 0.5f) / taps);
          int ox = static_cast<int>(std::lround(std::cos(ang) * r));
          int oy = static_cast<int>(std::lround(std::sin(ang) * r));
          int sx = x + ox, sy = y + oy;
          if (sx < 0 || sy < 0 || sx >= cw || sy >= ch) continue;
          size_t j = static_cast<size_t>(sy) * cw + sx;
          if (samples[j].cover == 0) continue;
          // Back to view units, with y negated because rows run downward.
          float wx = ox / k, wy = -oy / k;
          // Depth the sample's own tangent plane would have at the tap, so a flat slope does not
          // darken itself. The floor of 0.25 limits the slope at grazing angles.
          float expected = z - (nv.x * wx + nv.y * wy) / std::max(nv.z, 0.25f);
          float dz = raster.depth[j] - expected;
          if (dz > 0.02f) {
            float d = std::sqrt(wx * wx + wy * wy + dz * dz);
            // Occluders fade out with distance: at the default radius of 0.6 the effect falls off
            // from 0.6 and is gone at 1.5, so a distant part in front casts no halo.
            occ += smoothstep(0.02f, 0.3f, dz) *
                   (1 - smoothstep(opt.aoRadius, 2.5f * opt.aoRadius, d));
          }
        }
        // Skipped taps still count in the divisor and so act as open space. An occ of 4 at
        // strength 0.55 gives 0.725.
        ao[i] = 1 - opt.aoStrength * occ / taps;
      }
    }
    // Dark rims along the silhouette and where depth jumps, so the shapes
    // still read when the picture is drawn small.
    const int reach = std::max(1, static_cast<int>(std::lround(0.006f * innerH * ss)));
    const float step = 0.35f;
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < cw; ++x) {
        size_t i = static_cast<size_t>(y) * cw + x;
        if (samples[i].cover == 0) continue;
        float z = raster.depth[i];
        float rim = 0;
        const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (const auto& d : dirs) {
          int sx = x + d[0] * reach, sy = y + d[1] * reach;
          if (sx < 0 || sy < 0 || sx >= cw || sy >= ch) {
            rim += 1;
            continue;
          }
          size_t j = static_cast<size_t>(sy) * cw + sx;
          if (samples[j].cover == 0) {
            rim += 1;
          } else if (z - raster.depth[j] > step) {
            // Only the nearer side of a depth step is darkened, and more weakly than an outer
            // edge.
            rim += 0.6f;
          }
        }
        // Three open neighbours give the full rim, which is what a straight vertical or horizontal
        // edge produces; a single one at outline 0.35 leaves a factor of about 0.88.
        float darken = 1 - opt.outline * std::min(1.0f, rim / 3);
        samples[i].color *= ao[i] * darken;
      }
    }
  }

  // Crop to the covered samples and resample into the picture.
  int bx0 = cw, bx1 = -1, by0 = ch, by1 = -1;
  for (int y = 0; y < ch; ++y) {
    for (int x = 0; x < cw; ++x) {
      if (samples[static_cast<size_t>(y) * cw + x].cover > 0) {
        bx0 = std::min(bx0, x);
        bx1 = std::max(bx1, x);
        by0 = std::min(by0, y);
        by1 = std::max(by1, y);
      }
    }
  }
  RenderedPicture out;
  out.albedo = Image(opt.width, opt.height);
  out.normals = Image(opt.width, opt.height);
  // With nothing covered there is no block to scale, and the sizes below would be meaningless.
  if (bx1 < 0) return out;
  // The block is stretched to fill the inner picture on both axes independently. A block of 300 x
  // 378 samples in 126 x 126 pixels gives a stretch of 0.42 / 0.333 = 1.26.
  std::vector<Sample> px = resample(samples, cw, bx0, bx1 + 1, by0, by1 + 1, innerW, innerH);
  out.stretch = (static_cast<float>(innerW) / (bx1 + 1 - bx0)) /
                (static_cast<float>(innerH) / (by1 + 1 - by0));

  // Normals outside the content are grown outward from its edge, so that
  // filtering across the silhouette never mixes in a meaningless normal.
  std::vector<Vec3> grown(static_cast<size_t>(opt.width) * opt.height, Vec3{0, 0, 0});
  std::vector<uint8_t> known(grown.size(), 0);
  for (int y = 0; y < innerH; ++y) {
    for (int x = 0; x < innerW; ++x) {
      const Sample& s = px[static_cast<size_t>(y) * innerW + x];
      uint8_t* a = out.albedo.at(x + 1, y + 1);
      if (s.cover <= 0) continue;
      a[0] = toByte(s.color.x);
      a[1] = toByte(s.color.y);
      a[2] = toByte(s.color.z);
      // Coverage that rounds to 0 still gets alpha 1, so every pixel with content stays
      // distinguishable from the empty background.
      a[3] = std::max<uint8_t>(1, toByte(s.cover));
      size_t g = static_cast<size_t>(y + 1) * opt.width + x + 1;
      grown[g] = s.normal;
      known[g] = 1;
    }
  }
  // Each pass reads the old arrays and writes to copies, so the normals grow by exactly one ring
  // whatever the scan order, three pixels in all.
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<uint8_t> next = known;
    std::vector<Vec3> nextN = grown;
    for (int y = 0; y < opt.height; ++y) {
      for (int x = 0; x < opt.width; ++x) {
        size_t g = static_cast<size_t>(y) * opt.width + x;
        if (known[g]) continue;
        Vec3 sum;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= opt.width || sy >= opt.height) continue;
            size_t j = static_cast<size_t>(sy) * opt.width + sx;
            if (known[j]) sum += grown[j];
          }
        }
        // Opposing neighbours can cancel to zero; such a pixel stays unknown and is tried again in
        // the next pass.
        if (length(sum) > 0) {
          nextN[g] = normalize(sum);
          next[g] = 1;
        }
      }
    }
    known.swap(next);
    grown.swap(nextN);
  }
  for (int y = 0; y < opt.height; ++y) {
    for (int x = 0; x < opt.width; ++x) {
      size_t g = static_cast<size_t>(y) * opt.width + x;
      // Pixels beyond the grown rings get a normal that points straight at the viewer.
      encodeNormal(known[g] ? grown[g] : Vec3{0, 0, 1}, out.normals.at(x, y));
    }
  }
  return out;
}

}  // namespace assetgen
