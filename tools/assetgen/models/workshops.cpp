// Workshops and the large house: sawmill, big house, stonemason, bakery and
// hunting lodge.

#include "tools/assetgen/models/model.h"
#include "tools/assetgen/models/palette.h"
#include "tools/assetgen/models/parts.h"
#include "tools/assetgen/models/props.h"

namespace assetgen {

using namespace palette;

namespace {

// Sets only the view that the five models here share; the other options keep their defaults.
Model workshop() {
  Model m;
  m.options.view = {-32, 32};
  return m;
}

}  // namespace

Model SawmillModel() {
  Model m = workshop();
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kRubble, kStoneWarm, 1.0f, 71);
  Material boards = mat(Pattern::kVPlanks, kPlank, 1.2f, 72);
  Material roof = mat(Pattern::kShingles, kShingle * 1.05f, 1.2f, 73);
  Material edge = mat(Pattern::kWood, kTimber, 1, 74);
  Material post = mat(Pattern::kWood, kTimber * 1.2f, 1, 75);
  // Closed workshop on the left, open saw shed on the right under one roof.
  addBox(g, {-3.0f, 0, -1.6f}, {3.0f, 0.3f, 1.6f}, plinth);
  addBox(g, {-2.9f, 0.3f, -1.5f}, {-0.4f, 2.6f, 1.5f}, boards);
  // The shed gets only this back wall, 0.3 thick. Its left side is the closed room's wall, and the
  // front and right stay open so that the saw can be seen.
  addBox(g, {-0.4f, 0.3f, -1.5f}, {2.9f, 2.6f, -1.2f}, boards);
  // Centred at 1.45 and 2.3 tall, the posts run from the plinth's top at 0.3 to the wall top at
  // 2.6.
  for (float x : {0.9f, 2.8f}) addBlock(g, {x, 1.45f, 1.4f}, {0.22f, 2.3f, 0.22f}, 0, post);
  addBox(g, {-0.4f, 2.4f, 1.3f}, {2.9f, 2.62f, 1.5f}, post);
  // The first five numbers repeat the outer walls, x and z extents and then the wall top. Change
  // them together with the boxes above, or the roof no longer sits on the building.
  addGableRoof(g, {-2.9f, 2.9f, -1.5f, 1.5f, 2.6f, 4.3f, 0.45f, 0.14f}, roof, boards, edge);
  // The plane must equal the front z of the wall box, not of the plinth, since the door and window
  // are placed relative to it.
  Wall front{Face::kFront, 1.5f};
  addDoor(g, front, -2.0f, 1.0f, 1.8f, kDoor, kTimber);
  addWindow(g, front, -0.95f, 1.2f, 0.6f, 0.6f, {kTimber, kShutterRed, false});
  // The saw bench: trestles, a log on them and the round blade.
  Material trestle = mat(Pattern::kWood, kPlank * 0.9f, 1, 76);
  addBox(g, {0.0f, 0.3f, -0.35f}, {2.7f, 0.95f, 0.35f}, trestle);
  // The axis height is the bench top plus the radius, 0.95 + 0.27 = 1.22, so the log rests on the
  // bench. It sticks out of the open right side.
  addLog(g, {-0.2f, 1.22f, 0.0f}, {3.4f, 1.22f, 0.0f}, 0.27f, 77);
  Material blade = mat(Pattern::kMetal, kSteel);
  // A very short frustum along z serves as the disc. It reaches up to 1.65, which is 0.16 above
  // the log, while its lower part is hidden in log and bench.
  addFrustum(g, {1.6f, 1.1f, -0.03f}, {1.6f, 1.1f, 0.03f}, 0.55f, 0.55f, 24, blade, blade);
  // Sawn planks stacked by the shed and sawdust on the floor.
  Material planks = mat(Pattern::kWood, {0.78f, 0.62f, 0.40f}, 1, 78);
  for (int i = 0; i < 5; ++i) {
    // Layers are 0.08 thick but 0.09 apart, which leaves a dark joint between them. The ends step
    // inward with each layer so the pile looks hand-stacked.
    float y = 0.3f + i * 0.09f;
    addBox(g, {3.2f, y, -1.0f + i * 0.02f}, {3.55f, y + 0.08f, 1.2f - i * 0.03f}, planks);
  }
  addLogStack(g, {-3.5f, 0, 0.0f}, 2.2f, 0.9f, 4, 3);
  return m;
}

Model BigHouseModel() {
  Model m = workshop();
  Mesh& g = m.mesh;
  Material stone = mat(Pattern::kStone, kStoneWarm, 1.0f, 81);
  Material wall = mat(Pattern::kPlaster, kPlasterCream, 1.0f, 82);
  Material timber = mat(Pattern::kWood, kTimber, 1, 83);
  Material roof = mat(Pattern::kRoofTiles, kTileDark * 1.08f, 1.2f, 84);
  Material edge = mat(Pattern::kWood, kTimber, 1, 85);
  addBox(g, {-2.6f, 0, -1.7f}, {2.6f, 2.3f, 1.7f}, stone);
  // The upper storey juts out over the ground floor.
  addBox(g, {-2.75f, 2.3f, -1.85f}, {2.75f, 4.3f, 1.85f}, wall);
  // These planes belong to the upper storey, 0.15 further out than the ground floor. Parts of the
  // lower storey need frontLow and rightLow; on the upper planes they would hang in front of the
  // stone.
  Wall front{Face::kFront, 1.85f}, right{Face::kRight, 2.75f};
  addFraming(g, front, -2.75f, 2.75f, 2.3f, 4.3f, {-2.67f, -1.2f, 0.0f, 1.2f, 2.67f}, true, timber);
  addFraming(g, right, -1.85f, 1.85f, 2.3f, 4.3f, {-1.77f, 0.0f, 1.77f}, true, timber);
  addHipRoof(g, {-2.75f, 2.75f, -1.85f, 1.85f, 4.3f, 5.5f, 0.4f, 0.15f}, roof, edge);
  Wall frontLow{Face::kFront, 1.7f}, rightLow{Face::kRight, 2.6f};
  // Shared by the shuttered windows. The narrower outer ones upstairs and those on the upper right
  // side get their own style without shutters.
  WindowStyle ws{kTimber, kShutterBlue, true};
  addDoor(g, frontLow, 0.0f, 1.0f, 1.9f, kDoor, kTimber);
  addWindow(g, frontLow, -1.6f, 0.9f, 0.65f, 0.75f, ws);
  addWindow(g, frontLow, 1.6f, 0.9f, 0.65f, 0.75f, ws);
  addWindow(g, front, -0.6f, 2.95f, 0.6f, 0.75f, ws);
  addWindow(g, front, 0.6f, 2.95f, 0.6f, 0.75f, ws);
  addWindow(g, front, -1.95f, 2.95f, 0.5f, 0.75f, {kTimber, kShutterBlue, false});
  addWindow(g, front, 1.95f, 2.95f, 0.5f, 0.75f, {kTimber, kShutterBlue, false});
  addWindow(g, rightLow, 0.0f, 0.9f, 0.65f, 0.75f, ws);
  addWindow(g, right, -0.9f, 2.95f, 0.55f, 0.75f, {kTimber, kShutterBlue, false});
  addWindow(g, right, 0.9f, 2.95f, 0.55f, 0.75f, {kTimber, kShutterBlue, false});
  Material brick = mat(Pattern::kStone, kTileDark * 0.95f, 0.5f, 86);
  // Both chimneys start at 4.8, between the wall top at 4.3 and the ridge, so their feet are
  // buried in the roof. With the 0.12 cap this one ends at 6.22.
  addChimney(g, {-1.3f, 4.8f, -0.3f}, 0.5f, 1.3f, brick);
  addChimney(g, {1.5f, 4.8f, 0.2f}, 0.5f, 1.1f, brick);
  addBarrel(g, {-3.2f, 0, 1.3f}, 0.32f, 0.8f);
  addBarrel(g, {-3.3f, 0, 0.5f}, 0.3f, 0.75f);
  addCrate(g, {3.3f, 0, 1.1f}, 0.6f, 0.3f);
  addCrate(g, {3.5f, 0, 0.2f}, 0.55f, -0.2f);
  // Stands on the other two: 0.6 is the height of the larger crate, and its position lies between
  // them.
  addCrate(g, {3.4f, 0.6f, 0.7f}, 0.45f, 0.5f);
  return m;
}

Model StonemasonModel() {
  Model m = workshop();
  Mesh& g = m.mesh;
  Material stone = mat(Pattern::kRubble, kStoneLight, 1.0f, 91);
  Material quoin = mat(Pattern::kStone, kStoneLight * 1.05f, 0.8f, 92);
  Material roof = mat(Pattern::kSlate, kSlate, 1.1f, 93);
  Material edge = mat(Pattern::kWood, kTimber, 1, 94);
  addBox(g, {-2.0f, 0, -1.4f}, {2.0f, 2.4f, 1.4f}, stone);
  // Dressed corner stones.
  for (float x : {-2.0f, 2.0f}) {
    for (float z : {-1.4f, 1.4f}) {
      // Centred on the corners, the quoins stand 0.2 out from both walls, so the house really
      // reaches 2.2 in x and 1.6 in z.
      addBox(g, {x - 0.2f, 0, z - 0.2f}, {x + 0.2f, 2.4f, z + 0.2f}, quoin);
    }
  }
  addGableRoof(g, {-2.0f, 2.0f, -1.4f, 1.4f, 2.4f, 4.2f, 0.35f, 0.13f}, roof, stone, edge);
  Wall front{Face::kFront, 1.4f}, right{Face::kRight, 2.0f};
  addDoor(g, front, -0.6f, 0.9f, 1.75f, kDoor, kTimber);
  addWindow(g, front, 0.9f, 1.15f, 0.6f, 0.65f, {kTimber, kShutterRed, true});
  addWindow(g, right, 0.0f, 1.15f, 0.55f, 0.6f, {kTimber, kShutterRed, false});
  // The open work shed on the right, with a bench and a block being dressed.
  Material post = mat(Pattern::kWood, kPlank, 1, 95);
  // At x = 3.4 the sloping roof below has come down to 1.95, and the posts reach 2.0, so they end
  // in the roof without a gap.
  for (float z : {-1.2f, 1.2f}) addBlock(g, {3.4f, 1.0f, z}, {0.16f, 2.0f, 0.16f}, 0, post);
  // The corners go round the slab's edge: first the high side along the house wall, then the low
  // outer side.
  addSlab(g, {2.0f, 2.3f, 1.45f}, {2.0f, 2.3f, -1.45f}, {3.6f, 1.9f, -1.45f}, {3.6f, 1.9f, 1.45f},
          0.1f, roof, edge);
  addBox(g, {2.3f, 0, -0.7f}, {3.2f, 0.8f, 0.5f}, mat(Pattern::kWood, kPlank * 0.9f, 1, 96));
  // Starts at 0.8, the top of the bench; the two heights belong together.
  addStoneBlock(g, {2.75f, 0.8f, -0.1f}, {0.7f, 0.45f, 0.55f}, 0.2f, 97);
  // Cut blocks and rough stone waiting in the yard.
  addStoneBlock(g, {-2.6f, 0, 1.0f}, {0.8f, 0.5f, 0.6f}, 0.3f, 98);
  // Lies on the block before it, whose height of 0.5 is this one's base.
  addStoneBlock(g, {-2.5f, 0.5f, 1.0f}, {0.6f, 0.4f, 0.5f}, -0.2f, 99);
  addStoneBlock(g, {-2.8f, 0, -0.2f}, {0.7f, 0.55f, 0.7f}, 0.6f, 100);
  addStoneBlock(g, {3.0f, 0, 1.6f}, {0.6f, 0.4f, 0.5f}, -0.4f, 101);
  addStoneBlock(g, {-3.3f, 0, 1.6f}, {0.5f, 0.35f, 0.45f}, 0.9f, 102);
  return m;
}

Model BakeryModel() {
  Model m = workshop();
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kRubble, kStoneWarm, 1.0f, 111);
  Material wall = mat(Pattern::kPlaster, kPlasterWhite, 1.0f, 112);
  Material timber = mat(Pattern::kWood, kTimber, 1, 113);
  Material roof = mat(Pattern::kRoofTiles, kTileRed, 1.1f, 114);
  Material edge = mat(Pattern::kWood, kTimber, 1, 115);
  addBox(g, {-2.4f, 0, -1.5f}, {2.4f, 0.45f, 1.5f}, plinth);
  addBox(g, {-2.35f, 0.45f, -1.45f}, {2.35f, 2.5f, 1.45f}, wall);
  // Planes of the plaster walls, which stand 0.05 behind the plinth's edge.
  Wall front{Face::kFront, 1.45f}, right{Face::kRight, 2.35f};
  addFraming(g, front, -2.35f, 2.35f, 0.45f, 2.5f, {-2.27f, -0.3f, 2.27f}, true, timber);
  // No braces here: with only two posts they would cross at about 1.17 high in the middle of the
  // wall, right over the window placed there below.
  addFraming(g, right, -1.45f, 1.45f, 0.45f, 2.5f, {-1.37f, 1.37f}, false, timber);
  addGableRoof(g, {-2.35f, 2.35f, -1.45f, 1.45f, 2.5f, 4.3f, 0.4f, 0.14f}, roof, wall, edge);
  addDoor(g, front, -1.2f, 0.9f, 1.75f, kDoor, kTimber);
  addWindow(g, front, 0.6f, 1.1f, 1.0f, 0.8f, {kTimber, kShutterRed, true});
  addWindow(g, right, 0.0f, 1.1f, 0.6f, 0.7f, {kTimber, kShutterRed, true});
  // The big oven chimney rises from the middle of the ridge.
  addChimney(g, {-0.1f, 3.6f, 0.0f}, 0.75f, 2.1f, mat(Pattern::kStone, kTileDark, 0.5f, 116));
  // A domed bread oven built against the left side.
  Material brick = mat(Pattern::kStone, {0.68f, 0.36f, 0.24f}, 0.45f, 117);
  addBox(g, {-3.6f, 0, -1.0f}, {-2.35f, 0.7f, 1.0f}, plinth);
  // The centre lies at the top of the stone base, so only the upper half shows as a dome; the
  // lower half is almost entirely inside the base.
  addEllipsoid(g, {-3.0f, 0.7f, 0.0f}, {0.62f, 0.75f, 0.9f}, 10, 16, brick);
  // The oven mouth uses a made-up wall plane near the dome's left side. It spans x from -3.6 to
  // -3.35, deep enough that its back stays buried even where the dome curves away at the upper
  // corners.
  addFaceBox(g, {Face::kLeft, -3.55f}, 0.0f, 0.5f, 0.75f, 1.15f, 0.05f, 0.2f,
             mat(Pattern::kPlain, {0.12f, 0.09f, 0.08f}));
  addSack(g, {2.8f, 0, 1.2f}, 0.7f, 118);
  addSack(g, {3.1f, 0, 0.5f}, 0.6f, 119);
  addLogStack(g, {3.9f, 0, -0.3f}, 1.6f, 0.8f, 4, 3);
  addBarrel(g, {-1.2f, 0, 2.0f}, 0.3f, 0.75f);
  return m;
}

Model HuntingLodgeModel() {
  Model m = workshop();
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kRubble, kStoneDark, 1.0f, 121);
  Material logs = mat(Pattern::kLogWall, kLog * 0.82f, 1.0f, 122);
  Material roof = mat(Pattern::kShingles, kShingle * 0.9f, 1.1f, 123);
  Material edge = mat(Pattern::kWood, kTimber, 1, 124);
  addBox(g, {-2.0f, 0, -1.5f}, {2.0f, 0.4f, 1.5f}, plinth);
  addBox(g, {-1.9f, 0.4f, -1.4f}, {1.9f, 2.3f, 1.4f}, logs);
  // A steep roof sheds the snow of the hunting grounds.
  addGableRoof(g, {-1.9f, 1.9f, -1.4f, 1.4f, 2.3f, 4.3f, 0.45f, 0.15f}, roof, logs, edge);
  Wall front{Face::kFront, 1.4f}, right{Face::kRight, 1.9f};
  addDoor(g, front, 0.3f, 0.9f, 1.7f, kDoor * 0.9f, kTimber);
  addWindow(g, front, -1.0f, 1.1f, 0.6f, 0.6f, {kTimber, kShutterGreen, true});
  addWindow(g, right, 0.2f, 1.1f, 0.6f, 0.6f, {kTimber, kShutterGreen, true});
  // Antlers over the door.
  Material antler = mat(Pattern::kPlain, {0.86f, 0.80f, 0.68f});
  // The x of 0.3 is the door's centre; move both together.
  Vec3 mount{0.3f, 2.25f, 1.5f};
  addBox(g, mount - Vec3{0.18f, 0.15f, 0.05f}, mount + Vec3{0.18f, 0.15f, 0.05f}, edge);
  // s mirrors one antler to the other side. For s = 1 the main beam runs from (0.4, 2.35, 1.55) to
  // (0.75, 2.8, 1.6), with one tine rising from its middle and one from its tip.
  for (float s : {-1.0f, 1.0f}) {
    Vec3 a = mount + Vec3{s * 0.1f, 0.1f, 0.05f};
    Vec3 b = a + Vec3{s * 0.35f, 0.45f, 0.05f};
    addBeam(g, a, b, 0.06f, antler);
    addBeam(g, lerp(a, b, 0.5f), lerp(a, b, 0.5f) + Vec3{s * -0.05f, 0.3f, 0.05f}, 0.05f, antler);
    addBeam(g, b, b + Vec3{s * 0.1f, 0.2f, 0}, 0.05f, antler);
  }
  // A drying rack with a hide stretched in it, and firewood.
  Material rack = mat(Pattern::kWood, kPlank, 1, 125);
  Material hide = mat(Pattern::kCloth, {0.62f, 0.44f, 0.28f}, 1, 126);
  addBeam(g, {2.5f, 0, 0.9f}, {2.5f, 1.9f, 0.9f}, 0.1f, rack);
  addBeam(g, {2.5f, 0, -0.7f}, {2.5f, 1.9f, -0.7f}, 0.1f, rack);
  // The rails run 0.1 past the uprights at both ends, like lashed poles.
  addBeam(g, {2.5f, 1.8f, 1.0f}, {2.5f, 1.8f, -0.8f}, 0.08f, rack);
  addBeam(g, {2.5f, 0.35f, 1.0f}, {2.5f, 0.35f, -0.8f}, 0.08f, rack);
  // The hide is 0.06 thick, thinner than the poles, and ends 0.15 short of each rail's axis and
  // 0.2 short of each upright's, so the frame stays visible around it.
  addBox(g, {2.47f, 0.5f, -0.5f}, {2.53f, 1.65f, 0.7f}, hide);
  // With length 1.1 the logs end near x = -2.2, which leaves room to the plinth at -2.0 even with
  // the small random shift of each log.
  addLogStack(g, {-2.75f, 0, 0.2f}, 2.0f, 1.1f, 4, 3);
  addChoppingBlock(g, {3.4f, 0, 1.5f});
  addBarrel(g, {1.9f, 0, 1.95f}, 0.28f, 0.7f);
  return m;
}

}  // namespace assetgen
