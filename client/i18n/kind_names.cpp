// Display names of building, resource and terrain kinds. Kinds whose name
// reads the same in both languages (the Schloss, the mine) are shown under
// their kind name and are deliberately absent here rather than repeated; a
// kind the catalogue gains later shows under its kind name until it gets one.

#include <span>

#include "client/i18n/tables.h"

namespace i18n {
namespace {

constexpr Entry germanBuildings[] = {
    {"Headquarters", "Burg"},
    {"LumberjackHut", "Holzfäller"},
    {"Forester", "Förster"},
    {"Sawmill", "Sägewerk"},
    {"Stonemason", "Steinmetz"},
    {"Farm", "Bauernhof"},
    {"Mill", "Mühle"},
    {"Bakery", "Bäckerei"},
    {"HuntingLodge", "Jagdhaus"},
    {"AnimalFarm", "Tierfarm"},
    {"Butcher", "Metzgerei"},
    {"Fisher", "Fischer"},
    {"TradingPost", "Handelsplatz"},
    {"SmallHouse", "Wohnhaus"},
    {"BigHouse", "Großes Wohnhaus"},
    {"Bridge", "Brücke"},
    {"Smelter", "Schmelzhütte"},
    {"Blacksmith", "Schmiede"},
    {"Goldsmith", "Goldschmiede"},
};

constexpr Entry englishBuildings[] = {
    {"Headquarters", "Castle"},
    {"LumberjackHut", "Lumberjack"},
    {"Forester", "Forester"},
    {"Sawmill", "Sawmill"},
    {"Stonemason", "Stonemason"},
    {"Farm", "Farm"},
    {"Mill", "Mill"},
    {"Bakery", "Bakery"},
    {"HuntingLodge", "Hunting Lodge"},
    {"AnimalFarm", "Animal farm"},
    {"Butcher", "Butcher"},
    {"Fisher", "Fisher"},
    {"TradingPost", "Trading Post"},
    {"SmallHouse", "House"},
    {"BigHouse", "Big House"},
    {"Bridge", "Bridge"},
    {"Smelter", "Smelter"},
    {"Blacksmith", "Blacksmith"},
    {"Goldsmith", "Goldsmith"},
};

constexpr Entry germanResources[] = {
    {"Wood", "Holz"},        {"Planks", "Bretter"},      {"Stone", "Steine"},
    {"Grain", "Korn"},       {"Flour", "Mehl"},          {"Bread", "Brot"},
    {"Meat", "Fleisch"},     {"Ham", "Schinken"},        {"Fish", "Räucherfisch"},
    {"IronOre", "Eisenerz"}, {"GoldOre", "Golderz"},     {"Gems", "Edelsteine"},
    {"Coal", "Kohle"},       {"IronBar", "Eisenbarren"}, {"GoldBar", "Goldbarren"},
    {"Tools", "Werkzeug"},   {"Jewelry", "Schmuck"},
};

constexpr Entry englishResources[] = {
    {"Wood", "Wood"},        {"Planks", "Planks"},    {"Stone", "Stone"},      {"Grain", "Grain"},
    {"Flour", "Flour"},      {"Bread", "Bread"},      {"Meat", "Meat"},        {"Ham", "Ham"},
    {"Fish", "Smoked Fish"}, {"IronOre", "Iron Ore"}, {"GoldOre", "Gold Ore"}, {"Gems", "Gems"},
    {"Coal", "Coal"},        {"IronBar", "Iron Bar"}, {"GoldBar", "Gold Bar"}, {"Tools", "Tools"},
    {"Jewelry", "Jewelry"},
};

// Water tiles are rivers and lakes; players know them as the river.
constexpr Entry germanTerrains[] = {
    {"Meadow", "Wiese"}, {"Forest", "Wald"},     {"Field", "Feld"},
    {"Hills", "Hügel"},  {"Mountains", "Berge"}, {"HighMountains", "Hochgebirge"},
    {"Desert", "Wüste"}, {"Water", "Fluss"},
};

constexpr Entry englishTerrains[] = {
    {"Meadow", "Meadow"}, {"Forest", "Forest"},       {"Field", "Field"},
    {"Hills", "Hills"},   {"Mountains", "Mountains"}, {"HighMountains", "High Mountains"},
    {"Desert", "Desert"}, {"Water", "River"},
};

}  // namespace

std::span<const Entry> germanBuildingNames() {
  return germanBuildings;
}
std::span<const Entry> englishBuildingNames() {
  return englishBuildings;
}
std::span<const Entry> germanResourceNames() {
  return germanResources;
}
std::span<const Entry> englishResourceNames() {
  return englishResources;
}
std::span<const Entry> germanTerrainNames() {
  return germanTerrains;
}
std::span<const Entry> englishTerrainNames() {
  return englishTerrains;
}

}  // namespace i18n
