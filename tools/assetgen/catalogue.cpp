/*
 * Ties each picture's entry to the private recipe that makes it, so that callers see names and
 * sizes while the model functions stay in here. The private table is built once, on first use, and
 * the public table is a copy of its entries in the same order. Generating goes the other way: the
 * entry's path finds the recipe again, which then either paints a terrain texture or renders a
 * model.
 */
#include "tools/assetgen/catalogue.h"

#include <map>

#include "tools/assetgen/models/model.h"
#include "tools/assetgen/terrain_tiles.h"

namespace assetgen {

namespace {

using ModelFn = std::function<Model()>;

struct Maker {
  PictureEntry entry;
  ModelFn model;             // for rendered pictures
  TerrainKind terrain = {};  // for terrain textures (when model is empty)
};

const std::vector<Maker>& makers() {
  static const std::vector<Maker> table = [] {
    std::vector<Maker> t;
    // Leaves the model function empty, which is how GenerateEntry tells terrain from rendered
    // pictures.
    auto tile = [&](const char* path, TerrainKind kind) {
      t.push_back({{path, kTileWidth, kTileHeight, false, {}}, {}, kind});
    };
    auto object = [&](const char* path, int w, int h, bool normals, ModelFn fn) {
      t.push_back({{path, w, h, normals, {}}, std::move(fn), {}});
    };
    tile("tiles/grass_05.png", TerrainKind::kGrass);
    tile("tiles/dirt_05.png", TerrainKind::kDirt);
    tile("tiles/stone_05.png", TerrainKind::kStone);
    object("objects/hq.png", 250, 279, true, HeadquartersModel);
    object("objects/house3d.png", 352, 338, true, HouseModel);
    object("objects/lumberjack.png", 352, 338, true, LumberjackModel);
    object("objects/forester.png", 352, 338, true, ForesterModel);
    object("objects/sawmill3d.png", 266, 229, true, SawmillModel);
    object("objects/bighouse.png", 266, 229, true, BigHouseModel);
    object("objects/stonemason.png", 250, 204, true, StonemasonModel);
    object("objects/farm.png", 250, 210, false, FarmModel);
    object("objects/mill.png", 250, 207, true, MillModel);
    object("objects/bakery.png", 250, 192, true, BakeryModel);
    object("objects/huntinglodge.png", 250, 230, true, HuntingLodgeModel);
    object("objects/windmill.png", 250, 261, true, WindmillModel);
    object("objects/mine.png", 250, 200, true, MineModel);
    object("objects/smelter.png", 250, 220, true, SmelterModel);
    object("objects/blacksmith.png", 250, 210, true, BlacksmithModel);
    object("objects/goldsmith.png", 250, 230, true, GoldsmithModel);
    object("objects/tree3d.png", 164, 241, true, TreeModel);
    object("objects/rock3d.png", 250, 181, true, RockModel);
    object("objects/cactus1.png", 22, 34, false, [] { return CactusModel(1); });
    object("objects/cactus2.png", 18, 33, false, [] { return CactusModel(2); });
    object("objects/log.png", 28, 21, false, LogModel);
    object("objects/logPile.png", 36, 32, false, LogPileModel);
    for (int i = 0; i < 6; ++i) {
      std::string path = "objects/settler" + std::to_string(i) + ".png";
      // i is captured by value because the function is called long after this loop has ended.
      object(path.c_str(), 137, 265, false, [i] { return SettlerModel(i); });
    }
    // The settlers must be the last six rows here: size() - 6 is then settler0, which gets the
    // plain name as well. A row added after the loop would move the alias to another picture.
    t[t.size() - 6].entry.aliases.push_back("objects/settler.png");
    return t;
  }();
  return table;
}

}  // namespace

const std::vector<PictureEntry>& PictureTable() {
  static const std::vector<PictureEntry> entries = [] {
    std::vector<PictureEntry> e;
    // Once filled, this copy is not changed again, so pointers to its elements stay valid; the
    // contact sheet keeps such pointers.
    for (const Maker& m : makers()) e.push_back(m.entry);
    return e;
  }();
  return entries;
}

std::string NormalMapPath(const std::string& path) {
  // Cuts off exactly four characters, so the path must end in an extension like ".png":
  // "objects/hq.png" becomes "objects/hq_n.png".
  return path.substr(0, path.size() - 4) + "_n.png";
}

std::vector<std::string> PictureFileNames() {
  std::vector<std::string> names;
  for (const PictureEntry& e : PictureTable()) {
    names.push_back(e.path);
    if (e.normalMap) names.push_back(NormalMapPath(e.path));
    for (const std::string& a : e.aliases) names.push_back(a);
  }
  return names;
}

std::vector<PictureFile> GenerateEntry(const PictureEntry& entry, float* stretch) {
  const Maker* maker = nullptr;
  for (const Maker& m : makers()) {
    // Only the path is compared. An entry whose path is not in the table ends in an empty list,
    // not an error.
    if (m.entry.path == entry.path) maker = &m;
  }
  std::vector<PictureFile> files;
  if (maker == nullptr) return files;
  // Terrain leaves early and does not touch *stretch, so the caller's starting value remains.
  if (!maker->model) {
    files.push_back({entry.path, TerrainTile(maker->terrain)});
    return files;
  }
  Model model = maker->model();
  // The size comes from the caller's entry; the recipe supplies only the model.
  model.options.width = entry.width;
  model.options.height = entry.height;
  RenderedPicture r = renderMesh(model.mesh, model.options);
  if (stretch != nullptr) *stretch = r.stretch;
  files.push_back({entry.path, r.albedo});
  if (entry.normalMap) files.push_back({NormalMapPath(entry.path), r.normals});
  // An alias repeats the albedo only; no normal map is stored under the alias name.
  for (const std::string& a : entry.aliases) files.push_back({a, r.albedo});
  return files;
}

}  // namespace assetgen
