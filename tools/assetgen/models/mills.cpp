// The water mill and the windmill. The game draws the turning water wheel
// and the windmill's sails itself, over these pictures, so the pictures hold
// the buildings only: the water mill's wheel pit and the windmill's cap with
// the hub the sails turn on.

#include <cmath>

#include "tools/assetgen/models/model.h"
#include "tools/assetgen/models/palette.h"
#include "tools/assetgen/models/parts.h"
#include "tools/assetgen/models/props.h"

namespace assetgen {

using namespace palette;

Model MillModel() {
  Model m;
  m.options.view = {-32, 32};
  Mesh& g = m.mesh;
  Material stone = mat(Pattern::kStone, kStoneWarm, 1.0f, 171);
  Material wall = mat(Pattern::kPlaster, kPlasterCream, 1.0f, 172);
  Material timber = mat(Pattern::kWood, kTimber, 1, 173);
  Material roof = mat(Pattern::kRoofTiles, kTileRed, 1.1f, 174);
  Material edge = mat(Pattern::kWood, kTimber, 1, 175);
  addBox(g, {-2.5f, 0, -1.5f}, {2.5f, 1.6f, 1.5f}, stone);
  addBox(g, {-2.5f, 1.6f, -1.5f}, {2.5f, 3.2f, 1.5f}, wall);
  Wall front{Face::kFront, 1.5f}, right{Face::kRight, 2.5f};
  addFraming(g, front, -2.5f, 2.5f, 1.6f, 3.2f, {-2.42f, -0.8f, 0.8f, 2.42f}, true, timber);
  addFraming(g, right, -1.5f, 1.5f, 1.6f, 3.2f, {-1.42f, 1.42f}, false, timber);
  addGableRoof(g, {-2.5f, 2.5f, -1.5f, 1.5f, 3.2f, 4.5f, 0.4f, 0.14f}, roof, wall, edge);
  addDoor(g, front, -1.5f, 0.9f, 1.5f, kDoor, kTimber);
  addWindow(g, front, 0.0f, 2.05f, 0.55f, 0.65f, {kTimber, kShutterRed, true});
  addWindow(g, front, 1.6f, 2.05f, 0.55f, 0.65f, {kTimber, kShutterRed, true});
  addWindow(g, right, 0.0f, 2.05f, 0.55f, 0.65f, {kTimber, kShutterRed, false});
  // The wheel pit: a stone-lined channel along the front with the axle
  // bearing where the wheel turns.
  Material water = mat(Pattern::kGlass, {0.22f, 0.42f, 0.55f}, 1, 176);
  addBox(g, {-0.3f, 0, 1.55f}, {2.7f, 0.35f, 2.35f}, stone);
  addBox(g, {-0.1f, 0.3f, 1.7f}, {2.5f, 0.36f, 2.2f}, water);
  addBlock(g, {1.1f, 1.05f, 1.62f}, {0.4f, 0.4f, 0.25f}, 0, mat(Pattern::kWood, kTimber, 1, 177));
  addTube(g, {1.1f, 1.05f, 1.6f}, {1.1f, 1.05f, 1.95f}, 0.1f, 10, mat(Pattern::kMetal, kIron),
          mat(Pattern::kMetal, kIron));
  addSack(g, {-2.9f, 0, 1.0f}, 0.65f, 178);
  addSack(g, {-3.0f, 0, 0.3f}, 0.6f, 179);
  addSack(g, {-3.5f, 0, 0.8f}, 0.55f, 180);
  // The flume bringing the water in from the right.
  addBox(g, {2.5f, 0.2f, 1.65f}, {4.2f, 0.55f, 2.25f}, mat(Pattern::kPlanks, kPlank, 0.8f, 192));
  addBox(g, {2.6f, 0.5f, 1.75f}, {4.2f, 0.56f, 2.15f}, water);
  return m;
}

Model WindmillModel() {
  Model m;
  m.options.view = {-30, 28};
  Mesh& g = m.mesh;
  Material stone = mat(Pattern::kStone, kStoneLight, 1.0f, 181);
  Material boards = mat(Pattern::kVPlanks, kPlankGrey * 1.05f, 1.1f, 182);
  Material cap = mat(Pattern::kShingles, kShingle, 0.9f, 183);
  Material wood = mat(Pattern::kWood, kTimber, 1, 184);
  Material roof = mat(Pattern::kRoofTiles, kTileRed, 1.0f, 185);
  // A stone base and a tapering wooden tower.
  addFrustum(g, {0, 0, 0}, {0, 2.2f, 0}, 1.55f, 1.45f, 8, stone, stone);
  addFrustum(g, {0, 2.2f, 0}, {0, 6.6f, 0}, 1.4f, 1.0f, 8, boards, boards);
  // The gallery around the tower.
  addFrustum(g, {0, 2.2f, 0}, {0, 2.35f, 0}, 2.0f, 2.0f, 16, wood, wood);
  for (int i = 0; i < 12; ++i) {
    float a = 2 * kPi * i / 12;
    addBeam(g, {std::cos(a) * 1.95f, 2.35f, std::sin(a) * 1.95f},
            {std::cos(a) * 1.95f, 2.95f, std::sin(a) * 1.95f}, 0.06f, wood);
  }
  addRing(g, {0, 2.95f, 0}, {1, 0, 0}, {0, 0, 1}, 1.95f, 0.04f, 24, wood);
  // The cap, turned into the wind, and the hub of the sails.
  addEllipsoid(g, {0, 6.55f, 0}, {1.2f, 0.8f, 1.35f}, 10, 16, cap);
  addTube(g, {0, 7.1f, 0.6f}, {0, 7.25f, 1.55f}, 0.16f, 10, wood, wood);
  addEllipsoid(g, {0, 7.25f, 1.6f}, {0.3f, 0.3f, 0.3f}, 8, 10, wood);
  Wall front{Face::kFront, 1.35f};
  addDoor(g, front, 0.0f, 0.8f, 1.6f, kDoor, kTimber);
  WindowStyle ws{kTimber, kShutterRed, false};
  addWindow(g, {Face::kFront, 1.22f}, 0.0f, 3.6f, 0.4f, 0.55f, ws);
  addWindow(g, {Face::kFront, 1.08f}, 0.0f, 5.3f, 0.35f, 0.45f, ws);
  // A grain store on the left and sacks and a cart on the right.
  Material wall = mat(Pattern::kPlaster, kPlasterCream, 1, 186);
  addBox(g, {-3.6f, 0, -1.0f}, {-1.5f, 1.6f, 0.9f}, wall);
  addGableRoof(g, {-3.6f, -1.5f, -1.0f, 0.9f, 1.6f, 2.7f, 0.3f, 0.12f}, roof, wall,
               mat(Pattern::kWood, kTimber, 1, 187));
  addDoor(g, {Face::kFront, 0.9f}, -2.6f, 0.7f, 1.3f, kDoor, kTimber);
  addSack(g, {1.9f, 0, 1.4f}, 0.65f, 188);
  addSack(g, {2.5f, 0, 1.0f}, 0.6f, 189);
  addSack(g, {2.2f, 0.5f, 1.2f}, 0.55f, 190);
  addWheel(g, {3.2f, 0.45f, 0.2f}, {0, 0, 1}, 0.42f, 8, 0.1f);
  addBox(g, {2.8f, 0.55f, -0.7f}, {3.7f, 0.95f, 0.15f}, mat(Pattern::kPlanks, kPlank, 0.8f, 191));
  return m;
}

}  // namespace assetgen
