#pragma once
// The built-in pictures: terrain textures, building and decoration pictures
// with their normal maps, and the settler figures, loaded once from the asset
// store. Anything missing is simply absent and its users fall back to vector
// drawing.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/state/ground.h"
#include "common/hex/hex.h"
#include "platform/asset_store.h"
#include "platform/image.h"
#include "platform/shader.h"

namespace render {

class Sprites {
 public:
  // Returns an empty image (Valid() false) for anything absent.
  platform::Image TerrainTile(state::Ground ground, hexmap::Hex h) const;
  platform::Image BuildingObject(std::string_view buildingType) const;
  // The picture of a kind as the world shows it finished: relit where it has
  // a normal map. It lies on the atlas page of everything the world draws,
  // so thumbnails drawn from it batch with it as well.
  platform::Image BuildingAsShown(std::string_view buildingType) const;
  platform::Image NormalForBuilding(std::string_view buildingType) const;
  platform::Image Object(std::string_view name) const;
  platform::Image NormalObject(std::string_view name) const;
  platform::Image SettlerFor(std::string_view settlerID) const;

  // drawLitSprite draws `albedo` relit by `normal` with its bottom centre at
  // (cx, baseY) and `targetH` pixels high. It returns false, drawing nothing,
  // when the normal map or the shader is missing or the picture is empty;
  // callers then draw the plain picture with the same placement.
  //
  // The sun never moves, so a picture is relit once, into a picture of its
  // own on the atlas, and drawn as a plain picture from then on: it then
  // batches with the shapes and figures around it, where running the
  // relighting shader in the frame cost two draw calls per building.
  bool drawLitSprite(platform::Image& dst, const platform::Image& albedo,
                     const platform::Image& normal, double cx, double baseY, double targetH);
  // The relit picture, made on first use; empty where drawLitSprite would
  // return false.
  platform::Image LitPicture(const platform::Image& albedo, const platform::Image& normal);

  size_t SettlerVariants() const { return settlers_.size(); }

 private:
  friend Sprites GenerateSprites(const platform::AssetStore& assets);
  const platform::Shader* ensureRelightShader();

  // By ground: the world frame asks for one per land hex.
  std::array<std::vector<platform::Image>, state::GroundKinds> terrainTiles_;
  std::map<std::string, platform::Image, std::less<>> buildingObj_;
  std::map<std::string, platform::Image, std::less<>> objects_;
  std::map<std::string, platform::Image, std::less<>> normals_;
  platform::Image settler_;
  std::vector<platform::Image> settlers_;
  std::optional<platform::Shader> relightShader_;
  bool relightShaderDone_ = false;
  // Relit pictures by the regions of their picture and normal map; each entry
  // holds both, so that no other picture can take over a region's address
  // while its relit picture is kept.
  struct Lit {
    platform::Image albedo, normal, lit;
  };
  std::map<std::pair<const void*, const void*>, Lit> lit_;
};

// GenerateSprites loads every picture the tables name; it never fails.
Sprites GenerateSprites(const platform::AssetStore& assets);

// loadImage reads and decodes one picture; a missing file is silently absent,
// an undecodable one logs "sprites: decode <name>: <error>" and is absent.
std::optional<platform::Image> loadImage(const platform::AssetStore& assets,
                                         const std::string& name);

}  // namespace render
