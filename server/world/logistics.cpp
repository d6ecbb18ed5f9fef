// Carriers: every few ticks each player's workplaces say what they lack
// (inputs, food) and what they have made; a carrier leaves the headquarters
// for each need, fetches from the nearest workplace that has the good or
// else from the stock, and delivers. Products nobody asks for go to the
// nearest store. Goods travel over any walkable ground; roads and bridges are
// the fast way.

#include <algorithm>
#include <map>
#include <tuple>

#include "server/world/economy.h"
#include "server/world/placement.h"
#include "server/world/settlers.h"
#include "server/world/simulation.h"

namespace server {
namespace {

using types::ResourceType;

int32_t count(const types::ResourceTable& t, const ResourceType& r) {
  auto it = t.find(r);
  return it == t.end() ? 0 : it->second;
}

// Goods already promised: on their way in, not yet fetched out, or claimed
// from the stock.
struct Promised {
  std::map<std::tuple<std::string, std::string, bool>, int32_t> inbound;  // to, good, food
  std::map<std::pair<std::string, std::string>, int32_t> outbound;        // from, good
  std::map<std::string, int32_t> fromStock;                               // good

  explicit Promised(const World& w, const std::string& playerId) {
    for (const auto& [id, e] : w.Errands) {
      auto s = w.Settlers.find(id);
      if (s == w.Settlers.end() || s->second.OwnerID != playerId) continue;
      inbound[{e.To, e.Good.Name, e.ForFood}] += e.Amount;
      if (e.Loaded) continue;
      auto from = w.Buildings.find(e.From);
      if (from != w.Buildings.end() && IsStore(from->second))
        fromStock[e.Good.Name] += e.Amount;
      else
        outbound[{e.From, e.Good.Name}] += e.Amount;
    }
  }
};

struct Need {
  protocol::Building* To;
  std::vector<ResourceType> Goods;  // any of these
  int32_t Amount;
  bool ForFood;
};

class Planner {
 public:
  Planner(World& w, protocol::Player& p) : w_(w), p_(p), promised_(w, p.ID) {
    stock_ = Available(w, p.ID);
    for (auto& [id, b] : w.Buildings) {
      if (b.OwnerID != p.ID || IsStore(b)) continue;
      auto ws = w.Workshops.find(id);
      if (ws != w.Workshops.end() && !ws->second.Made.empty()) makers_.push_back({&b, &ws->second});
    }
  }

  void run() {
    const protocol::Building* hq = w_.HeadquartersOf(p_.ID);
    if (!hq) return;
    for (const Need& n : needs()) {
      if (w_.Idle[p_.ID] <= 0 || sent_ >= MostSentPerPlan) return;
      fill(*hq, n);
    }
    for (auto [maker, ws] : makers_) {
      if (w_.Idle[p_.ID] <= 0 || sent_ >= MostSentPerPlan) return;
      const protocol::Building& b = *maker;
      const std::string& id = b.ID;
      for (const auto& [good, made] : ws->Made) {
        int32_t free = made - promised_.outbound[{id, good.Name}];
        // A single product waits a while for company.
        bool collect =
            free >= 2 || (free > 0 && (b.Output >= OutputCap || w_.Tick % CollectTicks == 0));
        if (!collect) continue;
        const protocol::Building* store = NearestStore(w_, p_.ID, b.Hex);
        if (!store) return;
        send(*hq, b, *store, good, std::min(free, CarrierLoad), false);
        break;
      }
    }
  }

 private:
  std::vector<Need> needs() {
    std::vector<Need> out;
    for (auto& [id, b] : w_.Buildings) {
      if (b.OwnerID != p_.ID || !b.Done() || !b.Occupied || !b.Type.Props().NeedsWorker) continue;
      const Workshop& ws = w_.Workshops[id];
      const types::BuildingProps& props = b.Type.Props();
      std::vector<ResourceType> inputs;
      if (!props.Consume.Empty()) inputs.push_back(props.Consume);
      for (const auto& r : props.Recipes)
        for (const auto& [res, n] : r.Inputs)
          if (std::find(inputs.begin(), inputs.end(), res) == inputs.end()) inputs.push_back(res);
      for (const auto& res : inputs) {
        int32_t want = InputCap - count(ws.Held, res) - promised_.inbound[{id, res.Name, false}];
        if (want > 0) out.push_back({&b, {res}, want, false});
      }
      int32_t food = b.Food;
      for (const auto& f : FoodKinds()) food += promised_.inbound[{id, f.Name, true}];
      if (food < FoodCap)
        out.push_back({&b, {FoodKinds().begin(), FoodKinds().end()}, FoodCap - food, true});
    }
    return out;
  }

  // The nearest workplace with a free product of one of `goods`, or else
  // the nearest store when the stock has one.
  void fill(const protocol::Building& hq, const Need& n) {
    protocol::Building* from = nullptr;
    ResourceType good;
    int32_t free = 0;
    for (auto [maker, ws] : makers_) {
      if (maker == n.To) continue;
      for (const auto& g : n.Goods) {
        int32_t f = count(ws->Made, g) - promised_.outbound[{maker->ID, g.Name}];
        if (f <= 0) continue;
        if (!from || maker->Hex.Distance(n.To->Hex) < from->Hex.Distance(n.To->Hex)) {
          from = maker;
          good = g;
          free = f;
        }
        break;
      }
    }
    if (!from) {
      for (const auto& g : n.Goods) {
        int32_t f = count(stock_, g) - promised_.fromStock[g.Name];
        if (f <= 0) continue;
        const protocol::Building* store = NearestStore(w_, p_.ID, n.To->Hex);
        if (!store) return;
        from = &w_.Buildings.at(store->ID);
        good = g;
        free = f;
        break;
      }
    }
    if (!from) return;
    send(hq, *from, *n.To, good, std::min({free, n.Amount, CarrierLoad}), n.ForFood);
  }

  void send(const protocol::Building& hq, const protocol::Building& from,
            const protocol::Building& to, const ResourceType& good, int32_t amount, bool forFood) {
    std::string carrier = SendOut(w_, hq, RoleCarrier, to.ID);
    if (carrier.empty()) return;
    ++sent_;
    w_.Errands[carrier] = Errand{from.ID, to.ID, good, amount, forFood, false};
    promised_.inbound[{to.ID, good.Name, forFood}] += amount;
    if (IsStore(from))
      promised_.fromStock[good.Name] += amount;
    else
      promised_.outbound[{from.ID, good.Name}] += amount;
  }

  World& w_;
  protocol::Player& p_;
  Promised promised_;
  types::ResourceTable stock_;
  int32_t sent_ = 0;
  // The player's workplaces with products waiting.
  std::vector<std::pair<protocol::Building*, Workshop*>> makers_;
};

void callOff(World& w, protocol::Settler& s) {
  w.Errands.erase(s.ID);
  s.BuildingID.clear();
  w.Pending.Settlers.insert(s.ID);
  GoHome(w, s);
}

// Fetches or delivers; the carrier goes home once its errand is done or
// cannot be done, with whatever it holds.
void runErrand(World& w, protocol::Settler& s, Errand& e) {
  auto from = w.Buildings.find(e.From);
  auto to = w.Buildings.find(e.To);
  if (to == w.Buildings.end() || (!e.Loaded && from == w.Buildings.end())) {
    callOff(w, s);
    return;
  }
  if (!e.Loaded) {
    protocol::Building& src = from->second;
    if (!src.Covers(s.Hex)) {
      if (!WalkTo(w, s, src.Hex)) callOff(w, s);
      return;
    }
    int32_t got = 0;
    if (IsStore(src)) {
      protocol::Player* p = w.FindPlayer(s.OwnerID);
      got = p ? std::min(e.Amount, count(p->Stock, e.Good)) : 0;
      if (got > 0) {
        p->Stock[e.Good] -= got;
        w.Pending.Players.insert(p->ID);
      }
    } else {
      Workshop& ws = w.Workshops[src.ID];
      got = std::min(e.Amount, count(ws.Made, e.Good));
      if (got > 0) {
        ws.Made[e.Good] -= got;
        if (ws.Made[e.Good] == 0) ws.Made.erase(e.Good);
        SyncWorkshop(w, src, ws);
      }
    }
    if (got <= 0) {
      callOff(w, s);
      return;
    }
    e.Amount = got;
    e.Loaded = true;
    s.SetCarry(e.Good, src.Type, LoadKind(got));
    w.Pending.Settlers.insert(s.ID);
    if (!WalkTo(w, s, to->second.Hex)) callOff(w, s);
    return;
  }
  protocol::Building& dst = to->second;
  if (!dst.Covers(s.Hex)) {
    if (!WalkTo(w, s, dst.Hex)) callOff(w, s);
    return;
  }
  int32_t n = CarriedAmount(s);
  if (IsStore(dst)) {
    AddStock(w, s.OwnerID, s.Carrying, n);
  } else {
    Workshop& ws = w.Workshops[dst.ID];
    (e.ForFood ? ws.Pantry : ws.Held)[s.Carrying] += n;
    SyncWorkshop(w, dst, ws);
  }
  s.ClearCarry();
  callOff(w, s);
}

}  // namespace

void RunLogistics(World& w) {
  std::vector<std::string> carriers;
  for (const auto& [id, e] : w.Errands)
    if (!Walking(w, id)) carriers.push_back(id);
  for (const auto& id : carriers) {
    auto s = w.Settlers.find(id);
    auto e = w.Errands.find(id);
    if (s == w.Settlers.end()) {
      if (e != w.Errands.end()) w.Errands.erase(e);
      continue;
    }
    if (e != w.Errands.end()) runErrand(w, s->second, e->second);
  }
  if (w.Tick % PlanTicks != 0) return;
  for (auto& p : w.Players) Planner(w, p).run();
}

}  // namespace server
