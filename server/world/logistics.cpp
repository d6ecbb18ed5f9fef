// Carriers: every few ticks each player's workplaces say what they lack
// (inputs, food) and what they have made; a carrier leaves the headquarters
// for each need, fetches from the nearest workplace that has the good or
// else from the stock, and delivers. Products nobody asks for go to the
// nearest store. Goods travel over any walkable ground; roads and bridges are
// the fast way.

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "server/world/economy.h"
#include "server/world/placement.h"
#include "server/world/settlers.h"
#include "server/world/simulation.h"

namespace server {
namespace {

using types::ResourceType;

// What a count of promised goods is looked up by. The views point into
// errand and building records, which stay where they are while a plan is
// made (errands are only added).
using ToKey = std::tuple<std::string_view, std::string_view, bool>;  // to, good, food
using FromKey = std::pair<std::string_view, std::string_view>;       // from, good

template <typename Map, typename Key>
int32_t promisedAt(const Map& m, const Key& k) {
  auto it = m.find(k);
  return it == m.end() ? 0 : it->second;
}

// Goods already promised: on their way in, not yet fetched out, or claimed
// from the stock.
struct Promised {
  std::map<ToKey, int32_t> inbound;
  std::map<FromKey, int32_t> outbound;
  std::map<std::string_view, int32_t> fromStock;

  void add(const World& w, const Errand& e) {
    inbound[{e.To, e.Good.Name, e.ForFood}] += e.Amount;
    if (e.Loaded) return;
    auto from = w.Buildings.find(e.From);
    if (from != w.Buildings.end() && IsStore(from->second))
      fromStock[e.Good.Name] += e.Amount;
    else
      outbound[{e.From, e.Good.Name}] += e.Amount;
  }
};

// One player's part of the world for a plan, gathered for all players in
// one pass over the errands and one over the buildings.
struct Ledger {
  Promised promised;
  std::vector<protocol::Building*> workplaces;                    // finished, occupied, worked
  std::vector<std::pair<protocol::Building*, Workshop*>> makers;  // with products waiting
};

std::unordered_map<std::string_view, Ledger> gather(World& w) {
  std::unordered_map<std::string_view, Ledger> out;
  for (const auto& [id, e] : w.Errands) {
    auto s = w.Settlers.find(id);
    if (s != w.Settlers.end()) out[s->second.OwnerID].promised.add(w, e);
  }
  for (auto& [id, b] : w.Buildings) {
    if (IsStore(b)) continue;
    Ledger& l = out[b.OwnerID];
    if (b.Done() && b.Occupied && b.Type.Props().NeedsWorker) l.workplaces.push_back(&b);
    auto ws = w.Workshops.find(id);
    if (ws != w.Workshops.end() && !ws->second.Made.empty()) l.makers.push_back({&b, &ws->second});
  }
  return out;
}

struct Need {
  protocol::Building* To;
  std::vector<ResourceType> Goods;  // any of these
  int32_t Amount;
  bool ForFood;
};

class Planner {
 public:
  // Single products are collected every CollectTicks, each player on a
  // plan of its own so that the collections of all players fall apart.
  bool collectTime() const {
    int64_t seat = &p_ - w_.Players.data();
    return (w_.Tick / PlanTicks + seat) % (CollectTicks / PlanTicks) == 0;
  }

  Planner(World& w, protocol::Player& p, Ledger& ledger)
      : w_(w), p_(p), promised_(ledger.promised), ledger_(ledger) {
    stock_ = Available(w, p.ID);
  }

  void run() {
    const protocol::Building* hq = w_.HeadquartersOf(p_.ID);
    if (!hq) return;
    for (const Need& n : needs()) {
      if (w_.Idle[p_.ID] <= 0 || sent_ >= MostSentPerPlan) return;
      fill(*hq, n);
    }
    for (auto [maker, ws] : ledger_.makers) {
      if (w_.Idle[p_.ID] <= 0 || sent_ >= MostSentPerPlan) return;
      const protocol::Building& b = *maker;
      for (const auto& [good, made] : ws->Made) {
        int32_t free = made - promisedAt(promised_.outbound, FromKey{b.ID, good.Name});
        // A single product waits a while for company.
        bool collect = free >= 2 || (free > 0 && (b.Output >= OutputCap || collectTime()));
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
    for (protocol::Building* building : ledger_.workplaces) {
      protocol::Building& b = *building;
      const std::string& id = b.ID;
      const Workshop& ws = w_.Workshops[id];
      const types::BuildingProps& props = b.Type.Props();
      std::vector<ResourceType> inputs;
      if (!props.Consume.Empty()) inputs.push_back(props.Consume);
      for (const auto& r : props.Recipes)
        for (const auto& [res, n] : r.Inputs)
          if (std::find(inputs.begin(), inputs.end(), res) == inputs.end()) inputs.push_back(res);
      for (const auto& res : inputs) {
        int32_t want = InputCap - AmountOf(ws.Held, res) -
                       promisedAt(promised_.inbound, ToKey{id, res.Name, false});
        if (want > 0) out.push_back({&b, {res}, want, false});
      }
      int32_t food = b.Food;
      for (const auto& f : FoodKinds())
        food += promisedAt(promised_.inbound, ToKey{id, f.Name, true});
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
    for (auto [maker, ws] : ledger_.makers) {
      if (maker == n.To) continue;
      for (const auto& g : n.Goods) {
        int32_t f =
            AmountOf(ws->Made, g) - promisedAt(promised_.outbound, FromKey{maker->ID, g.Name});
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
        int32_t f = AmountOf(stock_, g) - promisedAt(promised_.fromStock, std::string_view(g.Name));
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
    // The promise is counted from the errand's own record, which outlives
    // this plan.
    const Errand& e = w_.Errands[carrier] = Errand{from.ID, to.ID, good, amount, forFood, false};
    promised_.add(w_, e);
  }

  World& w_;
  protocol::Player& p_;
  Promised& promised_;
  Ledger& ledger_;
  types::ResourceTable stock_;
  int32_t sent_ = 0;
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
      got = p ? std::min(e.Amount, AmountOf(p->Stock, e.Good)) : 0;
      if (got > 0) {
        p->Stock[e.Good] -= got;
        w.Pending.Players.insert(p->ID);
      }
    } else {
      Workshop& ws = w.Workshops[src.ID];
      got = std::min(e.Amount, AmountOf(ws.Made, e.Good));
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
  auto ledgers = gather(w);
  for (auto& p : w.Players) Planner(w, p, ledgers[p.ID]).run();
}

}  // namespace server
