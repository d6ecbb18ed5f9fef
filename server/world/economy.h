#pragma once
// The rules of the economy: what workplaces make and how fast, how carriers
// move goods, how people eat and multiply, and how land is claimed. The
// README tells players the same rules in words.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "server/world/world.h"

namespace server {

// People at home in the headquarters when a game starts.
inline constexpr int32_t StartingSettlers = 8;
// Products a workplace keeps before it stops and waits for a carrier.
inline constexpr int32_t OutputCap = 6;
// Inputs of each kind a workplace asks its carriers for.
inline constexpr int32_t InputCap = 4;
// Food a workplace asks for. Its worker eats one unit every MealTicks and
// works at half speed while a meal is due and there is nothing to eat.
inline constexpr int32_t FoodCap = 2;
inline constexpr int32_t MealTicks = 900;
// How far harvesters go from their hut; hunters go further.
inline constexpr int32_t HarvestRadius = 4;
inline constexpr int32_t HuntRadius = 6;
// Fields a farm keeps sown, and how long grain takes to ripen.
inline constexpr int32_t FieldsPerFarm = 5;
inline constexpr int64_t RipenTicks = 450;
// A planted tree grows one more tree on its tile this often, up to GrownTrees.
inline constexpr int64_t GrowTicks = 900;
inline constexpr int32_t GrownTrees = 6;
// Fish a water tile gives before it needs rest; one comes back this often.
inline constexpr int32_t FishPerTile = 5;
inline constexpr int64_t FishRecoverTicks = 1200;
// A new settler is born this often while there is room and food.
inline constexpr int64_t BirthTicks = 150;
// Carriers are planned this often; single products wait to be collected
// together this long.
inline constexpr int64_t PlanTicks = 5;
// A worker takes up its workplace for good, so one settler in every
// CarrierShare of the population stays at home for carrying, and at least
// one: with everybody at a workplace no carrier could be sent, products and
// food would wait at the workplaces, births would stop for want of food in
// the stock, and a builder would get no materials for the house that might
// help; the economy would stand still for good.
inline constexpr int32_t CarrierShare = 8;
inline constexpr int32_t KeptAtHome(int32_t population) {
  return std::max(1, population / CarrierShare);
}
// Settlers that leave one headquarters per plan for building sites and per
// plan for errands: a crowd leaves over a few seconds, never all in one tick.
inline constexpr int32_t MostSentPerPlan = 8;
inline constexpr int64_t CollectTicks = 100;
// Each unit of jewelry in the stock makes room for one more settler, up to
// this many.
inline constexpr int32_t MostJewelryRoom = 20;
// Wildlife may breed this often: an animal with one of its kind within
// MateDistance has a young one, while the map holds fewer than it started
// with. With under a quarter left, a stray also comes every StrayEvery
// breeding times.
inline constexpr int64_t WildlifeTicks = 300;
inline constexpr int32_t MateDistance = 3;
inline constexpr int64_t StrayEvery = 4;

// Units of `r` in a table of goods; 0 when it is not listed.
int32_t AmountOf(const types::ResourceTable& t, const types::ResourceType& r);

// Ticks one cycle of `kind` takes for a fed worker without a tool; a hungry
// worker takes twice as long, a worker with a tool a fifth less.
int32_t CycleTicks(const types::BuildingType& kind);

// Bread, fish, ham and meat, in the order workers prefer them.
bool IsFood(const types::ResourceType& r);
const std::array<types::ResourceType, 4>& FoodKinds();

// One tick of every finished workplace with its worker.
void RunProduction(World& w);
// One tick of every carrier's errand, and new errands every PlanTicks.
void RunLogistics(World& w);
// A finished trading post with a partner and goods left to send loads a
// donkey with up to DonkeyLoad units from the stock (what building sites
// have not claimed) and sends it to the partner's nearest trading post or
// store. The amounts of a post are what is still to be sent: they go down
// as donkeys load. Checked this often.
inline constexpr int32_t DonkeyLoad = 4;
inline constexpr int64_t TradeTicks = 20;

// Donkeys setting out, arriving and coming home.
void RunTrade(World& w);

// Where wildlife may stand and wander: forest or meadow with no building.
bool WildGround(const World& w, Hex h);

// Births, trees growing, fish returning and wildlife.
void RunNature(World& w);

// Tiles around a finished building that become its owner's land.
int32_t ClaimRadius(const types::BuildingType& kind);
void ClaimTerritory(World& w, const protocol::Building& b);

// Brings a workplace's record (Input, Output, Food) in line with its state.
void SyncWorkshop(World& w, protocol::Building& b, const Workshop& ws);

}  // namespace server
