#pragma once
// Triangle meshes for the picture models and the shapes they are built from:
// boxes for walls, slabs for roof planes, gabled, hipped and conical roofs,
// cylinders, cones, rings and lumpy ellipsoids.

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/assetgen/vec.h"

namespace assetgen {

// Surface patterns; each one is a colour variation plus a small relief that
// ends up in the normal map (see materials.h).
enum class Pattern {
  kPlain,
  kPlaster,
  kStone,      // dressed blocks in courses
  kRubble,     // irregular field stones
  kPlanks,     // horizontal boards
  kVPlanks,    // vertical boards
  kLogWall,    // stacked round logs
  kRoofTiles,  // clay tiles in rows
  kThatch,
  kShingles,
  kSlate,
  kWood,  // grain along v
  kBark,
  kLeaves,
  kCloth,
  kSkin,
  kMetal,
  kGlass,
  kStraw,
  kCactus,
  kRock,
  kEndGrain,
};

struct Material {
  Pattern pattern = Pattern::kPlain;
  Vec3 color{0.5f, 0.5f, 0.5f};
  // Size of the pattern's unit (a tile, a board, a stone) in model units.
  float scale = 1.0f;
  uint32_t seed = 1;
};

struct Vec2 {
  float u = 0, v = 0;
};

// A triangle with per-corner normals and pattern coordinates (in model
// units, so a pattern keeps its size whatever face it lies on).
struct Tri {
  Vec3 p[3];
  Vec3 n[3];
  Vec2 uv[3];
  int material = 0;
};

struct Mesh {
  std::vector<Tri> tris;
  std::vector<Material> materials;

  int addMaterial(const Material& m);
  // A flat triangle whose pattern plane is spanned by the axes u and v.
  void addFlatTri(int material, Vec3 a, Vec3 b, Vec3 c, Vec3 u, Vec3 v);
  // A planar quad a-b-c-d with the pattern axes u (along a->b) and v (d->a).
  void addQuad(const Material& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d);
  void addQuad(const Material& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 u, Vec3 v);
  // Appends another mesh moved by t (normals follow the inverse transpose).
  void append(const Mesh& other, const Xform& t);
};

// Axis-aligned box from lo to hi; the sides carry `side`, top and bottom `top`.
void addBox(Mesh& mesh, Vec3 lo, Vec3 hi, const Material& side, const Material& top);
inline void addBox(Mesh& mesh, Vec3 lo, Vec3 hi, const Material& m) {
  addBox(mesh, lo, hi, m, m);
}
// A box of the given size centred on c, turned by yaw about the vertical.
void addBlock(Mesh& mesh, Vec3 c, Vec3 size, float yaw, const Material& m);
// A slab (thick quad) whose upper face is a-b-c-d, extruded by `thickness`
// against its normal; u runs a->b, v runs from the a-b edge to the d-c edge.
void addSlab(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float thickness, const Material& face,
             const Material& edge);
// A beam from a to b with a square cross-section of the given width.
void addBeam(Mesh& mesh, Vec3 a, Vec3 b, float width, const Material& m);

// Gabled roof over the rectangle x0..x1, z0..z1, the ridge along x at height
// ridgeY, the eaves at eaveY; overhang extends eaves and verges. The gable
// triangles below the roof use `gable`.
struct GableRoof {
  float x0, x1, z0, z1, eaveY, ridgeY;
  float overhang = 0.25f;
  float thickness = 0.12f;
};
void addGableRoof(Mesh& mesh, const GableRoof& r, const Material& roof, const Material& gable,
                  const Material& edge);
// Hipped roof over the rectangle, the ridge along the longer side.
struct HipRoof {
  float x0, x1, z0, z1, eaveY, ridgeY;
  float overhang = 0.25f;
  float thickness = 0.12f;
};
void addHipRoof(Mesh& mesh, const HipRoof& r, const Material& roof, const Material& edge);
// A pointed roof over a regular polygon (a cone for many sides).
void addSpire(Mesh& mesh, Vec3 base, float radius, float height, int sides, float overhang,
              const Material& roof, const Material& edge);

// Vertical cylinder around the axis through `base`.
void addCylinder(Mesh& mesh, Vec3 base, float radius, float height, int sides, const Material& m,
                 bool caps = true);
// A cylinder between two arbitrary points (logs, poles, arms).
void addTube(Mesh& mesh, Vec3 a, Vec3 b, float radius, int sides, const Material& side,
             const Material& cap);
// A frustum between two points with different radii.
void addFrustum(Mesh& mesh, Vec3 a, Vec3 b, float ra, float rb, int sides, const Material& side,
                const Material& cap);
// A torus in the plane through c spanned by axes e1, e2 (a wheel rim).
void addRing(Mesh& mesh, Vec3 c, Vec3 e1, Vec3 e2, float radius, float tube, int segments,
             const Material& m);
// An ellipsoid with radii r; `bump`, if given, scales the radius per
// direction (lumpy rocks and leaf clumps).
void addEllipsoid(Mesh& mesh, Vec3 c, Vec3 r, int rings, int segments, const Material& m,
                  const std::function<float(Vec3)>& bump = {});

}  // namespace assetgen
