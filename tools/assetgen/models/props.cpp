/*
 * Builds small props from boxes, tubes, frustums and ellipsoids and adds them to the caller's
 * mesh. Those that turn as a whole but consist of axis-aligned boxes are first built around the
 * origin in a mesh of their own, then rotated and moved by append. The others are placed directly
 * in world coordinates. Sizes, colours and seeds not passed in are fixed, so equal arguments give
 * equal props.
 */
#include "tools/assetgen/models/props.h"

#include <cmath>

#include "tools/assetgen/models/palette.h"
#include "tools/assetgen/noise.h"

namespace assetgen {

using namespace palette;

void addBench(Mesh& mesh, Vec3 base, float length, float yaw) {
  Mesh b;
  Material wood = mat(Pattern::kWood, kPlank, 1, 41);
  addBox(b, {-length / 2, 0.42f, -0.18f}, {length / 2, 0.5f, 0.18f}, wood);
  // Legs are centred 0.12 in from the ends: a bench 1.6 long has them at -0.68 and 0.68.
  for (float x : {-length / 2 + 0.12f, length / 2 - 0.12f}) {
    addBox(b, {x - 0.06f, 0, -0.14f}, {x + 0.06f, 0.42f, 0.14f}, wood);
  }
  mesh.append(b, {rotateY(yaw), base});
}

void addBarrel(Mesh& mesh, Vec3 base, float r, float h) {
  Material staves = mat(Pattern::kVPlanks, kPlank, 0.45f, 42);
  Material top = mat(Pattern::kPlanks, kPlank * 0.9f, 0.45f, 43);
  Material hoop = mat(Pattern::kMetal, kIron);
  Vec3 up{0, 1, 0};
  // Two frustums meet at mid-height with the full radius, which makes the belly; the ends have
  // 0.86 of it.
  addFrustum(mesh, base, base + up * (h / 2), r * 0.86f, r, 14, staves, top);
  addFrustum(mesh, base + up * (h / 2), base + up * h, r, r * 0.86f, 14, staves, top);
  for (float t : {0.12f, 0.88f}) {
    // Follows the belly's slope so the hoop hugs the staves, plus 0.015 to stand out. At t = 0.12
    // and r = 0.3 this gives about 0.283.
    float rr = r * (0.86f + 0.14f * (1 - std::fabs(t - 0.5f) * 2)) + 0.015f;
    addCylinder(mesh, base + up * (h * t - 0.03f), rr, 0.06f, 14, hoop, false);
  }
}

void addCrate(Mesh& mesh, Vec3 base, float s, float yaw) {
  Mesh b;
  Material boards = mat(Pattern::kPlanks, kPlank * 1.05f, 0.6f, 44);
  Material frame = mat(Pattern::kWood, kPlank * 0.75f, 1, 45);
  addBox(b, {-s / 2, 0, -s / 2}, {s / 2, s, s / 2}, boards);
  float e = 0.06f;
  for (float x : {-s / 2, s / 2}) {
    for (float z : {-s / 2, s / 2}) {
      // The posts are centred on the crate's vertical edges and end 0.01 above it, so no faces
      // coincide. The footprint grows to s + 0.12.
      addBox(b, {x - e, 0, z - e}, {x + e, s + 0.01f, z + e}, frame);
    }
  }
  mesh.append(b, {rotateY(yaw), base});
}

void addSack(Mesh& mesh, Vec3 base, float s, uint32_t seed) {
  Material cloth = mat(Pattern::kCloth, {0.80f, 0.72f, 0.56f}, 1, seed);
  // The centre is at 0.45 s but the half-height is 0.5 s, so the bottom sinks slightly into the
  // ground and the sack seems to sit heavily.
  addEllipsoid(mesh, base + Vec3{0, s * 0.45f, 0}, {s * 0.42f, s * 0.5f, s * 0.38f}, 8, 12, cloth,
               [seed](Vec3 d) { return 1 + 0.08f * (valueNoise3(d * 2.5f, seed) - 0.5f); });
  Material tie = mat(Pattern::kPlain, {0.55f, 0.45f, 0.3f});
  addCylinder(mesh, base + Vec3{0, s * 0.9f, 0}, s * 0.12f, s * 0.16f, 8, tie);
}

// a and b are the ends of the axis, so a log lying on the ground needs them at the height of its
// radius. Two seeds are used, seed for the bark and seed + 1 for the cut ends.
void addLog(Mesh& mesh, Vec3 a, Vec3 b, float radius, uint32_t seed) {
  Material bark = mat(Pattern::kBark, kBark, 0.8f, seed);
  Material end = mat(Pattern::kEndGrain, kLogEnd, 1.5f, seed + 1);
  addTube(mesh, a, b, radius, 12, bark, end);
}

void addLogStack(Mesh& mesh, Vec3 base, float width, float length, int cols, int rows) {
  float r = width / cols / 2;
  uint32_t seed = 50;
  for (int row = 0; row < rows; ++row) {
    // Odd rows have one log fewer and shift by a radius to lie in the hollows. Width 1.6 with 4
    // columns gives r = 0.2: the first row sits at -0.6, -0.2, 0.2 and 0.6 from base.z, the second
    // at -0.4, 0 and 0.4.
    int n = cols - (row % 2);
    float z0 = base.z - width / 2 + r + (row % 2) * r;
    for (int i = 0; i < n; ++i) {
      float y = base.y + r + row * r * 1.72f;
      float z = z0 + i * 2 * r;
      float jitter = (unit(hash2(row, i, 9)) - 0.5f) * 0.12f;
      addLog(mesh, {base.x - length / 2 + jitter, y, z}, {base.x + length / 2 + jitter, y, z},
             r * 0.96f, seed++);
    }
  }
}

void addChoppingBlock(Mesh& mesh, Vec3 base) {
  Material bark = mat(Pattern::kBark, kBark, 0.6f, 61);
  Material end = mat(Pattern::kEndGrain, kLogEnd, 1.5f, 62);
  addTube(mesh, base, base + Vec3{0, 0.5f, 0}, 0.3f, 12, bark, end);
  // An axe stuck in the block.
  Material handle = mat(Pattern::kWood, {0.62f, 0.46f, 0.28f}, 1, 63);
  Material blade = mat(Pattern::kMetal, kSteel);
  Vec3 hit = base + Vec3{0.05f, 0.5f, 0.0f};
  addBeam(mesh, hit, hit + Vec3{0.55f, 0.55f, 0.15f}, 0.07f, handle);
  // The blade's centre is only 0.02 above the block's top, so its lower edge is sunk into the
  // wood.
  addBlock(mesh, hit + Vec3{-0.02f, 0.02f, 0}, {0.26f, 0.1f, 0.05f}, 0.3f, blade);
}

void addSoilBed(Mesh& mesh, Vec3 lo, Vec3 hi) {
  addBox(mesh, lo, hi, mat(Pattern::kRubble, {0.36f, 0.26f, 0.18f}, 0.25f, 64));
}

void addYoungFir(Mesh& mesh, Vec3 base, float h, uint32_t seed) {
  Material bark = mat(Pattern::kBark, kBark, 0.4f, seed);
  Material needles = mat(Pattern::kLeaves, kLeafDark * 1.1f, 0.5f, seed + 1);
  Vec3 up{0, 1, 0};
  addTube(mesh, base, base + up * (h * 0.3f), h * 0.05f, 6, bark, bark);
  for (int i = 0; i < 3; ++i) {
    // Each cone is 0.45 h tall but starts only 0.22 h above the last, so they overlap. The top one
    // ends at 1.07 h, slightly over the given height.
    float y0 = h * (0.18f + 0.22f * i);
    float r = h * (0.34f - 0.08f * i);
    addFrustum(mesh, base + up * y0, base + up * (y0 + h * 0.45f), r, 0.0f, 10, needles, needles);
  }
}

void addSpade(Mesh& mesh, Vec3 base) {
  Material handle = mat(Pattern::kWood, {0.62f, 0.46f, 0.28f}, 1, 65);
  Material blade = mat(Pattern::kMetal, kIron * 1.3f);
  addBeam(mesh, base + Vec3{0, 0.3f, 0}, base + Vec3{0.2f, 1.45f, -0.25f}, 0.06f, handle);
  addBlock(mesh, base + Vec3{-0.02f, 0.16f, 0.02f}, {0.26f, 0.32f, 0.04f}, 0, blade);
}

void addWheel(Mesh& mesh, Vec3 centre, Vec3 axis, float radius, int spokes, float rimWidth) {
  axis = normalize(axis);
  // The helper must not be parallel to the axis, or the cross product would vanish. A nearly
  // vertical axis therefore uses x instead of y. e1 and e2 then span the wheel's plane.
  Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  Vec3 e1 = normalize(cross(helper, axis));
  Vec3 e2 = cross(axis, e1);
  Material wood = mat(Pattern::kWood, kPlank * 0.85f, 1, 66);
  Material iron = mat(Pattern::kMetal, kIron);
  addRing(mesh, centre, e1, e2, radius, rimWidth * 0.5f, 28, wood);
  addRing(mesh, centre, e1, e2, radius + rimWidth * 0.45f, rimWidth * 0.18f, 28, iron);
  for (int i = 0; i < spokes; ++i) {
    float a = 2 * kPi * i / spokes;
    Vec3 d = e1 * std::cos(a) + e2 * std::sin(a);
    // Spokes begin at 0.15 of the radius, inside the hub of 0.18, so their inner ends are hidden.
    addBeam(mesh, centre + d * (radius * 0.15f), centre + d * radius, rimWidth * 0.45f, wood);
  }
  addTube(mesh, centre - axis * (rimWidth * 0.8f), centre + axis * (rimWidth * 0.8f),
          radius * 0.18f, 10, wood, iron);
}

void addStoneBlock(Mesh& mesh, Vec3 base, Vec3 size, float yaw, uint32_t seed) {
  Material stone = mat(Pattern::kRock, kStoneLight, 1.5f, seed);
  // base is the centre of the underside while addBlock takes the middle, hence the half height.
  addBlock(mesh, base + Vec3{0, size.y / 2, 0}, size, yaw, stone);
}

void addHayBale(Mesh& mesh, Vec3 base, float s, float yaw) {
  Material hay = mat(Pattern::kStraw, kHay, 0.6f, 67);
  Mesh b;
  addBox(b, {-s * 0.6f, 0, -s * 0.4f}, {s * 0.6f, s * 0.7f, s * 0.4f}, hay);
  mesh.append(b, {rotateY(yaw), base});
}

}  // namespace assetgen
