// The farm: a thatched farmhouse and a barn, a fenced yard, hay and a cart.
// The game draws this picture without relighting, so the sun is baked in.

#include "tools/assetgen/models/model.h"
#include "tools/assetgen/models/palette.h"
#include "tools/assetgen/models/parts.h"
#include "tools/assetgen/models/props.h"

namespace assetgen {

using namespace palette;

// Builds the farm's mesh from plain literals, with y up from the ground and z towards the viewer,
// and returns it with its options. g refers to the mesh inside m, so the add calls write straight
// into the returned model. A wall box's faces recur in the Wall depths, the framing, the roof and
// the openings, so a building must be moved or resized in all of these together.
Model FarmModel() {
  Model m;
  m.options.view = {-32, 32};
  m.options.bakeSun = true;
  Mesh& g = m.mesh;
  Material plinth = mat(Pattern::kRubble, kStoneWarm, 1.0f, 151);
  Material wall = mat(Pattern::kPlaster, kPlasterCream, 1.0f, 152);
  Material timber = mat(Pattern::kWood, kTimber, 1, 153);
  Material thatch = mat(Pattern::kThatch, kThatch, 1.0f, 154);
  Material thatchEdge = mat(Pattern::kThatch, kThatch * 0.8f, 1.0f, 155);
  Material barnWall = mat(Pattern::kVPlanks, {0.58f, 0.25f, 0.17f}, 1.2f, 156);
  Material barnRoof = mat(Pattern::kShingles, kShingle, 1.2f, 157);
  Material edge = mat(Pattern::kWood, kTimber, 1, 158);
  // Farmhouse on the left.
  addBox(g, {-3.2f, 0, -1.3f}, {-0.4f, 0.4f, 1.3f}, plinth);
  addBox(g, {-3.15f, 0.4f, -1.25f}, {-0.45f, 2.2f, 1.25f}, wall);
  Wall front{Face::kFront, 1.25f};
  // The outer posts stand 0.08 in from the wall's ends, and the middle one at -1.8 parts the door,
  // which spans -2.85 to -2.05, from the window.
  addFraming(g, front, -3.15f, -0.45f, 0.4f, 2.2f, {-3.07f, -1.8f, -0.53f}, true, timber);
  addGableRoof(g, {-3.15f, -0.45f, -1.25f, 1.25f, 2.2f, 4.0f, 0.5f, 0.3f}, thatch, wall,
               thatchEdge);
  addDoor(g, front, -2.45f, 0.8f, 1.6f, kDoor, kTimber);
  addWindow(g, front, -1.15f, 1.05f, 0.6f, 0.6f, {kTimber, kShutterGreen, true});
  addChimney(g, {-2.6f, 3.0f, -0.3f}, 0.45f, 1.5f, mat(Pattern::kRubble, kStoneWarm, 0.6f, 159));
  // The barn, set back a little, with its big door on the gable.
  addBox(g, {0.0f, 0, -2.2f}, {3.0f, 2.6f, 0.8f}, barnWall);
  addGableRoof(g, {0.0f, 3.0f, -2.2f, 0.8f, 2.6f, 4.3f, 0.35f, 0.13f}, barnRoof, barnWall, edge);
  Wall barnFront{Face::kFront, 0.8f}, barnRight{Face::kRight, 3.0f};
  Material door = mat(Pattern::kVPlanks, {0.50f, 0.22f, 0.15f}, 0.9f, 160);
  addFaceBox(g, barnFront, 1.5f, 1.8f, 0.0f, 2.1f, 0.04f, 0.1f, door);
  Material trim = mat(Pattern::kWood, {0.86f, 0.82f, 0.72f}, 1, 161);
  addFaceBox(g, barnFront, 1.5f, 1.9f, 2.1f, 2.22f, 0.07f, 0.1f, trim);
  addFaceBeam(g, barnFront, 0.65f, 0.1f, 2.35f, 2.0f, 0.1f, 0.08f, trim);
  addFaceBeam(g, barnFront, 2.35f, 0.1f, 0.65f, 2.0f, 0.1f, 0.08f, trim);
  // The dark loft opening must fit inside the gable triangle. At its top, 3.4, the gable is still
  // 0.79 wide on either side of the centre at -0.7, and the opening needs only 0.4.
  addFaceBox(g, barnRight, -0.7f, 0.8f, 2.7f, 3.4f, 0.04f, 0.1f,
             mat(Pattern::kPlain, {0.12f, 0.09f, 0.07f}));
  // Yard: fence, hay and a cart.
  Material fence = mat(Pattern::kWood, kPlankGrey, 1, 162);
  addFence(g, {-3.3f, 0, 2.1f}, {3.4f, 0, 2.1f}, 0.7f, 0.7f, fence);
  addFence(g, {3.4f, 0, 2.1f}, {3.4f, 0, -2.0f}, 0.7f, 0.7f, fence);
  addHayBale(g, {0.5f, 0, 1.4f}, 0.7f, 0.2f);
  addHayBale(g, {1.2f, 0, 1.5f}, 0.7f, -0.1f);
  // The third bale rests on the other two, at the mean of their positions: x (0.5 + 1.2) / 2 and z
  // (1.4 + 1.5) / 2. Its height is a literal, so it must follow any change of bale size.
  addHayBale(g, {0.85f, 0.49f, 1.45f}, 0.7f, 0.05f);
  Material cart = mat(Pattern::kPlanks, kPlank, 0.8f, 163);
  addBox(g, {2.0f, 0.55f, 0.95f}, {3.1f, 0.95f, 1.75f}, cart);
  addBeam(g, {2.0f, 0.7f, 1.35f}, {1.2f, 0.25f, 1.35f}, 0.08f, cart);
  addWheel(g, {2.55f, 0.45f, 1.82f}, {0, 0, 1}, 0.42f, 8, 0.1f);
  addWheel(g, {2.55f, 0.45f, 0.88f}, {0, 0, 1}, 0.42f, 8, 0.1f);
  addEllipsoid(g, {2.55f, 0.95f, 1.35f}, {0.5f, 0.25f, 0.35f}, 6, 10,
               mat(Pattern::kStraw, kHay, 0.6f, 164));
  addSack(g, {-3.6f, 0, 0.9f}, 0.6f, 165);
  return m;
}

}  // namespace assetgen
