// Trees, rocks, cacti and logs. The game draws them without relighting, so
// the sun is baked into their colours.

#include <cmath>

#include "tools/assetgen/models/model.h"
#include "tools/assetgen/models/palette.h"
#include "tools/assetgen/models/props.h"
#include "tools/assetgen/noise.h"

namespace assetgen {

using namespace palette;

namespace {

// Gives the plants and stones of this file a common view, baked sun and no ground grime. Callers
// change single options afterwards, so a value set here can still be replaced, as the two log
// models do with the view.
Model natural() {
  Model m;
  m.options.view = {-30, 30};
  m.options.bakeSun = true;
  m.options.groundGrime = 0;
  return m;
}

// Lumps for leaf clumps and boulders: low-frequency noise on the direction.
std::function<float(Vec3)> lumps(float amount, float freq, uint32_t seed) {
  // A noise value of 0.5 leaves the radius alone; with amount 0.45 a value of 1 gives a factor of
  // 1.225. The capture is by value because the returned function outlives these parameters.
  return [=](Vec3 d) { return 1 + amount * (fbm3(d * freq, 2, seed) - 0.5f); };
}

}  // namespace

Model TreeModel() {
  Model m = natural();
  m.options.aoRadius = 0.7f;
  m.options.aoStrength = 0.8f;
  Mesh& g = m.mesh;
  Material bark = mat(Pattern::kBark, kBark, 0.6f, 201);
  Material end = mat(Pattern::kEndGrain, kLogEnd, 1, 202);
  addFrustum(g, {0, 0, 0}, {0, 2.6f, 0}, 0.3f, 0.17f, 12, bark, end);
  // The root flare starts just below the ground and ends at radius 0.3, a little outside the
  // trunk, which has tapered to about 0.28 at that height.
  addFrustum(g, {0, -0.02f, 0}, {0, 0.35f, 0}, 0.42f, 0.3f, 12, bark, end);
  addFrustum(g, {0, 2.0f, 0}, {-0.8f, 3.1f, 0.2f}, 0.12f, 0.06f, 8, bark, end);
  addFrustum(g, {0, 2.2f, 0}, {0.8f, 3.3f, 0.1f}, 0.11f, 0.05f, 8, bark, end);
  Material leaves = mat(Pattern::kLeaves, kLeaf, 0.9f, 203);
  Material leavesDark = mat(Pattern::kLeaves, kLeaf * 0.85f, 0.9f, 204);
  struct Clump {
    Vec3 c;
    float r;
  };
  // The second and third clumps surround the tips of the two branches; moving one without the
  // other leaves a bare branch end.
  const Clump clumps[] = {
      {{0.0f, 3.7f, -0.3f}, 1.35f}, {{-0.95f, 3.1f, 0.2f}, 0.9f}, {{0.95f, 3.25f, 0.25f}, 0.95f},
      {{0.1f, 4.75f, 0.0f}, 0.95f}, {{-0.6f, 4.25f, 0.5f}, 0.8f}, {{0.65f, 4.2f, 0.6f}, 0.8f},
      {{0.0f, 3.2f, 0.85f}, 0.8f},
  };
  uint32_t seed = 205;
  for (const Clump& c : clumps) {
    // The seed picks both shade and lumps: 205 is odd and gives the lighter leaves, 206 the
    // darker. A clump inserted mid-list therefore changes the look of those after it.
    addEllipsoid(g, c.c, {c.r, c.r * 0.9f, c.r}, 12, 18, seed % 2 ? leaves : leavesDark,
                 lumps(0.45f, 2.2f, seed));
    ++seed;
  }
  return m;
}

Model RockModel() {
  Model m = natural();
  m.options.aoRadius = 0.5f;
  Mesh& g = m.mesh;
  Material rock = mat(Pattern::kRock, kStoneWarm * 1.08f, 1.2f, 211);
  // The last term shrinks only the underside, by a quarter where d.y is -1, which flattens the
  // boulder toward the ground.
  addEllipsoid(g, {0, 0.7f, 0}, {1.7f, 1.15f, 1.3f}, 16, 24, rock, [](Vec3 d) {
    return 1 + 0.35f * (fbm3(d * 1.6f, 3, 212) - 0.5f) - 0.25f * std::max(0.0f, -d.y);
  });
  addEllipsoid(g, {1.65f, 0.35f, 0.7f}, {0.7f, 0.5f, 0.6f}, 12, 16, rock, lumps(0.4f, 2.0f, 213));
  addEllipsoid(g, {-1.6f, 0.25f, 0.8f}, {0.5f, 0.35f, 0.45f}, 10, 14, rock, lumps(0.4f, 2.0f, 214));
  return m;
}

Model CactusModel(int variant) {
  Model m = natural();
  m.options.supersample = 8;
  m.options.outline = 0.2f;
  m.options.aoRadius = 0.3f;
  Mesh& g = m.mesh;
  Material skin = mat(Pattern::kCactus, kCactus, 1.0f, 221 + variant);
  Vec3 up{0, 1, 0};
  auto column = [&](Vec3 base, float h, float r) {
    addFrustum(g, base, base + up * h, r, r * 0.95f, 14, skin, skin);
    addEllipsoid(g, base + up * h, {r * 0.95f, r * 0.8f, r * 0.95f}, 8, 14, skin);
  };
  // Starts on the trunk's axis so the joint is buried. The ball at the elbow fills the corner
  // between the level tube and the upright column.
  auto arm = [&](Vec3 from, float side, float out, float up2, float r) {
    Vec3 elbow = from + Vec3{side * out, 0, 0};
    addTube(g, from, elbow, r, 12, skin, skin);
    addEllipsoid(g, elbow, {r, r, r}, 8, 12, skin);
    column(elbow, up2, r);
  };
  if (variant == 1) {
    column({0, 0, 0}, 2.3f, 0.32f);
    arm({0, 0.9f, 0}, -1, 0.62f, 0.8f, 0.2f);
    arm({0, 1.3f, 0}, 1, 0.58f, 0.65f, 0.19f);
  } else {
    column({0, 0, 0}, 2.5f, 0.3f);
    arm({0, 1.2f, 0}, 1, 0.5f, 0.75f, 0.19f);
    arm({0, 0.8f, 0}, -1, 0.4f, 0.45f, 0.16f);
  }
  return m;
}

Model LogModel() {
  Model m = natural();
  m.options.supersample = 8;
  m.options.outline = 0.2f;
  m.options.view = {-44, 32};
  addLog(m.mesh, {0, 0.36f, -1.25f}, {0, 0.36f, 1.25f}, 0.36f, 231);
  return m;
}

Model LogPileModel() {
  Model m = natural();
  m.options.supersample = 8;
  m.options.outline = 0.2f;
  m.options.view = {-42, 32};
  Mesh& g = m.mesh;
  const float r = 0.34f;
  uint32_t seed = 241;
  for (int row = 0; row < 3; ++row) {
    int n = 3 - row;
    for (int i = 0; i < n; ++i) {
      float x = (i - (n - 1) / 2.0f) * 2 * r;
      // Rows rise by 1.72 radii, just under the 1.732 of touching circles, so logs rest in the
      // hollows: heights 0.34, 0.925 and 1.51.
      float y = r + row * r * 1.72f;
      float shift = (unit(hash2(row, i, 242)) - 0.5f) * 0.2f;
      addLog(g, {x, y, -1.1f + shift}, {x, y, 1.1f + shift}, r * 0.97f, seed++);
    }
  }
  return m;
}

}  // namespace assetgen
