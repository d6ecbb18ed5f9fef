#include "client/render/sprites.h"

#include <fmt/format.h>

#include <array>
#include <set>
#include <utility>

#include "client/render/atmosphere.h"
#include "client/render/hash.h"
#include "client/render/primitives.h"
#include "common/log.h"
#include "platform/png.h"

namespace render {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

constexpr std::array<Pair, 5> terrainTileFiles{{
    {"Meadow", "grass_05"},
    {"Forest", "grass_05"},
    {"Hills", "dirt_05"},
    {"Mountains", "stone_05"},
    {"HighMountains", "stone_05"},
}};

constexpr std::array<Pair, 20> buildingObjectFiles{{
    {"Headquarters", "hq"},
    {"Schloss", "hq"},
    {"SmallHouse", "house3d"},
    {"Butcher", "house3d"},
    {"Fisher", "house3d"},
    {"LumberjackHut", "lumberjack"},
    {"Forester", "forester"},
    {"Sawmill", "sawmill3d"},
    {"Stonemason", "stonemason"},
    {"BigHouse", "bighouse"},
    {"TradingPost", "bighouse"},
    {"Farm", "farm"},
    {"AnimalFarm", "farm"},
    {"Mill", "mill"},
    {"Bakery", "bakery"},
    {"HuntingLodge", "huntinglodge"},
    {"Mine", "mine"},
    {"Smelter", "smelter"},
    {"Blacksmith", "blacksmith"},
    {"Goldsmith", "goldsmith"},
}};

constexpr std::array<std::string_view, 7> decorationObjects{
    "tree3d", "rock3d", "cactus1", "cactus2", "logPile", "log", "windmill"};

// The picture's colour scaled by how much its surface faces the sun, read from
// the normal map; alpha is kept so edges stay as the picture has them.
constexpr const char* kRelightSource = R"(
uniform vec3 Light;
uniform float Strength;
vec4 Fragment(vec2 dst, vec2 src, vec4 color) {
  vec4 a = imageAt0(src);
  if (a.a < 0.02) return vec4(0.0);
  vec3 n = normalize(imageAt1(src).rgb * 2.0 - 1.0);
  float d = dot(n, normalize(Light));
  float f = clamp(1.0 + Strength * d, 0.62, 1.45);
  return vec4(a.rgb * f, a.a);
}
)";

template <typename Map>
platform::Image find(const Map& m, std::string_view key) {
  auto it = m.find(key);
  return it == m.end() ? platform::Image() : it->second;
}

std::string_view stemOf(std::string_view buildingType) {
  for (const Pair& p : buildingObjectFiles)
    if (p.first == buildingType) return p.second;
  return {};
}

}  // namespace

std::optional<platform::Image> loadImage(const platform::AssetStore& assets,
                                         const std::string& name) {
  auto bytes = assets.Read(name);
  if (!bytes) return std::nullopt;
  auto img = platform::LoadImage(*bytes);
  if (!img) {
    common::LogLine(fmt::format("sprites: decode {}: {}", name, img.error().message));
    return std::nullopt;
  }
  return *img;
}

Sprites GenerateSprites(const platform::AssetStore& assets) {
  Sprites s;
  // What the world frame draws between each other on every frame goes onto
  // the first atlas page first (textures, shadows, trees, settlers), so that
  // it is drawn in few batches; the large building pictures and the normal
  // maps, which the relighting shader draws on their own anyway, come last.
  for (const Pair& p : terrainTileFiles)
    if (auto img = loadImage(assets, "tiles/" + std::string(p.second) + ".png"))
      s.terrainTiles[std::string(p.first)].push_back(*img);
  ensureShadow();
  ensureGlow();
  for (std::string_view name : decorationObjects) {
    const std::string n(name);
    if (auto img = loadImage(assets, "objects/" + n + ".png")) s.objects[n] = *img;
  }
  if (auto img = loadImage(assets, "objects/settler.png")) s.settler = *img;
  for (int i = 0;; ++i) {
    auto img = loadImage(assets, fmt::format("objects/settler{}.png", i));
    if (!img) break;
    s.settlers.push_back(*img);
  }
  // Types that share a picture share the decoded image as well.
  // Each file is read once, so a broken one is reported once.
  std::map<std::string_view, platform::Image> byStem;
  std::set<std::string_view> tried;
  for (const Pair& p : buildingObjectFiles) {
    const std::string stem(p.second);
    if (tried.insert(p.second).second) {
      if (auto img = loadImage(assets, "objects/" + stem + ".png")) byStem[p.second] = *img;
      if (auto n = loadImage(assets, "objects/" + stem + "_n.png")) s.normals[stem] = *n;
    }
    if (auto it = byStem.find(p.second); it != byStem.end())
      s.buildingObj[std::string(p.first)] = it->second;
  }
  for (std::string_view name : decorationObjects) {
    const std::string n(name);
    if (auto nm = loadImage(assets, "objects/" + n + "_n.png")) s.normals[n] = *nm;
  }
  return s;
}

platform::Image Sprites::TerrainTile(std::string_view terrain, hexmap::Hex h) const {
  auto it = terrainTiles.find(terrain);
  if (it == terrainTiles.end() || it->second.empty()) return {};
  return it->second[hashHex(h) % it->second.size()];
}

platform::Image Sprites::BuildingObject(std::string_view t) const {
  return find(buildingObj, t);
}

platform::Image Sprites::NormalForBuilding(std::string_view t) const {
  const std::string_view stem = stemOf(t);
  return stem.empty() ? platform::Image() : find(normals, stem);
}

platform::Image Sprites::Object(std::string_view name) const {
  return find(objects, name);
}
platform::Image Sprites::NormalObject(std::string_view name) const {
  return find(normals, name);
}

platform::Image Sprites::SettlerFor(std::string_view id) const {
  if (settlers.empty()) return settler;
  return settlers[hashStr(id) % settlers.size()];
}

const platform::Shader* Sprites::ensureRelightShader() {
  if (!relightShaderDone) {
    relightShaderDone = true;
    if (auto s = platform::Shader::Compile(kRelightSource)) relightShader = *s;
  }
  return relightShader ? &*relightShader : nullptr;
}

bool Sprites::drawLitSprite(platform::Image& dst, const platform::Image& albedo,
                            const platform::Image& normal, double cx, double baseY,
                            double targetH) {
  if (!normal.Valid() || !albedo.Valid()) return false;
  const platform::Shader* shader = ensureRelightShader();
  if (!shader) return false;
  const float w = float(albedo.Width()), h = float(albedo.Height());
  if (h == 0) return false;
  const float hw = float(w * (targetH / h) / 2);
  const float x0 = float(cx) - hw, x1 = float(cx) + hw;
  const float y0 = float(baseY - targetH), y1 = float(baseY);
  const platform::TriVertex v[4] = {{x0, y0, 0, 0}, {x1, y0, w, 0}, {x1, y1, w, h}, {x0, y1, 0, h}};
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  platform::DrawShaderOptions o;
  o.images[0] = albedo;
  o.images[1] = normal;
  o.uniforms = {{"Light", {-0.55f, 0.83f, 0.55f}}, {"Strength", {0.36f}}};
  platform::DrawTrianglesShader(dst, v, idx, *shader, o);
  return true;
}

}  // namespace render
