#pragma once
// The shared palette of every picture: a few plasters, woods, stones and roof
// colours, so the buildings, figures and plants look like one set. Colours
// are kept below full brightness because the game's relight brightens the
// lit faces by up to 45 %.

#include "tools/assetgen/mesh.h"

namespace assetgen::palette {

inline Material mat(Pattern p, Vec3 c, float scale = 1, uint32_t seed = 1) {
  return Material{p, c, scale, seed};
}

// Walls.
inline const Vec3 kPlasterCream{0.84f, 0.77f, 0.62f};
inline const Vec3 kPlasterWhite{0.86f, 0.84f, 0.78f};
inline const Vec3 kStoneWarm{0.62f, 0.57f, 0.50f};
inline const Vec3 kStoneLight{0.70f, 0.67f, 0.60f};
inline const Vec3 kStoneDark{0.48f, 0.46f, 0.44f};
// Woods.
inline const Vec3 kTimber{0.33f, 0.22f, 0.14f};
inline const Vec3 kPlank{0.56f, 0.39f, 0.23f};
inline const Vec3 kPlankGrey{0.52f, 0.46f, 0.38f};
inline const Vec3 kLog{0.52f, 0.36f, 0.21f};
inline const Vec3 kLogEnd{0.80f, 0.64f, 0.42f};
inline const Vec3 kDoor{0.42f, 0.27f, 0.15f};
// Roofs.
inline const Vec3 kTileRed{0.70f, 0.30f, 0.18f};
inline const Vec3 kTileDark{0.56f, 0.23f, 0.16f};
inline const Vec3 kThatch{0.74f, 0.59f, 0.32f};
inline const Vec3 kShingle{0.46f, 0.35f, 0.26f};
inline const Vec3 kSlate{0.36f, 0.40f, 0.49f};
// Details.
inline const Vec3 kGlass{0.17f, 0.21f, 0.28f};
inline const Vec3 kShutterGreen{0.24f, 0.42f, 0.28f};
inline const Vec3 kShutterRed{0.58f, 0.22f, 0.16f};
inline const Vec3 kShutterBlue{0.25f, 0.36f, 0.55f};
inline const Vec3 kBannerRed{0.72f, 0.14f, 0.12f};
inline const Vec3 kGold{0.86f, 0.68f, 0.26f};
inline const Vec3 kIron{0.36f, 0.37f, 0.40f};
inline const Vec3 kSteel{0.66f, 0.67f, 0.70f};
inline const Vec3 kHay{0.82f, 0.70f, 0.36f};
// Plants.
inline const Vec3 kLeaf{0.25f, 0.50f, 0.17f};
inline const Vec3 kLeafDark{0.17f, 0.38f, 0.14f};
inline const Vec3 kBark{0.40f, 0.29f, 0.20f};
inline const Vec3 kCactus{0.30f, 0.55f, 0.30f};
// People.
inline const Vec3 kSkin{0.93f, 0.72f, 0.56f};
inline const Vec3 kSkinTan{0.80f, 0.58f, 0.42f};
inline const Vec3 kHair{0.36f, 0.24f, 0.15f};
inline const Vec3 kLeather{0.45f, 0.30f, 0.18f};

}  // namespace assetgen::palette
