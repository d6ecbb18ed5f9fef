// The buildings that come with the castle: the mine in its hillside, the
// smelter with its furnace, the blacksmith's open forge and the goldsmith's
// shop. Each has one thing a player can tell it by from afar: the timbered
// mouth in the rock, the tall furnace cone, the anvil under the lean-to, the
// gilded sign.

#include <cmath>

#include "tools/assetgen/models/model.h"
#include "tools/assetgen/models/palette.h"
#include "tools/assetgen/models/parts.h"
#include "tools/assetgen/models/props.h"
#include "tools/assetgen/noise.h"

namespace assetgen {

using namespace palette;

namespace {

Model metalwork() {
  Model m;
  m.options.view = {-32, 32};
  return m;
}

std::function<float(Vec3)> lumps(float amount, float freq, uint32_t seed) {
  return [=](Vec3 d) { return 1 + amount * (fbm3(d * freq, 2, seed) - 0.5f); };
}

// A heap of broken ore or coal on the ground.
void addHeap(Mesh& g, Vec3 base, float r, Vec3 color, uint32_t seed) {
  Material m = mat(Pattern::kRubble, color, 0.35f, seed);
  addEllipsoid(g, base, {r, 0.55f * r, 0.8f * r}, 10, 16, m, lumps(0.35f, 3.0f, seed + 1));
}

// An anvil: a waisted iron block on a wooden stump.
void addAnvil(Mesh& g, Vec3 base) {
  Material iron = mat(Pattern::kMetal, kIron * 0.9f);
  Material stump = mat(Pattern::kWood, kLog, 1, 301);
  Material end = mat(Pattern::kEndGrain, kLogEnd, 1, 302);
  addFrustum(g, base, base + Vec3{0, 0.55f, 0}, 0.38f, 0.34f, 14, stump, end);
  addBox(g, base + Vec3{-0.18f, 0.55f, -0.14f}, base + Vec3{0.18f, 0.75f, 0.14f}, iron);
  addBox(g, base + Vec3{-0.45f, 0.75f, -0.2f}, base + Vec3{0.4f, 0.98f, 0.2f}, iron);
  // The horn, tapering to the left.
  addFrustum(g, base + Vec3{-0.45f, 0.87f, 0}, base + Vec3{-0.8f, 0.9f, 0}, 0.11f, 0.02f, 10, iron,
             iron);
}

}  // namespace

Model MineModel() {
  Model m = metalwork();
  m.options.aoRadius = 0.5f;
  Mesh& g = m.mesh;
  // The hillside the gallery is driven into.
  Material rock = mat(Pattern::kRock, kStoneDark * 1.15f, 1.2f, 311);
  addEllipsoid(g, {-0.3f, 0.4f, -0.6f}, {3.0f, 2.6f, 1.9f}, 18, 28, rock, [](Vec3 d) {
    return 1 + 0.3f * (fbm3(d * 1.5f, 3, 312) - 0.5f) - 0.3f * std::max(0.0f, -d.y);
  });
  addEllipsoid(g, {2.2f, 0.3f, 0.2f}, {1.0f, 0.8f, 0.9f}, 12, 16, rock, lumps(0.4f, 2.0f, 313));
  // The dark mouth, framed by a timber portal.
  Material dark = mat(Pattern::kPlain, {0.05f, 0.05f, 0.06f});
  addBox(g, {-1.0f, 0, 0.6f}, {0.4f, 1.9f, 1.35f}, dark);
  Material timber = mat(Pattern::kWood, kTimber * 1.2f, 1, 314);
  for (float x : {-1.15f, 0.55f}) addBlock(g, {x, 1.05f, 1.45f}, {0.26f, 2.1f, 0.26f}, 0, timber);
  addBlock(g, {-0.3f, 2.18f, 1.45f}, {2.1f, 0.3f, 0.32f}, 0, timber);
  // A little shingled hood over the portal.
  Material roof = mat(Pattern::kShingles, kShingle, 1.0f, 315);
  addSlab(g, {-1.5f, 2.85f, 0.9f}, {0.9f, 2.85f, 0.9f}, {0.9f, 2.3f, 2.0f}, {-1.5f, 2.3f, 2.0f},
          0.1f, roof, timber);
  // Rails out of the mouth and a cart of ore on them.
  Material iron = mat(Pattern::kMetal, kIron);
  for (float x : {-0.55f, -0.05f}) addBox(g, {x - 0.04f, 0, 1.3f}, {x + 0.04f, 0.08f, 3.3f}, iron);
  Material plank = mat(Pattern::kPlanks, kPlank, 0.6f, 316);
  addBox(g, {-0.75f, 0.25f, 2.2f}, {0.15f, 0.85f, 3.0f}, plank);
  for (float z : {2.35f, 2.85f})
    for (float x : {-0.78f, 0.18f}) addWheel(g, {x, 0.2f, z}, {1, 0, 0}, 0.18f, 4, 0.05f);
  addHeap(g, {-0.3f, 0.85f, 2.6f}, 0.4f, {0.55f, 0.36f, 0.28f}, 317);
  // Ore heaped beside the entrance and a lantern on the post.
  addHeap(g, {1.7f, 0, 2.0f}, 0.8f, {0.52f, 0.34f, 0.26f}, 318);
  addHeap(g, {-2.2f, 0, 1.6f}, 0.6f, {0.18f, 0.17f, 0.17f}, 319);
  addBox(g, {0.62f, 1.5f, 1.5f}, {0.82f, 1.75f, 1.7f}, mat(Pattern::kPlain, kGold * 1.1f));
  return m;
}

Model SmelterModel() {
  Model m = metalwork();
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kRubble, kStoneDark, 1.0f, 321);
  Material wall = mat(Pattern::kStone, kStoneWarm, 0.8f, 322);
  Material roof = mat(Pattern::kSlate, kSlate * 0.95f, 1.1f, 323);
  Material edge = mat(Pattern::kWood, kTimber, 1, 324);
  // The casting house on the right.
  addBox(g, {-0.3f, 0, -1.3f}, {2.9f, 0.35f, 1.3f}, plinth);
  addBox(g, {-0.25f, 0.35f, -1.25f}, {2.85f, 2.3f, 1.25f}, wall);
  addGableRoof(g, {-0.25f, 2.85f, -1.25f, 1.25f, 2.3f, 3.6f, 0.35f, 0.13f}, roof, wall, edge);
  Wall front{Face::kFront, 1.25f}, right{Face::kRight, 2.85f};
  addDoor(g, front, 1.9f, 0.9f, 1.7f, kDoor, kTimber);
  addWindow(g, right, 0.0f, 1.1f, 0.55f, 0.6f, {kTimber, kShutterRed, false});
  // The furnace: a tall stone cone with a glowing mouth and a sooty top.
  Material furnace = mat(Pattern::kStone, kStoneLight * 0.95f, 0.6f, 325);
  Material soot = mat(Pattern::kRubble, {0.16f, 0.15f, 0.15f}, 0.5f, 326);
  addFrustum(g, {-1.6f, 0, 0}, {-1.6f, 3.6f, 0}, 1.45f, 0.7f, 20, furnace, soot);
  addFrustum(g, {-1.6f, 3.6f, 0}, {-1.6f, 4.3f, 0}, 0.7f, 0.62f, 20, soot, soot);
  addRing(g, {-1.6f, 1.4f, 0}, {1, 0, 0}, {0, 0, 1}, 1.22f, 0.1f, 24, mat(Pattern::kMetal, kIron));
  addBox(g, {-2.05f, 0.2f, 0.95f}, {-1.15f, 0.95f, 1.35f},
         mat(Pattern::kPlain, {1.0f, 0.52f, 0.16f}));
  // Charcoal and ore waiting by the furnace.
  addHeap(g, {-3.3f, 0, 1.0f}, 0.75f, {0.16f, 0.15f, 0.15f}, 327);
  addHeap(g, {0.4f, 0, 1.95f}, 0.55f, {0.54f, 0.36f, 0.27f}, 328);
  // Cast bars stacked by the door.
  Material bar = mat(Pattern::kMetal, kSteel * 0.85f);
  for (int i = 0; i < 3; ++i) {
    const float y = 0.12f * float(i);
    addBox(g, {2.95f, y, 0.4f + 0.05f * i}, {3.6f, y + 0.11f, 0.62f + 0.05f * i}, bar);
    addBox(g, {2.95f, y, 0.75f - 0.05f * i}, {3.6f, y + 0.11f, 0.97f - 0.05f * i}, bar);
  }
  return m;
}

Model BlacksmithModel() {
  Model m = metalwork();
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kRubble, kStoneWarm, 1.0f, 331);
  Material wall = mat(Pattern::kPlaster, kPlasterCream * 0.95f, 1.0f, 332);
  Material timber = mat(Pattern::kWood, kTimber, 1, 333);
  Material roof = mat(Pattern::kRoofTiles, kTileDark, 1.1f, 334);
  Material edge = mat(Pattern::kWood, kTimber * 0.9f, 1, 335);
  // The house on the left.
  addBox(g, {-2.6f, 0, -1.4f}, {0.2f, 0.4f, 1.4f}, plinth);
  addBox(g, {-2.55f, 0.4f, -1.35f}, {0.15f, 2.5f, 1.35f}, wall);
  Wall front{Face::kFront, 1.35f};
  addFraming(g, front, -2.55f, 0.15f, 0.4f, 2.5f, {-2.47f, -1.2f, 0.07f}, true, timber);
  addGableRoof(g, {-2.55f, 0.15f, -1.35f, 1.35f, 2.5f, 4.0f, 0.35f, 0.13f}, roof, wall, edge);
  addDoor(g, front, -1.85f, 0.85f, 1.7f, kDoor, kTimber);
  addWindow(g, front, -0.55f, 1.2f, 0.6f, 0.6f, {kTimber, kShutterGreen, true});
  // The open forge under a lean-to on the right: hearth, chimney, anvil.
  Material post = mat(Pattern::kWood, kTimber * 1.15f, 1, 336);
  for (float z : {-1.2f, 1.2f}) addBlock(g, {2.7f, 1.1f, z}, {0.2f, 2.2f, 0.2f}, 0, post);
  addSlab(g, {0.15f, 2.65f, 1.5f}, {0.15f, 2.65f, -1.5f}, {2.95f, 2.1f, -1.5f}, {2.95f, 2.1f, 1.5f},
          0.1f, roof, edge);
  Material brick = mat(Pattern::kStone, {0.55f, 0.30f, 0.22f}, 0.45f, 337);
  addBox(g, {0.3f, 0, -1.2f}, {1.5f, 0.9f, -0.1f}, brick);
  addBox(g, {0.45f, 0.9f, -1.1f}, {1.35f, 0.97f, -0.2f},
         mat(Pattern::kPlain, {1.0f, 0.45f, 0.12f}));
  addChimney(g, {0.85f, 2.2f, -0.9f}, 0.6f, 2.4f, brick);
  addAnvil(g, {1.7f, 0, 0.7f});
  // A quench barrel, a grindstone and bars leaning on the wall.
  addBarrel(g, {3.3f, 0, 0.9f}, 0.3f, 0.7f);
  Material grind = mat(Pattern::kRock, kStoneLight, 0.6f, 338);
  addTube(g, {3.4f, 0.62f, -0.45f}, {3.4f, 0.62f, -0.2f}, 0.45f, 20, grind, grind);
  for (float z : {-0.55f, -0.1f}) addBeam(g, {3.4f, 0, z}, {3.4f, 0.7f, z}, 0.09f, post);
  Material steel = mat(Pattern::kMetal, kSteel);
  for (int i = 0; i < 3; ++i) {
    const float x = -2.35f + 0.18f * i;
    addBeam(g, {x, 0, 1.55f}, {x + 0.1f, 1.1f, 1.4f}, 0.07f, steel);
  }
  return m;
}

Model GoldsmithModel() {
  Model m = metalwork();
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kStone, kStoneLight, 0.8f, 341);
  Material wall = mat(Pattern::kPlaster, kPlasterWhite, 1.0f, 342);
  Material quoin = mat(Pattern::kStone, kStoneLight * 1.05f, 0.7f, 343);
  Material roof = mat(Pattern::kSlate, kSlate, 1.0f, 344);
  Material edge = mat(Pattern::kWood, kTimber, 1, 345);
  addBox(g, {-2.1f, 0, -1.4f}, {2.1f, 0.5f, 1.4f}, plinth);
  addBox(g, {-2.0f, 0.5f, -1.3f}, {2.0f, 3.0f, 1.3f}, wall);
  for (float x : {-2.0f, 2.0f})
    addBox(g, {x - 0.15f, 0.5f, 1.15f}, {x + 0.15f, 3.0f, 1.45f}, quoin);
  addHipRoof(g, {-2.0f, 2.0f, -1.3f, 1.3f, 3.0f, 4.6f, 0.35f, 0.13f}, roof, edge);
  Wall front{Face::kFront, 1.3f}, right{Face::kRight, 2.0f};
  WindowStyle ws{kTimber, kShutterBlue, true};
  addDoor(g, front, -1.1f, 0.85f, 1.8f, kShutterBlue * 0.8f, kTimber);
  // A wide shop window with a gilded frame.
  addWindow(g, front, 0.7f, 1.0f, 1.3f, 0.9f, {kGold, kShutterBlue, false});
  addWindow(g, right, 0.0f, 1.1f, 0.6f, 0.7f, ws);
  addWindow(g, front, -1.1f, 2.25f, 0.5f, 0.45f, {kTimber, kShutterBlue, false});
  addWindow(g, front, 0.7f, 2.25f, 0.5f, 0.45f, {kTimber, kShutterBlue, false});
  // The sign: a golden ring hanging from an iron arm beside the door.
  Material iron = mat(Pattern::kMetal, kIron);
  Material gold = mat(Pattern::kMetal, kGold);
  addBeam(g, {-0.2f, 2.55f, 1.3f}, {-0.2f, 2.55f, 2.2f}, 0.06f, iron);
  addBeam(g, {-0.2f, 2.55f, 2.05f}, {-0.2f, 2.3f, 2.05f}, 0.03f, iron);
  addRing(g, {-0.2f, 1.95f, 2.05f}, {1, 0, 0}, {0, 1, 0}, 0.32f, 0.08f, 20, gold);
  addEllipsoid(g, {-0.2f, 2.28f, 2.05f}, {0.1f, 0.1f, 0.1f}, 8, 10,
               mat(Pattern::kPlain, {0.75f, 0.15f, 0.2f}));
  // A strongbox by the wall and a little fenced flower bed.
  addBox(g, {2.3f, 0, 0.3f}, {2.95f, 0.5f, 0.85f}, mat(Pattern::kPlanks, kDoor, 0.3f, 346));
  addBox(g, {2.28f, 0.18f, 0.28f}, {2.97f, 0.26f, 0.87f}, gold);
  addFence(g, {-2.9f, 0, 1.2f}, {-2.9f, 0, -1.2f}, 0.6f, 0.6f, mat(Pattern::kWood, kPlankGrey));
  return m;
}

}  // namespace assetgen
