#pragma once
// A model ready for the renderer: its mesh and how it is to be rendered.

#include "tools/assetgen/mesh.h"
#include "tools/assetgen/raster.h"

namespace assetgen {

struct Model {
  Mesh mesh;
  RenderOptions options;  // width and height are set by the picture table
};

// Buildings (models/houses.cpp, models/workshops.cpp, models/castle.cpp,
// models/farm.cpp, models/mills.cpp).
Model HouseModel();
Model LumberjackModel();
Model ForesterModel();
Model SawmillModel();
Model BigHouseModel();
Model StonemasonModel();
Model FarmModel();
Model MillModel();
Model BakeryModel();
Model HuntingLodgeModel();
Model WindmillModel();
Model HeadquartersModel();
// The castle's industry (models/metalworks.cpp).
Model MineModel();
Model SmelterModel();
Model BlacksmithModel();
Model GoldsmithModel();

// Nature and small objects (models/nature.cpp).
Model TreeModel();
Model RockModel();
Model CactusModel(int variant);
Model LogModel();
Model LogPileModel();

// Settler figures 0 to 5 (models/figures.cpp).
Model SettlerModel(int variant);

}  // namespace assetgen
