#pragma once
// The sun the game relights pictures with. Pictures are shaded for this light
// so that a relit building, an unlit farm and a baked settler agree.

#include "tools/assetgen/vec.h"

namespace assetgen {

// Direction toward the light in picture space: x right, y up, z toward the
// viewer; the light comes from the upper left and from in front.
inline Vec3 sunDirection() {
  return normalize(Vec3{-0.55f, 0.83f, 0.55f});
}
constexpr float kSunStrength = 0.36f;
constexpr float kMinLightFactor = 0.62f;
constexpr float kMaxLightFactor = 1.45f;

// The brightness factor the game's relight applies to a pixel with normal n.
inline float relightFactor(Vec3 n) {
  return clampf(1 + kSunStrength * dot(normalize(n), sunDirection()), kMinLightFactor,
                kMaxLightFactor);
}

}  // namespace assetgen
