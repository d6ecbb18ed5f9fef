// The small houses: the dwelling, the lumberjack's cabin and the forester's
// lodge. All three share one picture size, so they share a footprint.

#include "tools/assetgen/models/model.h"
#include "tools/assetgen/models/palette.h"
#include "tools/assetgen/models/parts.h"
#include "tools/assetgen/models/props.h"

namespace assetgen {

using namespace palette;

namespace {

// Builds the three small houses, each starting from the shared picture options set here and
// returning its own finished mesh. Every house goes up in the same way: a plinth, a slightly
// smaller wall box, a roof, openings placed on Wall faces, and then the props that mark its trade.
// The seeds are grouped by house, in the tens, twenties and thirties, so a new material should
// take a free number from its own group.
Model smallBuilding() {
  Model m;
  m.options.view = {-32, 32};
  // Large pictures need fewer samples per pixel for smooth edges.
  m.options.supersample = 2;
  return m;
}

}  // namespace

Model HouseModel() {
  Model m = smallBuilding();
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kRubble, kStoneWarm, 1.0f, 11);
  Material wall = mat(Pattern::kPlaster, kPlasterCream, 1.0f, 12);
  Material timber = mat(Pattern::kWood, kTimber, 1.0f, 13);
  Material roof = mat(Pattern::kRoofTiles, kTileRed, 1.1f, 14);
  Material edge = mat(Pattern::kWood, kTimber * 0.9f, 1.0f, 15);
  addBox(g, {-2.0f, 0, -1.5f}, {2.0f, 0.45f, 1.5f}, plinth);
  addBox(g, {-1.95f, 0.45f, -1.45f}, {1.95f, 2.6f, 1.45f}, wall);
  // A Wall's number is the distance of that face from the origin, so 1.45 and 1.95 must match the
  // wall box above. Positions on the front face run along x, and those on the right face along z.
  Wall front{Face::kFront, 1.45f}, right{Face::kRight, 1.95f};
  addFraming(g, front, -1.95f, 1.95f, 0.45f, 2.6f, {-1.87f, -0.25f, 1.87f}, true, timber);
  addFraming(g, right, -1.45f, 1.45f, 0.45f, 2.6f, {-1.37f, 1.37f}, false, timber);
  addGableRoof(g, {-1.95f, 1.95f, -1.45f, 1.45f, 2.6f, 4.6f, 0.4f, 0.14f}, roof, wall, edge);
  // Framing in the gable: a collar beam and a king post.
  addFaceBox(g, right, 0, 2.9f, 2.6f, 2.76f, 0.05f, 0.02f, timber);
  // The king post starts at 2.76, where the collar beam ends, and stops 0.1 below the ridge at
  // 4.6.
  addFaceBox(g, right, 0, 0.16f, 2.76f, 4.5f, 0.05f, 0.02f, timber);
  WindowStyle ws{kTimber, kShutterGreen, true};
  addDoor(g, front, -1.05f, 0.85f, 1.75f, kDoor, kTimber);
  addWindow(g, front, 0.85f, 1.2f, 0.7f, 0.75f, ws);
  addWindow(g, right, -0.7f, 1.2f, 0.6f, 0.7f, ws);
  addWindow(g, right, 0.0f, 3.1f, 0.45f, 0.5f, {kTimber, kShutterGreen, false});
  // The chimney starts inside the roof: at z -0.5 the slope is at about 3.91, well above 3.0, so
  // no gap shows at its foot.
  addChimney(g, {0.9f, 3.0f, -0.5f}, 0.55f, 2.2f, mat(Pattern::kStone, kStoneLight, 0.7f, 16));
  // A bench by the door and a little fenced bed on the sunny side.
  addBench(g, {-0.1f, 0, 1.85f}, 0.9f, 0);
  addFence(g, {-2.8f, 0, 1.3f}, {-2.8f, 0, -1.3f}, 0.7f, 0.6f, mat(Pattern::kWood, kPlankGrey));
  addBarrel(g, {2.35f, 0, 1.1f}, 0.32f, 0.75f);
  return m;
}

Model LumberjackModel() {
  Model m = smallBuilding();
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kRubble, kStoneDark, 1.0f, 21);
  Material logs = mat(Pattern::kLogWall, kLog, 1.0f, 22);
  Material roof = mat(Pattern::kShingles, kShingle, 1.2f, 23);
  Material edge = mat(Pattern::kWood, kTimber, 1.0f, 24);
  Material end = mat(Pattern::kEndGrain, kLogEnd, 1.0f, 25);
  addBox(g, {-1.9f, 0, -1.4f}, {1.9f, 0.35f, 1.4f}, plinth);
  addBox(g, {-1.8f, 0.35f, -1.3f}, {1.8f, 2.4f, 1.3f}, logs);
  // Crossed log ends at the corners, the mark of a log cabin.
  for (float x : {-1.8f, 1.8f}) {
    for (float z : {-1.3f, 1.3f}) {
      // Seven tiers rise 0.3 apart, from 0.5 to 2.3. The logs along z sit half a step higher, so
      // the two directions alternate every 0.15, and with a radius of 0.13 they overlap rather
      // than leave gaps.
      for (int i = 0; i < 7; ++i) {
        float y = 0.5f + i * 0.3f;
        addTube(g, {x - 0.2f, y, z}, {x + 0.2f, y, z}, 0.13f, 8, logs, end);
        addTube(g, {x, y + 0.15f, z - 0.2f}, {x, y + 0.15f, z + 0.2f}, 0.13f, 8, logs, end);
      }
    }
  }
  addGableRoof(g, {-1.8f, 1.8f, -1.3f, 1.3f, 2.4f, 4.2f, 0.45f, 0.14f}, roof, logs, edge);
  Wall front{Face::kFront, 1.3f}, right{Face::kRight, 1.8f};
  addDoor(g, front, -0.7f, 0.85f, 1.7f, kDoor, kTimber);
  addWindow(g, front, 0.85f, 1.15f, 0.65f, 0.65f, {kTimber, kShutterRed, true});
  addWindow(g, right, 0.1f, 1.15f, 0.55f, 0.6f, {kTimber, kShutterRed, false});
  addChimney(g, {-0.9f, 2.8f, -0.45f}, 0.5f, 2.0f, mat(Pattern::kRubble, kStoneWarm, 0.6f, 26));
  // The woodshed on the right: a lean-to roof over stacked split logs.
  Material post = mat(Pattern::kWood, kPlank, 1, 27);
  for (float z : {-1.1f, 1.1f}) addBlock(g, {3.0f, 1.0f, z}, {0.14f, 2.0f, 0.14f}, 0, post);
  // The roof falls from 2.35 at the cabin wall to 1.85 at x 3.3. Above the posts, at x 3.0, it
  // passes 1.95, so their tops at 2.0 reach into it. Changing the slope means changing the post
  // height.
  addSlab(g, {1.8f, 2.35f, 1.45f}, {1.8f, 2.35f, -1.45f}, {3.3f, 1.85f, -1.45f},
          {3.3f, 1.85f, 1.45f}, 0.1f, roof, edge);
  addLogStack(g, {2.45f, 0, 0}, 2.3f, 0.9f, 5, 4);
  addChoppingBlock(g, {-0.2f, 0, 2.0f});
  return m;
}

Model ForesterModel() {
  Model m = smallBuilding();
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kRubble, kStoneWarm, 1.0f, 31);
  Material wall = mat(Pattern::kPlaster, kPlasterWhite, 1.0f, 32);
  Material timber = mat(Pattern::kWood, kTimber, 1.0f, 33);
  Material roof = mat(Pattern::kThatch, kThatch, 1.0f, 34);
  Material edge = mat(Pattern::kThatch, kThatch * 0.8f, 1.0f, 35);
  addBox(g, {-1.9f, 0, -1.4f}, {1.9f, 0.4f, 1.4f}, plinth);
  addBox(g, {-1.85f, 0.4f, -1.35f}, {1.85f, 2.3f, 1.35f}, wall);
  Wall front{Face::kFront, 1.35f}, right{Face::kRight, 1.85f};
  // The middle post at 0.1 stands halfway between the door's edge at -0.425 and the window's at
  // 0.625.
  addFraming(g, front, -1.85f, 1.85f, 0.4f, 2.3f, {-1.77f, 0.1f, 1.77f}, true, timber);
  addFraming(g, right, -1.35f, 1.35f, 0.4f, 2.3f, {-1.27f, 1.27f}, false, timber);
  addGableRoof(g, {-1.85f, 1.85f, -1.35f, 1.35f, 2.3f, 4.5f, 0.5f, 0.3f}, roof, wall, edge);
  addDoor(g, front, -0.85f, 0.85f, 1.65f, kShutterGreen * 0.9f, kTimber);
  addWindow(g, front, 0.95f, 1.1f, 0.65f, 0.7f, {kTimber, kShutterGreen, true});
  addWindow(g, right, -0.3f, 1.1f, 0.6f, 0.65f, {kTimber, kShutterGreen, true});
  addWindow(g, right, 0.0f, 2.8f, 0.45f, 0.5f, {kTimber, kShutterGreen, false});
  // The tree nursery beside the lodge: a fenced bed of young firs.
  Material fence = mat(Pattern::kWood, kPlankGrey, 1, 36);
  addFence(g, {2.2f, 0, 1.6f}, {3.9f, 0, 1.6f}, 0.6f, 0.5f, fence);
  addFence(g, {3.9f, 0, 1.6f}, {3.9f, 0, -1.2f}, 0.6f, 0.5f, fence);
  // The bed ends on the same lines as the fence, x 3.9 and z 1.6. Its top is at 0.12 and the firs
  // start at 0.1, so their feet are sunk in the soil.
  addSoilBed(g, {2.2f, 0, -1.2f}, {3.9f, 0.12f, 1.6f});
  addYoungFir(g, {2.6f, 0.1f, 0.9f}, 1.1f, 37);
  addYoungFir(g, {3.35f, 0.1f, 0.2f}, 1.5f, 38);
  addYoungFir(g, {2.6f, 0.1f, -0.6f}, 0.9f, 39);
  addSpade(g, {-2.4f, 0, 1.0f});
  return m;
}

}  // namespace assetgen
