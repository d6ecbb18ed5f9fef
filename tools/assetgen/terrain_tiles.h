#pragma once
// Terrain textures: pointy-top hexagons that fill their picture exactly,
// with transparent corners. Their patterns repeat on the hex grid, so two
// neighbouring hexes with the same texture join without a seam.

#include "tools/assetgen/image.h"

namespace assetgen {

enum class TerrainKind { kGrass, kDirt, kStone };

constexpr int kTileWidth = 120;
constexpr int kTileHeight = 140;

Image TerrainTile(TerrainKind kind);
// The colour the texture averages to over its opaque hexagon.
Vec3 TerrainAverage(TerrainKind kind);
// Fraction of pixel (x, y) inside the hexagon of a w x h tile.
float HexCoverage(int x, int y, int w, int h);

}  // namespace assetgen
