#include "client/render/sprites.h"

#include <fmt/format.h>

#include <algorithm>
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

// The windmill is loaded with the building pictures, which it stands in for.
constexpr std::array<std::string_view, 6> decorationObjects{"tree3d",  "rock3d",  "cactus1",
                                                            "cactus2", "logPile", "log"};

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

// A normal map is only read by the relighting, which runs once per picture,
// so it gets a texture of its own rather than room on the atlas pages that
// every frame draws from.
// A missing file is silently absent, an undecodable one logged and absent.
std::optional<platform::Pixels> decodeFile(const platform::AssetStore& assets,
                                           const std::string& name) {
  auto bytes = assets.Read(name);
  if (!bytes) return std::nullopt;
  auto px = platform::DecodePNG(*bytes);
  if (!px) {
    common::LogLine(fmt::format("sprites: decode {}: {}", name, px.error().message));
    return std::nullopt;
  }
  return std::move(*px);
}

std::optional<platform::Image> loadNormalMap(const platform::AssetStore& assets,
                                             const std::string& name) {
  auto px = decodeFile(assets, name);
  if (!px) return std::nullopt;
  platform::Image img = platform::Image::New(px->w, px->h);
  img.WritePixels(px->rgba, false);
  return img;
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
  // it is drawn in few batches; the building pictures, the largest, come
  // last.
  for (const Pair& p : terrainTileFiles)
    if (auto img = loadImage(assets, "tiles/" + std::string(p.second) + ".png"))
      s.terrainTiles_[size_t(state::GroundOf(p.first))].push_back(*img);
  ensureShadow();
  ensureGlow();
  ensureDotsAndRings();
  for (std::string_view name : decorationObjects) {
    const std::string n(name);
    if (auto img = loadImage(assets, "objects/" + n + ".png")) s.objects_[n] = *img;
  }
  if (auto img = loadImage(assets, "objects/settler.png")) s.settler_ = *img;
  for (int i = 0;; ++i) {
    auto img = loadImage(assets, fmt::format("objects/settler{}.png", i));
    if (!img) break;
    s.settlers_.push_back(*img);
  }
  for (std::string_view name : decorationObjects) {
    const std::string n(name);
    if (auto nm = loadNormalMap(assets, "objects/" + n + "_n.png")) s.normals_[n] = *nm;
  }
  // Building pictures are drawn every frame as they will look once built,
  // relit where they have a normal map, the faint ghost of a site included;
  // those versions go onto the atlas first, tallest first so that each shelf
  // of the page fills before the next begins and they stay on the page of the
  // figures around them.
  struct Pending {
    std::string stem;
    platform::Pixels px;
  };
  std::vector<Pending> pending;
  std::set<std::string_view> tried;
  auto read = [&](const std::string& stem) {
    if (auto n = loadNormalMap(assets, "objects/" + stem + "_n.png")) s.normals_[stem] = *n;
    if (auto px = decodeFile(assets, "objects/" + stem + ".png"))
      pending.push_back({stem, std::move(*px)});
  };
  for (const Pair& p : buildingObjectFiles)
    if (tried.insert(p.second).second) read(std::string(p.second));
  read("windmill");
  std::stable_sort(pending.begin(), pending.end(),
                   [](const Pending& a, const Pending& b) { return a.px.h > b.px.h; });
  // Types that share a picture share the image as well.
  std::map<std::string, platform::Image, std::less<>> byStem;
  auto keep = [&](const std::string& stem, const platform::Image& img) {
    if (stem == "windmill")
      s.objects_[stem] = img;
    else
      byStem[stem] = img;
  };
  std::vector<std::pair<const Pending*, platform::Image>> relit;
  for (const Pending& p : pending) {
    if (auto normal = s.normals_.find(p.stem); normal != s.normals_.end()) {
      platform::Image source = platform::Image::New(p.px.w, p.px.h);
      source.WritePixels(p.px.rgba, false);
      (void)s.LitPicture(source, normal->second);
      relit.push_back({&p, source});
    } else {
      keep(p.stem, platform::Image::FromPixels(p.px.w, p.px.h, p.px.rgba));
    }
  }
  // The plain originals of the relit pictures, which the build panel shows,
  // go onto the atlas after everything the world draws, and take over the
  // relit copies made from their sources.
  for (const auto& [p, source] : relit) {
    const platform::Image img = platform::Image::FromPixels(p->px.w, p->px.h, p->px.rgba);
    const platform::Image& normal = s.normals_[p->stem];
    auto made = s.lit_.find({&source.region(), &normal.region()});
    if (made != s.lit_.end()) {
      s.lit_[{&img.region(), &normal.region()}] = {img, normal, made->second.lit};
      s.lit_.erase(made);
    }
    keep(p->stem, img);
  }
  for (const Pair& p : buildingObjectFiles)
    if (auto it = byStem.find(p.second); it != byStem.end())
      s.buildingObj_[std::string(p.first)] = it->second;
  return s;
}

platform::Image Sprites::TerrainTile(state::Ground ground, hexmap::Hex h) const {
  const std::vector<platform::Image>& tiles = terrainTiles_[size_t(ground)];
  if (tiles.empty()) return {};
  return tiles[hashHex(h) % tiles.size()];
}

platform::Image Sprites::BuildingObject(std::string_view t) const {
  return find(buildingObj_, t);
}

platform::Image Sprites::BuildingAsShown(std::string_view t) const {
  const platform::Image img = BuildingObject(t), nrm = NormalForBuilding(t);
  if (!img.Valid() || !nrm.Valid()) return img;
  auto it = lit_.find({&img.region(), &nrm.region()});
  return it == lit_.end() ? img : it->second.lit;
}

platform::Image Sprites::NormalForBuilding(std::string_view t) const {
  const std::string_view stem = stemOf(t);
  return stem.empty() ? platform::Image() : find(normals_, stem);
}

platform::Image Sprites::Object(std::string_view name) const {
  return find(objects_, name);
}
platform::Image Sprites::NormalObject(std::string_view name) const {
  return find(normals_, name);
}

platform::Image Sprites::SettlerFor(std::string_view id) const {
  if (settlers_.empty()) return settler_;
  return settlers_[hashStr(id) % settlers_.size()];
}

const platform::Shader* Sprites::ensureRelightShader() {
  if (!relightShaderDone_) {
    relightShaderDone_ = true;
    if (auto s = platform::Shader::Compile(kRelightSource)) relightShader_ = *s;
  }
  return relightShader_ ? &*relightShader_ : nullptr;
}

platform::Image Sprites::LitPicture(const platform::Image& albedo, const platform::Image& normal) {
  if (!normal.Valid() || !albedo.Valid() || albedo.Height() == 0) return {};
  const std::pair<const void*, const void*> key{&albedo.region(), &normal.region()};
  if (auto it = lit_.find(key); it != lit_.end()) return it->second.lit;
  const platform::Shader* shader = ensureRelightShader();
  if (!shader) return {};
  // Texel for texel through the relighting shader into a scratch target, then
  // onto the atlas.
  const int w = albedo.Width(), h = albedo.Height();
  platform::Image scratch = platform::Image::New(w, h);
  const float fw = float(w), fh = float(h);
  const platform::TriVertex v[4] = {{0, 0, 0, 0}, {fw, 0, fw, 0}, {fw, fh, fw, fh}, {0, fh, 0, fh}};
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  platform::DrawShaderOptions o;
  o.images[0] = albedo;
  o.images[1] = normal;
  o.filter = platform::Filter::Nearest;
  o.uniforms = {{"Light", {-0.55f, 0.83f, 0.55f}}, {"Strength", {0.36f}}};
  platform::DrawTrianglesShader(scratch, v, idx, *shader, o);
  platform::Image lit = platform::Image::FromPixels(w, h, scratch.ReadPixels(), true);
  lit_[key] = {albedo, normal, lit};
  return lit;
}

bool Sprites::drawLitSprite(platform::Image& dst, const platform::Image& albedo,
                            const platform::Image& normal, double cx, double baseY,
                            double targetH) {
  const platform::Image lit = LitPicture(albedo, normal);
  if (!lit.Valid()) return false;
  const double k = targetH / lit.Height();
  platform::DrawImageOptions o;
  o.geom.Translate(-lit.Width() / 2.0, -lit.Height());
  o.geom.Scale(k, k);
  o.geom.Translate(cx, baseY);
  o.filter = platform::Filter::Linear;
  dst.DrawImage(lit, o);
  return true;
}

}  // namespace render
