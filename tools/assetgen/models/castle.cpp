// The headquarters: a stone keep between two round towers, a curtain wall
// with a gate, battlements and banners.

#include <cmath>

#include "tools/assetgen/models/model.h"
#include "tools/assetgen/models/palette.h"
#include "tools/assetgen/models/parts.h"

namespace assetgen {

using namespace palette;

namespace {

// The pole stands on top and rises by h. At the pole the cloth spans from 0.1 to 0.65 below the
// pole's end, so h should exceed 0.65 to keep it clear of the roof.
void addBanner(Mesh& g, Vec3 top, float h) {
  Material pole = mat(Pattern::kWood, kTimber, 1, 131);
  Material cloth = mat(Pattern::kCloth, kBannerRed, 0.6f, 132);
  Material gold = mat(Pattern::kMetal, kGold);
  addTube(g, top, top + Vec3{0, h, 0}, 0.05f, 6, pole, pole);
  addEllipsoid(g, top + Vec3{0, h + 0.05f, 0}, {0.1f, 0.1f, 0.1f}, 6, 8, gold);
  // A pennant with a swallowtail, slightly waved.
  Vec3 a = top + Vec3{0.05f, h - 0.1f, 0};
  float len = 1.3f, wid = 0.55f;
  int id = g.addMaterial(cloth);
  const int n = 6;
  for (int i = 0; i < n; ++i) {
    float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
    auto at = [&](float t, float s) {
      // Narrows the cloth towards its free end, from 0.55 to about 0.36, while the upper edge
      // stays level. The sine is zero at t = 0, which keeps the cloth attached to the pole.
      float taper = 1 - 0.35f * t;
      return a + Vec3{t * len, -s * wid * taper, 0.12f * std::sin(t * 5.5f)};
    };
    g.addFlatTri(id, at(t0, 0), at(t1, 0), at(t1, 1), {1, 0, 0}, {0, -1, 0});
    g.addFlatTri(id, at(t0, 0), at(t1, 1), at(t0, 1), {1, 0, 0}, {0, -1, 0});
  }
}

void addRoundTower(Mesh& g, Vec3 base, float r, float h, const Material& wall, const Material& roof,
                   const Material& edge) {
  // With 20 sides the spire passes the limit of 12 for smooth shading. The ring overlaps the shaft
  // by 0.1 and ends at h + 0.25, where the spire starts.
  addCylinder(g, base, r, h, 20, wall);
  // A corbelled ring, then a conical roof.
  addCylinder(g, base + Vec3{0, h - 0.1f, 0}, r + 0.18f, 0.35f, 20, wall);
  addSpire(g, base + Vec3{0, h + 0.25f, 0}, r + 0.18f, r * 2.4f, 20, 0.2f, roof, edge);
  Material dark = mat(Pattern::kPlain, {0.1f, 0.09f, 0.09f});
  // Arrow slits facing the viewer.
  for (float y : {h * 0.35f, h * 0.65f}) {
    for (float a : {0.5f, 1.3f}) {
      // The angle is measured from +z towards +x, so 0.5 and 1.3 put the slits about 29 and 74
      // degrees round from the front.
      Vec3 d{std::sin(a), 0, std::cos(a)};
      Vec3 c = base + Vec3{0, y, 0} + d * (r + 0.01f);
      // The yaw works out to a itself, for example -1.07 + 1.57 = 0.5, the right-handed turn about
      // y that takes +z to d.
      addBlock(g, c, {0.14f, 0.6f, 0.06f}, std::atan2(-d.z, d.x) + kPi / 2, dark);
    }
  }
}

}  // namespace

Model HeadquartersModel() {
  Model m;
  m.options.view = {-30, 30};
  m.options.aoRadius = 0.8f;
  Mesh& g = m.mesh;
  Material stone = mat(Pattern::kStone, kStoneLight, 1.3f, 141);
  Material stoneDark = mat(Pattern::kStone, kStoneWarm, 1.3f, 142);
  Material roof = mat(Pattern::kSlate, kSlate, 1.3f, 143);
  Material edge = mat(Pattern::kWood, kTimber, 1, 144);
  // The keep.
  addBox(g, {-1.8f, 0, -1.8f}, {1.8f, 6.6f, 1.8f}, stone);
  // The top at 6.75 is also the base height of the battlements and the eave height of the roof, so
  // these numbers must change together.
  addBox(g, {-1.95f, 6.4f, -1.95f}, {1.95f, 6.75f, 1.95f}, stoneDark);
  for (float s : {-1.0f, 1.0f}) {
    addBattlements(g, {-1.85f, 6.75f, s * 1.85f}, {1.85f, 6.75f, s * 1.85f}, 0.3f, 0.42f, 0.5f,
                   stoneDark);
    addBattlements(g, {s * 1.85f, 6.75f, -1.85f}, {s * 1.85f, 6.75f, 1.85f}, 0.3f, 0.42f, 0.5f,
                   stoneDark);
  }
  // The footprint is square, so the ridge shrinks to a point and the roof becomes a pyramid with
  // its tip at 8.62, the ridge height plus the thickness. The banner pole starts at 8.5, just
  // inside that tip.
  addHipRoof(g, {-1.4f, 1.4f, -1.4f, 1.4f, 6.75f, 8.5f, 0.1f, 0.12f}, roof, edge);
  addBanner(g, {0, 8.5f, 0}, 1.6f);
  // 1.8 repeats the half width of the keep, so that the windows land on its walls.
  Wall keepFront{Face::kFront, 1.8f}, keepRight{Face::kRight, 1.8f};
  WindowStyle ws{kTimber, kShutterRed, false};
  addWindow(g, keepFront, 0.0f, 4.8f, 0.55f, 0.9f, ws);
  addWindow(g, keepRight, 0.0f, 4.8f, 0.55f, 0.9f, ws);
  addWindow(g, keepFront, -0.8f, 3.0f, 0.4f, 0.7f, ws);
  addWindow(g, keepRight, 0.7f, 3.0f, 0.4f, 0.7f, ws);
  // Curtain wall in front with a gatehouse.
  float wz = 2.6f;
  addBox(g, {-3.3f, 0, wz - 0.5f}, {3.3f, 3.0f, wz}, stoneDark);
  addBattlements(g, {-3.3f, 3.0f, wz - 0.1f}, {3.3f, 3.0f, wz - 0.1f}, 0.28f, 0.38f, 0.45f,
                 stoneDark);
  // Reaches 0.1 behind and 0.25 in front of the curtain wall, so the two never share a plane. The
  // gate is placed on the front plane at wz + 0.25.
  addBox(g, {-0.9f, 0, wz - 0.6f}, {0.9f, 3.8f, wz + 0.25f}, stone);
  addBattlements(g, {-0.9f, 3.8f, wz + 0.1f}, {0.9f, 3.8f, wz + 0.1f}, 0.28f, 0.38f, 0.45f, stone);
  Wall gate{Face::kFront, wz + 0.25f};
  Material dark = mat(Pattern::kPlain, {0.1f, 0.08f, 0.07f});
  addFaceBox(g, gate, 0.0f, 1.0f, 0.0f, 1.7f, 0.01f, 0.1f, dark);
  addFaceBox(g, gate, 0.0f, 0.7f, 1.7f, 2.0f, 0.01f, 0.1f, dark);
  // The portcullis, half raised.
  Material iron = mat(Pattern::kMetal, kIron);
  // The limit lies slightly above 0.4 so that rounding in the repeated additions cannot drop the
  // fifth bar.
  for (float x = -0.4f; x <= 0.41f; x += 0.2f) {
    addFaceBox(g, gate, x, 0.05f, 0.9f, 1.95f, 0.03f, 0.0f, iron);
  }
  for (float y : {1.2f, 1.6f}) addFaceBox(g, gate, 0.0f, 0.9f, y, y + 0.05f, 0.04f, 0.0f, iron);
  addFaceBox(g, gate, 0.0f, 1.3f, 1.9f, 2.15f, 0.04f, 0.0f, stone);
  // Round towers at the corners of the wall.
  addRoundTower(g, {-3.3f, 0, wz - 0.25f}, 0.85f, 4.4f, stone, roof, edge);
  // The towers are centred on the wall's ends and on the middle of its thickness, which runs from
  // z = 2.1 to 2.6.
  addRoundTower(g, {3.3f, 0, wz - 0.25f}, 0.85f, 4.4f, stone, roof, edge);
  addBanner(g, {-3.3f, 4.65f + 0.85f * 2.4f + 0.2f, wz - 0.25f}, 0.9f);
  addBanner(g, {3.3f, 4.65f + 0.85f * 2.4f + 0.2f, wz - 0.25f}, 0.9f);
  // Side walls running back from the towers to the keep.
  addBox(g, {3.0f, 0, -1.2f}, {3.5f, 2.8f, wz - 0.5f}, stoneDark);
  addBox(g, {-3.5f, 0, -1.2f}, {-3.0f, 2.8f, wz - 0.5f}, stoneDark);
  addBattlements(g, {3.25f, 2.8f, -1.2f}, {3.25f, 2.8f, wz - 0.9f}, 0.28f, 0.38f, 0.45f, stoneDark);
  return m;
}

}  // namespace assetgen
