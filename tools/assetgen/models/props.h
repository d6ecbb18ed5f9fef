#pragma once
// Small props that stand around the buildings: benches, barrels, crates,
// sacks, log stacks, chopping blocks, wheels, young trees.

#include <cstdint>

#include "tools/assetgen/mesh.h"

namespace assetgen {

void addBench(Mesh& mesh, Vec3 base, float length, float yaw);
void addBarrel(Mesh& mesh, Vec3 base, float radius, float height);
void addCrate(Mesh& mesh, Vec3 base, float size, float yaw);
void addSack(Mesh& mesh, Vec3 base, float size, uint32_t seed);
// Logs lying along x, stacked in `rows` rows of up to `cols` logs, centred on
// base, spread along z over `width`.
void addLogStack(Mesh& mesh, Vec3 base, float width, float length, int cols, int rows);
void addLog(Mesh& mesh, Vec3 a, Vec3 b, float radius, uint32_t seed);
void addChoppingBlock(Mesh& mesh, Vec3 base);
void addSoilBed(Mesh& mesh, Vec3 lo, Vec3 hi);
void addYoungFir(Mesh& mesh, Vec3 base, float height, uint32_t seed);
void addSpade(Mesh& mesh, Vec3 base);
// A spoked wheel turning about `axis`.
void addWheel(Mesh& mesh, Vec3 centre, Vec3 axis, float radius, int spokes, float rimWidth);
void addStoneBlock(Mesh& mesh, Vec3 base, Vec3 size, float yaw, uint32_t seed);
void addHayBale(Mesh& mesh, Vec3 base, float size, float yaw);

}  // namespace assetgen
