// The six settler figures: chunky people with big heads, so that they read
// at 24 pixels high, told apart by their hats and clothes. The game hangs
// tools in the figure's right hand, a little below the middle of the
// picture and near its right edge, so the arms hang out to the sides.

#include <cmath>

#include "tools/assetgen/models/model.h"
#include "tools/assetgen/models/palette.h"

namespace assetgen {

using namespace palette;

namespace {

// Builds one settler per call from a shared body plus the hat and gear of the chosen variant.
// SettlerModel sets the picture options, fills an Outfit with colours and switches, and hands it
// to addBody, which draws everything from shoes to hair. The variant's own shapes are then laid
// over that body at fixed heights, so a change to the head or torso in addBody means checking the
// hats, hoods and quiver too. The parts are closed shapes pushed into one another, and the
// overlaps hide the joints.
struct Outfit {
  // The six colours without defaults are filled by position and share one type, so swapping two in
  // an initialiser still compiles and just dresses the figure wrongly.
  Vec3 shirt;
  Vec3 sleeves;
  Vec3 trousers;
  Vec3 belt;
  Vec3 skin;
  Vec3 hair;
  bool dress = false;
  bool apron = false;
  // Read only when apron is set. The woman keeps this default, while the builder and the miller
  // replace it.
  Vec3 apronColor{0.88f, 0.86f, 0.80f};
  bool beard = false;
};

void addEye(Mesh& g, Vec3 c) {
  addEllipsoid(g, c, {0.045f, 0.06f, 0.03f}, 6, 8, mat(Pattern::kPlain, {0.1f, 0.08f, 0.07f}));
}

// Works from the ground up and mirrors paired parts with s = -1 and 1. handX is the distance of
// each hand from the centre line and must stay well beyond the torso's 0.38, or the hands sink
// into the shirt. Seeds from seed to seed + 8 are used here, so callers start their own at seed +
// 10.
void addBody(Mesh& g, const Outfit& o, float handX, uint32_t seed) {
  Material shoe = mat(Pattern::kPlain, kLeather * 0.7f, 1, seed);
  Material trousers = mat(Pattern::kCloth, o.trousers, 1, seed + 1);
  Material shirt = mat(Pattern::kCloth, o.shirt, 1, seed + 2);
  Material sleeves = mat(Pattern::kCloth, o.sleeves, 1, seed + 3);
  Material skin = mat(Pattern::kSkin, o.skin, 1, seed + 4);
  Material belt = mat(Pattern::kPlain, o.belt, 1, seed + 5);
  Material hair = mat(Pattern::kPlain, o.hair, 1, seed + 6);
  for (float s : {-1.0f, 1.0f}) {
    addEllipsoid(g, {s * 0.17f, 0.09f, 0.07f}, {0.14f, 0.1f, 0.21f}, 8, 10, shoe);
    addFrustum(g, {s * 0.16f, 0.1f, 0}, {s * 0.17f, 0.85f, 0}, 0.12f, 0.15f, 10, trousers,
               trousers);
  }
  if (o.dress) {
    addFrustum(g, {0, 0.12f, 0}, {0, 1.05f, 0}, 0.5f, 0.33f, 16, shirt, shirt);
  }
  addEllipsoid(g, {0, 1.22f, 0}, {0.38f, 0.5f, 0.29f}, 12, 16, shirt);
  // At this height the torso has narrowed to about 0.30, so a belt of radius 0.36 stands clear of
  // it.
  addFrustum(g, {0, 0.86f, 0}, {0, 0.98f, 0}, 0.36f, 0.37f, 16, belt, belt);
  if (o.apron) {
    Material apron = mat(Pattern::kCloth, o.apronColor, 1, seed + 7);
    int id = g.addMaterial(apron);
    // A cloth hung in front of the belly, bent around it.
    const int n = 6;
    for (int i = 0; i < n; ++i) {
      // Six strips of 0.3 radians run from -0.9 to 0.9, with angle 0 facing the viewer. One
      // strip's a1 is computed just like the next one's a0, so the edges meet without gaps.
      float a0 = -0.9f + 1.8f * i / n, a1 = -0.9f + 1.8f * (i + 1) / n;
      float top = o.dress ? 1.0f : 1.02f, bottom = o.dress ? 0.25f : 0.45f;
      auto p = [&](float a, float y) {
        // The radius grows downwards to keep the cloth outside what it covers. At the dress
        // apron's lower edge it is 0.36 + 0.75 * 0.17 = 0.4875, while the skirt there is about
        // 0.476.
        float r = 0.36f + (top - y) * (o.dress ? 0.17f : 0.05f);
        return Vec3{std::sin(a) * r, y, std::cos(a) * r + 0.02f};
      };
      g.addFlatTri(id, p(a0, top), p(a1, top), p(a1, bottom), {1, 0, 0}, {0, 1, 0});
      g.addFlatTri(id, p(a0, top), p(a1, bottom), p(a0, bottom), {1, 0, 0}, {0, 1, 0});
    }
  }
  // Arms hang out and down; hands at about hip height.
  for (float s : {-1.0f, 1.0f}) {
    Vec3 shoulder{s * 0.33f, 1.52f, 0};
    Vec3 hand{s * handX, 1.17f, 0.08f};
    addEllipsoid(g, shoulder, {0.14f, 0.14f, 0.14f}, 8, 10, sleeves);
    addFrustum(g, shoulder, hand, 0.12f, 0.1f, 10, sleeves, sleeves);
    addEllipsoid(g, hand, {0.11f, 0.11f, 0.11f}, 8, 10, skin);
  }
  // Neck and a big round head with a face turned to the viewer.
  addFrustum(g, {0, 1.6f, 0}, {0, 1.75f, 0}, 0.12f, 0.12f, 10, skin, skin);
  addEllipsoid(g, {0, 2.0f, 0.02f}, {0.32f, 0.33f, 0.31f}, 14, 18, skin);
  // The hair is a second ball around the head, drawn in to 0.9 at the front below the hairline so
  // that the face shows. Straight ahead it reaches z 0.229, behind the skin at 0.33, while on top
  // it rises 0.03 above the skull.
  addEllipsoid(g, {0, 2.06f, -0.05f}, {0.335f, 0.3f, 0.31f}, 12, 16, hair,
               [](Vec3 d) { return d.z > 0.35f && d.y < 0.55f ? 0.9f : 1.0f; });
  for (float s : {-1.0f, 1.0f}) {
    addEye(g, {s * 0.11f, 2.0f, 0.3f});
    addEllipsoid(g, {s * 0.31f, 1.98f, 0.03f}, {0.06f, 0.09f, 0.06f}, 6, 8, skin);
  }
  addEllipsoid(g, {0, 1.92f, 0.33f}, {0.06f, 0.06f, 0.05f}, 6, 8,
               mat(Pattern::kSkin, o.skin * 0.92f, 1, seed + 8));
  if (o.beard) {
    addEllipsoid(g, {0, 1.8f, 0.2f}, {0.27f, 0.2f, 0.16f}, 10, 12, hair);
  }
}

Material cloth(Vec3 c, uint32_t seed) {
  return mat(Pattern::kCloth, c, 1, seed);
}

}  // namespace

Model SettlerModel(int variant) {
  Model m;
  m.options.view = {18, 14};
  m.options.bakeSun = true;
  m.options.groundGrime = 0;
  m.options.aoRadius = 0.25f;
  m.options.aoStrength = 0.6f;
  m.options.outline = 0.3f;
  m.options.supersample = 4;
  Mesh& g = m.mesh;
  // Each variant gets a block of 20 seeds, of which seed + 12 is the highest used, so variants do
  // not share any. Variant 2 starts at 340.
  uint32_t seed = 300 + variant * 20;
  switch (variant) {
    // Falls through to the farmer, so an unlisted variant still yields a whole figure, though its
    // seed follows the number passed in.
    default:
    case 0: {
      // Farmer: wide straw hat, white shirt, red neckerchief.
      Outfit o{{0.90f, 0.88f, 0.80f},
               {0.90f, 0.88f, 0.80f},
               {0.45f, 0.33f, 0.22f},
               kLeather,
               kSkin,
               kHair};
      addBody(g, o, 0.570f, seed);
      Material straw = mat(Pattern::kStraw, kHay, 0.4f, seed + 10);
      addFrustum(g, {0, 2.22f, 0}, {0, 2.28f, 0}, 0.62f, 0.6f, 24, straw, straw);
      addFrustum(g, {0, 2.25f, 0}, {0, 2.55f, 0}, 0.3f, 0.24f, 18, straw, straw);
      // The hat band starts on top of the brim and is slightly wider than the crown, 0.305 against
      // 0.294 at its foot, or the straw would cover it.
      addFrustum(g, {0, 2.28f, 0}, {0, 2.36f, 0}, 0.305f, 0.3f, 18, cloth(kBannerRed, seed + 11),
                 cloth(kBannerRed, seed + 11));
      addFrustum(g, {0, 1.6f, 0.02f}, {0, 1.7f, 0.02f}, 0.2f, 0.16f, 12,
                 cloth(kBannerRed, seed + 12), cloth(kBannerRed, seed + 12));
      break;
    }
    case 1: {
      // Woodsman: green pointed hood, red tunic, beard.
      Outfit o{
          {0.70f, 0.20f, 0.15f}, {0.70f, 0.20f, 0.15f}, {0.26f, 0.34f, 0.22f}, kLeather, kSkinTan,
          {0.45f, 0.26f, 0.14f}};
      o.beard = true;
      addBody(g, o, 0.640f, seed);
      Material hood = cloth({0.22f, 0.45f, 0.22f}, seed + 10);
      // A factor of 0 pulls the front points back to the hood's centre, which lies inside the
      // head, and so leaves an opening for the face.
      addEllipsoid(g, {0, 2.12f, -0.04f}, {0.37f, 0.3f, 0.36f}, 12, 16, hood,
                   [](Vec3 d) { return d.z > 0.5f && d.y < 0.45f ? 0.0f : 1.0f; });
      addFrustum(g, {0, 2.3f, -0.08f}, {0.06f, 2.78f, -0.22f}, 0.26f, 0.0f, 14, hood, hood);
      addFrustum(g, {0, 1.62f, 0}, {0, 1.78f, 0}, 0.36f, 0.2f, 14, hood, hood);
      break;
    }
    case 2: {
      // Builder: blue cap, grey shirt, leather apron.
      Outfit o{{0.58f, 0.60f, 0.62f},
               {0.58f, 0.60f, 0.62f},
               {0.36f, 0.28f, 0.22f},
               kLeather * 0.8f,
               kSkin,
               {0.20f, 0.14f, 0.10f}};
      o.apron = true;
      o.apronColor = kLeather;
      addBody(g, o, 0.550f, seed);
      Material cap = cloth(kShutterBlue * 1.1f, seed + 10);
      addEllipsoid(g, {0.02f, 2.26f, -0.02f}, {0.38f, 0.17f, 0.38f}, 10, 16, cap);
      addFrustum(g, {0, 2.18f, 0.12f}, {0, 2.2f, 0.46f}, 0.2f, 0.2f, 12, cap, cap);
      break;
    }
    case 3: {
      // Woman: headscarf, long blue dress, white apron.
      Outfit o{{0.30f, 0.42f, 0.66f},
               {0.30f, 0.42f, 0.66f},
               {0.30f, 0.42f, 0.66f},
               {0.30f, 0.42f, 0.66f},
               kSkin,
               {0.55f, 0.36f, 0.18f}};
      // Sleeves, trousers and belt repeat the dress colour, so the body's separate parts read as
      // one garment.
      o.dress = true;
      o.apron = true;
      addBody(g, o, 0.545f, seed);
      Material scarf = cloth({0.85f, 0.70f, 0.28f}, seed + 10);
      addEllipsoid(g, {0, 2.1f, -0.04f}, {0.36f, 0.32f, 0.35f}, 12, 16, scarf,
                   [](Vec3 d) { return d.z > 0.45f && d.y < 0.5f ? 0.0f : 1.0f; });
      addEllipsoid(g, {0, 2.0f, -0.38f}, {0.14f, 0.12f, 0.1f}, 8, 10, scarf);
      break;
    }
    case 4: {
      // Hunter: green hat with a feather, leather jacket, green trousers.
      Outfit o{kLeather * 1.15f, kLeather * 1.15f, {0.28f, 0.38f, 0.24f},
               kLeather * 0.6f,  kSkinTan,         {0.16f, 0.12f, 0.09f}};
      addBody(g, o, 0.640f, seed);
      Material felt = cloth({0.24f, 0.40f, 0.22f}, seed + 10);
      addFrustum(g, {0, 2.24f, 0}, {0, 2.29f, 0}, 0.5f, 0.48f, 20, felt, felt);
      addFrustum(g, {0, 2.26f, 0}, {0.03f, 2.62f, -0.02f}, 0.3f, 0.16f, 14, felt, felt);
      Material feather = mat(Pattern::kPlain, kBannerRed * 1.1f, 1, seed + 11);
      // The feather's lower tip, 2.55 - 0.28 = 2.27, ends within the brim, so it does not float
      // above the hat.
      addEllipsoid(g, {-0.3f, 2.55f, -0.05f}, {0.05f, 0.28f, 0.05f}, 6, 8, feather,
                   [](Vec3) { return 1.0f; });
      // A quiver across the back.
      addFrustum(g, {0.25f, 0.95f, -0.3f}, {-0.15f, 1.75f, -0.3f}, 0.11f, 0.12f, 10,
                 mat(Pattern::kPlain, kLeather * 0.8f, 1, seed + 12),
                 mat(Pattern::kPlain, kLeather * 0.8f, 1, seed + 12));
      break;
    }
    case 5: {
      // Miller: tall white cap, white smock and apron, floury trousers.
      Outfit o{{0.88f, 0.87f, 0.84f},
               {0.88f, 0.87f, 0.84f},
               {0.66f, 0.60f, 0.50f},
               {0.55f, 0.45f, 0.32f},
               kSkin,
               {0.62f, 0.52f, 0.40f}};
      o.apron = true;
      o.apronColor = {0.92f, 0.91f, 0.88f};
      addBody(g, o, 0.630f, seed);
      Material white = cloth({0.93f, 0.92f, 0.90f}, seed + 10);
      addFrustum(g, {0, 2.2f, -0.02f}, {0, 2.45f, -0.02f}, 0.33f, 0.3f, 16, white, white);
      addEllipsoid(g, {0, 2.55f, -0.02f}, {0.38f, 0.2f, 0.38f}, 10, 16, white);
      break;
    }
  }
  return m;
}

}  // namespace assetgen
