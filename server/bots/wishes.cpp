// What a bot builds next. The order is an opening every bot plays (wood and
// planks, stone, food), then answers to what starves (people without room,
// hungry workers, workshops without input), then the bread and meat chains,
// the Schloss and the metals, and then more of everything.

#include <algorithm>

#include "server/bots/view.h"
#include "server/world/economy.h"

namespace server::bots {
namespace {

namespace t = types;

class List {
 public:
  explicit List(const View& v) : v_(v) {}
  // Wants `n` of `kind` in all (sites included).
  void want(std::string_view kind, int32_t n) {
    if (v_.has(kind) < n) add(kind);
  }
  // Wants a mine on `ore` until it has `n` of them.
  void mine(std::string_view ore, int32_t n) {
    auto it = v_.oreMines.find(std::string(ore));
    if ((it == v_.oreMines.end() ? 0 : it->second) < n) add(t::BuildingMine, ore);
  }
  std::vector<Wish> take() { return std::move(out_); }

 private:
  void add(std::string_view kind, std::string_view ore = {}) {
    for (const Wish& w : out_)
      if (w.kind.Name == kind && w.ore == ore) return;
    out_.push_back({t::BuildingType(kind), std::string(ore)});
  }
  const View& v_;
  std::vector<Wish> out_;
};

// The workplace that feeds a starving workshop.
std::string_view supplierOf(std::string_view kind) {
  if (kind == t::BuildingSawmill) return t::BuildingLumberjackHut;
  if (kind == t::BuildingMill || kind == t::BuildingAnimalFarm) return t::BuildingFarm;
  if (kind == t::BuildingBakery) return t::BuildingMill;
  if (kind == t::BuildingButcher) return t::BuildingAnimalFarm;
  return {};
}

}  // namespace

std::vector<Wish> Wishes(const World& w, const View& v, const BotStyle& style) {
  List l(v);
  const int32_t s = style.Scale;
  const int32_t room = v.me->PopulationCap - v.me->Population;
  // People first: a finished workplace nobody can work wastes its materials,
  // and births stop at the cap. A workplace waiting for its worker asks for
  // room a little sooner, but no more than that: with room to spare, births
  // wait for food, and more houses would only burn the planks and take the
  // ground the food needs.
  bool crowded = room <= (v.me->LaborShortage ? 6 : 2) + v.finished / 8;
  auto house = [&] {
    if (v.has(t::BuildingSmallHouse) < 3)
      l.want(t::BuildingSmallHouse, v.has(t::BuildingSmallHouse) + 1);
    else
      l.want(t::BuildingBigHouse, v.has(t::BuildingBigHouse) + 1);
  };

  l.want(t::BuildingLumberjackHut, 1);
  l.want(t::BuildingSawmill, 1);
  l.want(t::BuildingStonemason, 1);
  l.want(t::BuildingFisher, 1);
  if (crowded) house();
  l.want(t::BuildingLumberjackHut, 2);
  // Hungry workers work at half speed, and births need food: one more
  // source of food at a time while the stock runs low.
  int32_t food = 0;
  for (const auto& kind : FoodKinds()) food += AmountOf(v.me->Stock, kind);
  // (With food in the stock, the carriers are the trouble, not the makers.)
  if ((v.hungry > 0 && food < 20) || food < v.me->Population / 4) {
    l.want(t::BuildingFisher, v.built(t::BuildingFisher) + 1);
    l.want(t::BuildingHuntingLodge, v.built(t::BuildingHuntingLodge) + 1);
  }
  l.want(t::BuildingForester, 1);
  l.want(t::BuildingHuntingLodge, 1);
  l.want(t::BuildingFarm, 1);
  l.want(t::BuildingMill, 1);
  l.want(t::BuildingBakery, 1);
  l.want(t::BuildingLumberjackHut, 3);
  l.want(t::BuildingSawmill, std::min(2, (v.has(t::BuildingLumberjackHut) + 1) / 2));
  // A workshop that waits for its input needs more of its supplier, up to
  // two suppliers for each of it.
  for (const auto& kind : v.starved) {
    std::string_view supplier = supplierOf(kind);
    if (!supplier.empty()) l.want(supplier, std::min(v.has(supplier) + 1, 2 * v.has(kind) + 1));
  }
  l.want(t::BuildingStonemason, 2);
  l.want(t::BuildingFisher, 2);
  l.want(t::BuildingFarm, 2);
  l.want(t::BuildingAnimalFarm, 1);
  l.want(t::BuildingButcher, 1);
  // Lumberjacks fell faster than trees grow: a forester for every two.
  l.want(t::BuildingForester, std::max(2, v.has(t::BuildingLumberjackHut) / 2));
  if (style.Trades && w.Players.size() > 1 && v.finished >= 14) l.want(t::BuildingTradingPost, 1);
  // Short of planks: more wood and sawing before anything else grows.
  // (A sawmill takes what two lumberjacks fell.)
  const int32_t jacks = v.has(t::BuildingLumberjackHut);
  if (AmountOf(v.me->Stock, t::ResourceType(t::ResourcePlanks)) < 30 ||
      AmountOf(v.me->Stock, t::ResourceType(t::ResourceWood)) < 10) {
    l.want(t::BuildingLumberjackHut, 4 + s);
    l.want(t::BuildingSawmill, std::min(2 + s, (jacks + 1) / 2));
  }
  if (style.Metals && v.finished >= 12) {
    l.want(t::BuildingSchloss, 1);
    if (v.built(t::BuildingSchloss) > 0) {
      // The smelter and both smiths burn coal: two coal mines early.
      l.mine(t::ResourceCoal, 1);
      l.mine(t::ResourceIronOre, 1);
      l.want(t::BuildingSmelter, 1);
      l.mine(t::ResourceCoal, 2);
      l.want(t::BuildingBlacksmith, 1);
      l.mine(t::ResourceGoldOre, 1);
      l.mine(t::ResourceGems, 1);
      l.want(t::BuildingGoldsmith, 1);
      l.mine(t::ResourceCoal, 3);
    }
  }
  // Then more of everything, the hard bot twice as much.
  l.want(t::BuildingLumberjackHut, 3 + s);
  l.want(t::BuildingFisher, 2 + s);
  l.want(t::BuildingFarm, 2 + s);
  l.want(t::BuildingSawmill, std::min(1 + s, (jacks + 1) / 2));
  l.want(t::BuildingHuntingLodge, 1 + s);
  l.want(t::BuildingMill, 1 + s / 2);
  l.want(t::BuildingBakery, 1 + s / 2);
  l.want(t::BuildingStonemason, 2 + s);
  if (room <= 6) house();
  return l.take();
}

}  // namespace server::bots
