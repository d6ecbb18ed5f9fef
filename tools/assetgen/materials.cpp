/*
 * Works out the colour and the small surface relief of a material at a given point, purely by
 * calculation. One function holds a case for each pattern, mostly built from the grid helpers
 * above it plus noise, and the two public functions differ only in the flag they pass to it. With
 * the flag off just the height counts, and several cases skip noise that feeds colour alone.
 * Pattern sizes grow with the material's scale.
 */
#include "tools/assetgen/materials.h"

#include <cmath>

#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {

float fractf(float v) {
  return v - std::floor(v);
}
// Floor instead of a plain cast keeps cells equally wide across zero: -0.25 lies in cell -1 with a
// fractf of 0.75, where a cast would put it in cell 0.
int cell(float v) {
  return static_cast<int>(std::floor(v));
}

// Distance from x (in [0, 1)) to the nearest edge of its cell, in cell units.
float edgeDistance(float f) {
  return std::min(f, 1 - f);
}

// A bevel profile: 0 at a joint, rising to 1 within `width` of it.
float bevel(float distance, float width) {
  return smoothstep(0, width, distance);
}

// Courses of blocks: rows of height rowH, blocks of varying length staggered
// from row to row. Returns the block id and the distance to the nearest joint.
struct Courses {
  uint32_t id;
  // In uv units, not as a fraction of a block, so callers compare it with widths given in scale.
  float jointDistance;
  float rowFraction;  // 0 at the top of the row, 1 at the bottom
};

Courses courses(Vec2 uv, float rowH, float blockW, float irregular, uint32_t seed) {
  // Rows are counted against v, so rowFraction grows as v falls. With rowH = 0.32, v = -0.08 is
  // row 0 at a quarter of its height.
  int row = cell(-uv.v / rowH);
  float fv = fractf(-uv.v / rowH);
  // Each row slides by its own amount, which keeps the upright joints of neighbouring rows from
  // lining up.
  float shift = unit(hash2(row, 7, seed)) * blockW;
  float x = uv.u + shift;
  // Blocks in a row have lengths blockW * (1 +- irregular); walk to find ours.
  int k = cell(x / blockW);
  float start = k * blockW;
  // The offset depends on the joint's number and row only, so the two blocks sharing a joint agree
  // on where it is.
  float jitterStart = (unit(hash2(k, row, seed)) - 0.5f) * irregular * blockW;
  float jitterEnd = (unit(hash2(k + 1, row, seed)) - 0.5f) * irregular * blockW;
  float s = start + jitterStart, e = start + blockW + jitterEnd;
  // A joint moves by less than half a block while irregular is below 1, so one step to a neighbour
  // is enough. With blockW = 1, x = 2.05 starts in block 2; if that block's first joint has moved
  // to 2.1, the point belongs to block 1.
  if (x < s) {
    --k;
    e = s;
    s = k * blockW + (unit(hash2(k, row, seed)) - 0.5f) * irregular * blockW;
  } else if (x >= e) {
    ++k;
    s = e;
    e = (k + 1) * blockW + (unit(hash2(k + 1, row, seed)) - 0.5f) * irregular * blockW;
  }
  float du = std::min(x - s, e - x);
  // Multiplying by rowH turns the fraction into uv units, so that it can be compared with du.
  float dv = edgeDistance(fv) * rowH;
  // k, row and seed already made the jitter of the block's first joint; the changed seed gives the
  // id a different hash.
  return {hash2(k, row, seed ^ 0x55u), std::min(du, dv), fv};
}

// Cellular pattern for rubble walls and pebbles: the id of the nearest of a
// jittered grid of points and the gap between nearest and second nearest.
struct Cells {
  uint32_t id;
  // Zero on the border between two cells, where both points are equally near, and larger toward
  // the inside. Measured in grid units, before any scaling by the caller.
  float gap;
};

Cells cells(float x, float y, uint32_t seed) {
  int cx = cell(x), cy = cell(y);
  float best = 1e9f, second = 1e9f;
  uint32_t id = 0;
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      uint32_t h = hash2(cx + i, cy + j, seed);
      float px = cx + i + 0.15f + 0.7f * unit(h);
      // Hashing h again gives the point a y offset separate from its x offset. Both offsets keep
      // it between 0.15 and 0.85 of its cell, away from the edges.
      float py = cy + j + 0.15f + 0.7f * unit(hash32(h));
      float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
      if (d < best) {
        // The old nearest becomes the second nearest; without this step the gap would come out too
        // large.
        second = best;
        best = d;
        id = h;
      } else if (d < second) {
        second = d;
      }
    }
  }
  return {id, second - best};
}

Vec3 tone(Vec3 c, float f) {
  return c * f;
}

}  // namespace

namespace {

// With colour false the returned colour is not to be used, as noise that only tints may be
// replaced by a constant. Anything that feeds the height must be computed the same way in both
// modes, or the relief would not match the picture.
PatternSample evaluate(const Material& m, Vec2 uv, Vec3 pos, bool colour) {
  const float s = m.scale;
  const uint32_t seed = m.seed;
  const Vec3 c = m.color;
  switch (m.pattern) {
    case Pattern::kPlain: {
      float n = fbm3(pos * (6 / s), 2, seed);
      return {tone(c, 0.97f + 0.06f * n), 0};
    }
    case Pattern::kPlaster: {
      float fine = valueNoise3(pos * (40 / s), seed + 9);
      // fine is computed before this exit because the height needs it; the stain and broad noise
      // below affect colour only.
      if (!colour) return {c, 0.004f * s * fine};
      float n = fbm3(pos * (3 / s), 3, seed);
      float stain = smoothstep(0.6f, 0.8f, fbm3(pos * (1.2f / s), 3, seed + 3));
      return {tone(c, (0.95f + 0.08f * n + 0.03f * fine) * (1 - 0.1f * stain)), 0.004f * s * fine};
    }
    case Pattern::kStone: {
      Courses k = courses(uv, 0.32f * s, 0.55f * s, 0.35f, seed);
      float v = 0.86f + 0.22f * unit(k.id);
      float n = fbm3(pos * (8 / s), 3, seed);
      float mortar = 1 - bevel(k.jointDistance, 0.025f * s);
      Vec3 col = lerp(tone(c, v * (0.93f + 0.12f * n)), tone(c, 0.62f), mortar);
      // The relief rises over 0.06 * s while the mortar colour ends at 0.025 * s, so the rounded
      // edge reaches onto the stone itself.
      float h = 0.04f * s * bevel(k.jointDistance, 0.06f * s) + 0.006f * s * n;
      return {col, h};
    }
    case Pattern::kRubble: {
      // Dividing u and v by different sizes makes the stones wider than they are tall, 0.42 to
      // 0.3.
      Cells k = cells(uv.u / (0.42f * s), uv.v / (0.3f * s), seed);
      float v = 0.82f + 0.3f * unit(k.id);
      float warm = unit(hash32(k.id)) - 0.5f;
      float n = colour ? fbm3(pos * (9 / s), 2, seed) : 0;
      float mortar = 1 - smoothstep(0.02f, 0.1f, k.gap);
      Vec3 stone = tone(c, v * (0.94f + 0.1f * n)) + Vec3{0.04f, 0.02f, -0.02f} * warm;
      Vec3 col = lerp(stone, tone(c, 0.7f) + Vec3{0.05f, 0.05f, 0.04f}, mortar);
      float h = 0.05f * s * smoothstep(0.02f, 0.25f, k.gap);
      return {col, h};
    }
    case Pattern::kPlanks:
    case Pattern::kVPlanks: {
      bool vertical = m.pattern == Pattern::kVPlanks;
      float across = vertical ? uv.u : uv.v;
      float along = vertical ? uv.v : uv.u;
      float w = 0.22f * s;
      int board = cell(across / w);
      float f = fractf(across / w);
      // The noise is stretched 30 to 1 along the board, and the board number in the seed gives
      // each board its own grain. It also feeds the height, so it is not skipped.
      float grain = fbm2(along / (0.9f * s), across / (0.03f * s), 3, seed + board);
      float v = 0.85f + 0.22f * unit(hash2(board, 3, seed));
      float gap = 1 - bevel(edgeDistance(f) * w, 0.018f * s);
      Vec3 col = lerp(tone(c, v * (0.9f + 0.18f * grain)), tone(c, 0.45f), gap);
      float h = 0.025f * s * bevel(edgeDistance(f) * w, 0.04f * s) + 0.004f * s * grain;
      return {col, h};
    }
    case Pattern::kLogWall: {
      float d = 0.3f * s;
      int log = cell(uv.v / d);
      float f = fractf(uv.v / d) * 2 - 1;
      // The profile of a half circle, with f from -1 to 1 across the log: f = 0.6 gives 0.8 and a
      // height of 0.096 * s.
      float round = std::sqrt(std::max(0.0f, 1 - f * f));
      float grain = colour ? fbm2(uv.u / (0.8f * s), uv.v / (0.04f * s), 3, seed + log) : 0;
      float v = 0.86f + 0.2f * unit(hash2(log, 5, seed));
      Vec3 col = tone(c, v * (0.55f + 0.45f * round) * (0.9f + 0.18f * grain));
      return {col, 0.12f * s * round};
    }
    case Pattern::kRoofTiles: {
      // Rows run along u; v grows down the slope. Each row overlaps the next,
      // so the relief rises toward the lower edge of a row and then drops.
      float rowH = 0.26f * s, tileW = 0.24f * s;
      int row = cell(uv.v / rowH);
      float fv = fractf(uv.v / rowH);
      // Every other row shifts by half a tile. Comparing with 0 also works for negative rows,
      // where -1 % 2 is -1.
      float x = uv.u / tileW + (row % 2 == 0 ? 0.0f : 0.5f);
      int tile = cell(x);
      float fu = fractf(x);
      float wave = std::sin(fu * kPi);
      float v = 0.84f + 0.26f * unit(hash2(tile, row, seed));
      float n = colour ? fbm3(pos * (10 / s), 2, seed) : 0;
      float lip = smoothstep(0.75f, 1.0f, fv);
      Vec3 col = tone(c, v * (0.8f + 0.22f * wave) * (1 - 0.35f * lip) * (0.95f + 0.1f * n));
      // Along the middle of a tile the height climbs from 0.025 * s at the top of the row to
      // nearly 0.06 * s, then drops at the next row.
      float h = 0.05f * s * (fv * 0.7f + 0.5f * wave);
      return {col, h};
    }
    case Pattern::kShingles:
    case Pattern::kSlate: {
      bool slate = m.pattern == Pattern::kSlate;
      float rowH = (slate ? 0.16f : 0.2f) * s, w = (slate ? 0.2f : 0.16f) * s;
      int row = cell(uv.v / rowH);
      float fv = fractf(uv.v / rowH);
      float x = uv.u / w + unit(hash2(row, 1, seed)) * 0.8f;
      int tile = cell(x);
      float fu = fractf(x);
      float v = 0.82f + 0.3f * unit(hash2(tile, row, seed));
      float joint = 1 - bevel(edgeDistance(fu) * w, 0.012f * s);
      float lip = smoothstep(0.8f, 1.0f, fv);
      // Slate has no grain; the constant 0.5 leaves its tone at 0.99. The height below uses fv
      // alone, so height mode can skip the noise too.
      float grain = slate || !colour ? 0.5f : fbm2(uv.u / (0.03f * s), uv.v / (0.3f * s), 2, seed);
      Vec3 col = tone(c, v * (1 - 0.3f * lip) * (1 - 0.4f * joint) * (0.92f + 0.14f * grain));
      return {col, 0.035f * s * fv};
    }
    case Pattern::kThatch: {
      float rowH = 0.4f * s;
      float fv = fractf(uv.v / rowH);
      int row = cell(uv.v / rowH);
      // Streaks shape the relief as well as the colour, so they are computed in both modes, unlike
      // clump.
      float streak = fbm2(uv.u / (0.025f * s), uv.v / (0.5f * s), 3, seed + row);
      float clump = colour ? fbm3(pos * (2.5f / s), 2, seed + 3) : 0;
      Vec3 col = tone(c, (0.72f + 0.4f * streak) * (0.9f + 0.15f * clump) *
                             (1 - 0.25f * smoothstep(0.8f, 1.0f, fv)));
      return {col, 0.06f * s * fv + 0.015f * s * streak};
    }
    case Pattern::kWood:
    case Pattern::kStraw: {
      float grain = fbm2(uv.u / (0.02f * s), uv.v / (0.4f * s), 3, seed);
      float amp = m.pattern == Pattern::kStraw ? 0.35f : 0.2f;
      return {tone(c, 1 - amp * 0.5f + amp * grain), 0.004f * s * grain};
    }
    case Pattern::kBark: {
      float furrow = fbm2(uv.u / (0.05f * s), uv.v / (0.35f * s), 3, seed);
      float ridge = smoothstep(0.35f, 0.65f, furrow);
      return {tone(c, 0.7f + 0.4f * ridge), 0.03f * s * ridge};
    }
    case Pattern::kLeaves: {
      // Uses the position instead of uv and mixes pos.y into both coordinates, so the leaves also
      // change up and down an upright surface.
      Cells k = cells(pos.x / (0.13f * s) + pos.y * 0.3f / s,
                      pos.z / (0.13f * s) + pos.y / (0.11f * s), seed);
      float big = colour ? fbm3(pos * (1.5f / s), 3, seed + 5) : 0;
      float v = 0.8f + 0.35f * unit(k.id);
      Vec3 col = tone(c, v * (0.8f + 0.35f * big)) +
                 Vec3{0.03f, 0.02f, -0.02f} * (unit(hash32(k.id)) - 0.3f);
      float h = 0.04f * s * smoothstep(0.0f, 0.3f, k.gap);
      return {col, h};
    }
    case Pattern::kCloth: {
      float weave = 0.5f + 0.5f * std::sin(uv.u * 90 / s) * std::sin(uv.v * 90 / s);
      float fold = fbm3(pos * (3 / s), 2, seed);
      return {tone(c, 0.93f + 0.05f * weave + 0.08f * fold), 0.01f * s * fold};
    }
    case Pattern::kSkin: {
      float n = fbm3(pos * (4 / s), 2, seed);
      return {tone(c, 0.97f + 0.05f * n), 0};
    }
    case Pattern::kMetal: {
      float n = fbm3(pos * (12 / s), 2, seed);
      return {tone(c, 0.9f + 0.15f * n), 0};
    }
    case Pattern::kGlass: {
      float n = fbm3(pos * (2 / s), 2, seed);
      return {tone(c, 0.85f + 0.3f * n), 0};
    }
    case Pattern::kCactus: {
      float rib = 0.5f + 0.5f * std::cos(uv.u * 2 * kPi / (0.12f * s));
      float spines =
          colour ? smoothstep(0.8f, 0.95f, valueNoise2(uv.u * 60 / s, uv.v * 60 / s, seed)) : 0;
      Vec3 col = tone(c, 0.75f + 0.35f * rib);
      // Multiplying by rib keeps the pale spines on the crests and out of the grooves.
      col = lerp(col, Vec3{0.92f, 0.9f, 0.72f}, spines * rib * 0.7f);
      return {col, 0.03f * s * rib};
    }
    case Pattern::kRock: {
      float n = fbm3(pos * (2.2f / s), 4, seed);
      // Cracks follow the lines where the noise passes through 0.5 and fade out once it is 0.025
      // away. They lower the height, so both modes need them.
      float crack =
          1 - smoothstep(0.0f, 0.025f, std::fabs(fbm3(pos * (1.3f / s), 3, seed + 8) - 0.5f));
      // Moss depends on height above the origin: none below 0.2 * s, and the full share from 0.8 *
      // s upward.
      float moss = colour ? smoothstep(0.58f, 0.7f, fbm3(pos * (1.7f / s), 3, seed + 21)) *
                                smoothstep(0.2f, 0.8f, pos.y / s)
                          : 0;
      Vec3 col = tone(c, 0.82f + 0.3f * n) * (1 - 0.35f * crack);
      col = lerp(col, Vec3{0.38f, 0.5f, 0.24f}, moss * 0.7f);
      return {col, 0.08f * s * n - 0.03f * s * crack};
    }
    case Pattern::kEndGrain: {
      // Rings are centred on uv (0, 0), so the cut face needs that point at its middle. They lie
      // 0.035 * s apart, and the wobble keeps them from being perfect circles.
      float r = std::sqrt(uv.u * uv.u + uv.v * uv.v);
      float wobble = valueNoise2(uv.u * 8 / s, uv.v * 8 / s, seed) * 0.02f * s;
      float rings = 0.5f + 0.5f * std::cos((r + wobble) * 2 * kPi / (0.035f * s));
      return {tone(c, 0.88f + 0.14f * rings), 0.003f * s * rings};
    }
  }
  // Reached only when the pattern matches no case; the result is the flat base colour without
  // relief.
  return {c, 0};
}

}  // namespace

PatternSample evalPattern(const Material& m, Vec2 uv, Vec3 pos) {
  return evaluate(m, uv, pos, true);
}

float patternHeight(const Material& m, Vec2 uv, Vec3 pos) {
  return evaluate(m, uv, pos, false).height;
}

}  // namespace assetgen
