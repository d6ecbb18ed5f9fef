/*
 * Turns positions measured on a wall into boxes and beams in world space and adds them to the
 * caller's mesh. Windows, doors and framing are layered from addFaceBox calls, which get their
 * corners from facePoint; framing braces take the same path through addFaceBeam. No opening is cut
 * in the wall, so what shows is decided by how far each layer stands out. Chimneys, fences and
 * battlements skip the wall coordinates and work from world points.
 */
#include "tools/assetgen/models/parts.h"

#include <cmath>

#include "tools/assetgen/models/palette.h"

namespace assetgen {

namespace {

// Outward unit direction of a face and its along axis.
Vec3 outward(Face f) {
  switch (f) {
    case Face::kFront:
      return {0, 0, 1};
    case Face::kBack:
      return {0, 0, -1};
    case Face::kRight:
      return {1, 0, 0};
    case Face::kLeft:
      return {-1, 0, 0};
  }
  // Reached only by a value outside the four enumerators; without it such a value would run off
  // the end of the function.
  return {0, 0, 1};
}

bool alongX(Face f) {
  return f == Face::kFront || f == Face::kBack;
}

Vec3 facePoint(Wall w, float a, float y, float out) {
  Vec3 n = outward(w.face);
  if (alongX(w.face)) return {a, y, w.plane + n.z * out};
  return {w.plane + n.x * out, y, a};
}

}  // namespace

void addFaceBox(Mesh& mesh, Wall wall, float c, float w, float y0, float y1, float out, float in,
                const Material& m) {
  // p lies behind the wall and q in front. On back and left walls outward is the negative
  // direction, so the corners must be sorted before addBox; heights are not sorted, so y0 must not
  // exceed y1.
  Vec3 p = facePoint(wall, c - w / 2, y0, -in), q = facePoint(wall, c + w / 2, y1, out);
  Vec3 lo{std::min(p.x, q.x), y0, std::min(p.z, q.z)};
  Vec3 hi{std::max(p.x, q.x), y1, std::max(p.z, q.z)};
  addBox(mesh, lo, hi, m);
}

void addFaceBeam(Mesh& mesh, Wall wall, float a0, float y0, float a1, float y1, float width,
                 float out, const Material& m) {
  // The axis is set back by half the width so that the beam's front, not its middle, reaches
  // `out`.
  addBeam(mesh, facePoint(wall, a0, y0, out - width / 2), facePoint(wall, a1, y1, out - width / 2),
          width, m);
}

// c and y0 place the glass; the frame lies around it. With shutters the whole is 2w + 0.18 wide,
// so a 0.65 window takes 1.48 of wall. Glass, bars, shutters, frame and sill stand out 0.01, 0.04,
// 0.05, 0.07 and 0.13, which keeps their front faces apart.
void addWindow(Mesh& mesh, Wall wall, float c, float y0, float w, float h, const WindowStyle& s) {
  Material glass = palette::mat(Pattern::kGlass, palette::kGlass, 1, 3);
  Material frame = palette::mat(Pattern::kWood, s.frame, 1, 4);
  float y1 = y0 + h, t = 0.09f;
  addFaceBox(mesh, wall, c, w, y0, y1, 0.01f, 0.1f, glass);
  addFaceBox(mesh, wall, c, w + 2 * t, y1, y1 + t, 0.07f, 0.1f, frame);
  addFaceBox(mesh, wall, c, w + 2 * t + 0.1f, y0 - t, y0, 0.13f, 0.1f, frame);
  addFaceBox(mesh, wall, c - w / 2 - t / 2, t, y0, y1, 0.07f, 0.1f, frame);
  addFaceBox(mesh, wall, c + w / 2 + t / 2, t, y0, y1, 0.07f, 0.1f, frame);
  addFaceBox(mesh, wall, c, 0.05f, y0, y1, 0.04f, 0.1f, frame);
  addFaceBox(mesh, wall, c, w, y0 + h * 0.5f - 0.025f, y0 + h * 0.5f + 0.025f, 0.04f, 0.1f, frame);
  if (s.hasShutters) {
    Material sh = palette::mat(Pattern::kVPlanks, s.shutters, 0.5f, 5);
    float sw = w * 0.5f;
    addFaceBox(mesh, wall, c - w / 2 - t - sw / 2, sw, y0, y1, 0.05f, 0.0f, sh);
    addFaceBox(mesh, wall, c + w / 2 + t + sw / 2, sw, y0, y1, 0.05f, 0.0f, sh);
  }
}

void addDoor(Mesh& mesh, Wall wall, float c, float w, float h, Vec3 color, Vec3 frame) {
  Material door = palette::mat(Pattern::kVPlanks, color, 0.7f, 6);
  Material fr = palette::mat(Pattern::kWood, frame, 1, 7);
  Material iron = palette::mat(Pattern::kMetal, palette::kIron);
  float t = 0.1f;
  // The leaf starts at world height 0, not at the wall's foot, so h counts from the ground even
  // when the wall stands on a plinth.
  addFaceBox(mesh, wall, c, w, 0, h, 0.02f, 0.1f, door);
  addFaceBox(mesh, wall, c, w + 2 * t, h, h + t, 0.08f, 0.1f, fr);
  addFaceBox(mesh, wall, c - w / 2 - t / 2, t, 0, h, 0.08f, 0.1f, fr);
  addFaceBox(mesh, wall, c + w / 2 + t / 2, t, 0, h, 0.08f, 0.1f, fr);
  addFaceBox(mesh, wall, c, w * 0.8f, h * 0.3f, h * 0.3f + 0.05f, 0.04f, 0, iron);
  addFaceBox(mesh, wall, c, w * 0.8f, h * 0.72f, h * 0.72f + 0.05f, 0.04f, 0, iron);
  addFaceBox(mesh, wall, c + w * 0.3f, 0.07f, h * 0.45f, h * 0.52f, 0.07f, 0, iron);
}

void addFraming(Mesh& mesh, Wall wall, float a0, float a1, float y0, float y1,
                const std::vector<float>& posts, bool braces, const Material& timber) {
  const float bw = 0.16f, out = 0.05f;
  addFaceBox(mesh, wall, (a0 + a1) / 2, a1 - a0, y0, y0 + bw, out, 0.02f, timber);
  addFaceBox(mesh, wall, (a0 + a1) / 2, a1 - a0, y1 - bw, y1, out, 0.02f, timber);
  // Posts are centred on their positions and no corner posts are added. Callers list them 0.08
  // inside the ends, such as -2.67 for a wall ending at -2.75.
  for (float p : posts) addFaceBox(mesh, wall, p, bw, y0, y1, out, 0.02f, timber);
  // Two posts are needed for the indexing below, and the list must run in order along the wall.
  // With exactly two, the braces cross.
  if (braces && posts.size() >= 2) {
    float ym = y0 + (y1 - y0) * 0.62f;
    addFaceBeam(mesh, wall, posts[0], y0 + bw, posts[1], ym, bw * 0.8f, out, timber);
    size_t n = posts.size();
    addFaceBeam(mesh, wall, posts[n - 1], y0 + bw, posts[n - 2], ym, bw * 0.8f, out, timber);
  }
}

void addChimney(Mesh& mesh, Vec3 base, float w, float h, const Material& m) {
  addBox(mesh, {base.x - w / 2, base.y, base.z - w / 2},
         {base.x + w / 2, base.y + h, base.z + w / 2}, m);
  Material cap = m;
  cap.color = m.color * 0.8f;
  float c = w / 2 + 0.07f;
  addBox(mesh, {base.x - c, base.y + h, base.z - c}, {base.x + c, base.y + h + 0.12f, base.z + c},
         cap);
  // The soot is a thin plate 0.005 above the cap, not a hole. Its 0.08 inset needs w above 0.16.
  Material soot = palette::mat(Pattern::kPlain, {0.12f, 0.1f, 0.09f});
  addBox(mesh, {base.x - w / 2 + 0.08f, base.y + h + 0.12f, base.z - w / 2 + 0.08f},
         {base.x + w / 2 - 0.08f, base.y + h + 0.125f, base.z + w / 2 - 0.08f}, soot);
}

void addFence(Mesh& mesh, Vec3 a, Vec3 b, float height, float spacing, const Material& m) {
  float len = length(b - a);
  // Rounds to whole spans so that posts land on both ends: length 5 at spacing 0.8 gives 6 spans
  // and 7 posts. The minimum of 1 keeps the division below valid for short fences.
  int n = std::max(1, static_cast<int>(std::lround(len / spacing)));
  for (int i = 0; i <= n; ++i) {
    Vec3 p = lerp(a, b, static_cast<float>(i) / n);
    addBlock(mesh, p + Vec3{0, height / 2, 0}, {0.1f, height, 0.1f}, 0, m);
  }
  Vec3 up{0, 1, 0};
  addBeam(mesh, a + up * (height * 0.45f), b + up * (height * 0.45f), 0.07f, m);
  addBeam(mesh, a + up * (height * 0.85f), b + up * (height * 0.85f), 0.07f, m);
}

void addBattlements(Mesh& mesh, Vec3 a, Vec3 b, float thickness, float merlonW, float merlonH,
                    const Material& m) {
  float len = length(b - a);
  int n = std::max(1, static_cast<int>(std::lround(len / (merlonW * 2))));
  Vec3 dir = normalize(b - a);
  float yaw = std::atan2(-dir.z, dir.x);
  for (int i = 0; i < n; ++i) {
    // Each merlon starts a quarter into its share of the wall. For length 4 and width 0.5 there
    // are 4 shares of 1, the first merlon covers 0.25 to 0.75, and gaps are 0.5 wide. a and b must
    // differ, since they give the direction.
    float t = (i + 0.25f) / n;
    Vec3 p = lerp(a, b, t) + dir * (merlonW * 0.5f);
    addBlock(mesh, p + Vec3{0, merlonH / 2, 0}, {merlonW, merlonH, thickness}, yaw, m);
  }
}

}  // namespace assetgen
