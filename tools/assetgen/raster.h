#pragma once
// The software renderer that turns a model into a picture and its normal map.
// Orthographic view from the front and above, z-buffered rasterisation at a
// few samples per pixel, a shadow map for the sun, screen-space ambient
// occlusion, and a final crop to the content with a 1-pixel transparent margin.

#include "tools/assetgen/image.h"
#include "tools/assetgen/mesh.h"

namespace assetgen {

struct View {
  float yaw = -30;   // degrees the model is turned about the vertical
  float pitch = 32;  // degrees the camera looks down
};

struct RenderOptions {
  int width = 0;  // final size including the transparent margin
  int height = 0;
  View view;
  // Pictures that the game draws without relighting get the sun's shading
  // baked into their colours; relit ones keep only shadows and occlusion.
  bool bakeSun = false;
  // Darkening of surfaces close to the ground (y = 0), 0 for none.
  float groundGrime = 0.18f;
  float aoStrength = 0.55f;
  // Radius of the ambient occlusion in model units.
  float aoRadius = 0.6f;
  // Strength of the dark rim along silhouettes and depth steps.
  float outline = 0.35f;
  int supersample = 3;
};

struct RenderedPicture {
  Image albedo;
  Image normals;  // unit normals as RGB, opaque everywhere
  // Horizontal over vertical scale of the final fit; 1 means undistorted.
  float stretch = 1;
};

RenderedPicture renderMesh(const Mesh& mesh, const RenderOptions& options);

}  // namespace assetgen
