#include "busy_world.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_set>
#include <unordered_map>
#include <vector>

#include "server/world/world_gen.h"

namespace bench {
namespace {

constexpr int kBuildings = 1500;
constexpr int kSettlers = 6000;
constexpr int kAnimals = 300;
constexpr int kDonkeys = 200;

// The same mix as the client's hashes, so that placement looks scattered
// but is the same on every run.
uint32_t mix(uint32_t x) {
  x ^= x >> 13;
  x *= 0x9e3779b1u;
  x ^= x >> 16;
  return x;
}

uint32_t idKey(const std::string& id) {
  uint32_t x = 0x811c9dc5u;
  for (unsigned char c : id) x = (x ^ c) * 16777619u;
  return x;
}

uint32_t hexKey(hexmap::Hex h) {
  return mix(uint32_t(h.Q) * 73856093u ^ uint32_t(h.R) * 19349663u);
}

}  // namespace

BusyWorld::BusyWorld() {
  std::vector<server::Seat> seats;
  for (int i = 0; i < 6; ++i)
    seats.push_back({"p" + std::to_string(i + 1), "Player " + std::to_string(i + 1), i, i > 0});
  const server::World w = server::GenerateWorld(11, seats, "busy", 40);
  snapshot_ = server::Snapshot(w, "p1");
  protocol::WorldSnapshot& s = snapshot_;

  std::unordered_map<hexmap::Hex, std::string> terrain;
  for (const protocol::Tile& t : s.Tiles) terrain[t.Hex] = t.Terrain.Name;
  std::unordered_set<hexmap::Hex> covered;
  for (const protocol::Building& b : s.Buildings)
    for (hexmap::Hex h : b.Footprint()) covered.insert(h);

  // Candidate spots in a scattered but fixed order, the middle of the map
  // first so that the crowd is densest where the bench looks.
  std::vector<hexmap::Hex> spots;
  for (const protocol::Tile& t : s.Tiles) spots.push_back(t.Hex);
  std::sort(spots.begin(), spots.end(), [](hexmap::Hex a, hexmap::Hex b) {
    const int da = a.Distance({0, 0}) / 8, db = b.Distance({0, 0}) / 8;
    return da != db ? da < db : hexKey(a) < hexKey(b);
  });

  const auto& kinds = types::AllBuildings();
  const auto& resources = types::AllResources();
  std::vector<size_t> worked, sites;
  int n = 0;
  size_t kindAt = 0, tried = 0;
  for (size_t k = 0; n < kBuildings && k < spots.size() * kinds.size() * 2; ++k) {
    // A kind that fits nowhere any more gives its turn to the next.
    if (++tried > spots.size()) ++kindAt, tried = 0;
    const types::BuildingType& kind = kinds[kindAt % kinds.size()];
    const hexmap::Hex at = spots[(k * 7919) % spots.size()];
    bool ok = true;
    for (hexmap::Hex h : protocol::Footprint(kind, at)) {
      auto t = terrain.find(h);
      const bool water = t != terrain.end() && t->second == "Water";
      ok = ok && t != terrain.end() && !covered.count(h) && water == (kind == "Bridge");
    }
    if (!ok) continue;
    protocol::Building b;
    b.ID = "busy-b" + std::to_string(n);
    b.OwnerID = "p" + std::to_string(1 + n % 6);
    b.Type = kind;
    b.Hex = at;
    const types::BuildingProps& p = kind.Props();
    // Every state in turn: sites bare, begun, half and nearly done, and
    // finished buildings with and without a worker, stocked or starved.
    const int state = (n / int(kinds.size())) % 7;
    b.Construction = std::array{0, 15, 50, 95, 100, 100, 100}[size_t(state)];
    b.Priority = n % 7 == 3;
    b.Occupied = p.NeedsWorker && state != 5;
    b.Input = state == 6 ? 0 : p.ConsumeAmount * (1 + n % 3);
    b.Output = n % 5;
    b.Food = n % 4;
    if (!b.Done())
      for (size_t r = 0; r < 4; ++r) b.Build[r] = (n + int(r)) % 5;
    for (hexmap::Hex h : b.Footprint()) covered.insert(h);
    if (b.Done() && p.NeedsWorker) worked.push_back(s.Buildings.size());
    if (!b.Done()) sites.push_back(s.Buildings.size());
    s.Buildings.push_back(b);
    ++n, ++kindAt, tried = 0;
  }

  std::vector<hexmap::Hex> land;
  for (hexmap::Hex h : spots)
    if (terrain[h] != "Water" && terrain[h] != "HighMountains") land.push_back(h);
  // Figures stand and walk on land: a neighbour in the water gives way to the
  // hex itself.
  auto onLand = [&](hexmap::Hex from, hexmap::Hex h) {
    auto t = terrain.find(h);
    return t == terrain.end() || t->second == "Water" ? from : h;
  };

  for (int i = 0; i < kSettlers; ++i) {
    protocol::Settler st;
    st.ID = "busy-s" + std::to_string(i);
    st.OwnerID = "p" + std::to_string(1 + i % 6);
    const uint32_t r = mix(uint32_t(i) * 2654435761u);
    switch (i % 3) {
      case 0: {  // a builder at a site
        const protocol::Building& b = s.Buildings[sites[r % sites.size()]];
        st.Role = protocol::RoleBuilder;
        st.Hex = onLand(b.Hex, b.Hex.Neighbor(int(r % 6)));
        st.BuildingID = b.ID;
        break;
      }
      case 1: {  // a worker at or near his workplace
        const protocol::Building& b = s.Buildings[worked[r % worked.size()]];
        st.Role = protocol::RoleWorker;
        st.Hex = r % 4 == 0 ? b.Hex : onLand(b.Hex, b.Hex.Neighbor(int(r % 6)));
        st.BuildingID = b.ID;
        break;
      }
      default:  // a carrier, every other one with a load
        st.Role = "Carrier";
        st.Hex = land[r % land.size()];
        if (i % 2) st.Carrying = resources[(r >> 8) % resources.size()];
    }
    if (i % 2 && st.Role != protocol::RoleBuilder)
      walks_[st.ID] = {st.Hex, onLand(st.Hex, st.Hex.Neighbor(int((r >> 4) % 6))), 60 + (r >> 12) % 60};
    s.Settlers.push_back(st);
  }

  const char* kindsOfAnimal[] = {"deer", "hare", "boar"};
  for (int i = 0; i < kAnimals; ++i) {
    const uint32_t r = mix(uint32_t(i) * 40503u + 7);
    protocol::Animal a{"busy-a" + std::to_string(i), land[r % land.size()], kindsOfAnimal[i % 3]};
    if (i % 2) walks_[a.ID] = {a.Hex, onLand(a.Hex, a.Hex.Neighbor(int((r >> 4) % 6))), 80};
    s.Animals.push_back(a);
  }
  for (int i = 0; i < kDonkeys; ++i) {
    const uint32_t r = mix(uint32_t(i) * 97u + 3);
    protocol::Donkey d;
    d.ID = "busy-d" + std::to_string(i);
    d.OwnerID = "p" + std::to_string(1 + i % 6);
    d.Hex = land[r % land.size()];
    for (int c = 0; c < 1 + i % 6; ++c) d.Cargo.push_back(resources[size_t(i + c) % 9]);
    if (i % 2) walks_[d.ID] = {d.Hex, onLand(d.Hex, d.Hex.Neighbor(int((r >> 4) % 6))), 100};
    s.Donkeys.push_back(d);
  }
  g.ApplySnapshot(s);
}

void BusyWorld::SetGameTime(double t) {
  const auto tick = int64_t(t * g.TickHz);
  if (double(tick) >= g.EstTick()) {
    protocol::StateDelta d;
    d.Tick = tick;
    g.ApplyDelta(d);
  } else {
    snapshot_.Tick = tick;
    g.ApplySnapshot(snapshot_);
    walkTick_ = -1;
  }
  // Walks last several seconds, so the frames of a measurement keep theirs
  // and the bench's own bookkeeping stays out of the frame's time.
  if (walkTick_ >= 0 && tick >= walkTick_ && tick < walkTick_ + 30) return;
  walkTick_ = tick;
  g.Movements.clear();
  for (const auto& [id, w] : walks_) {
    // Each walk is part way along at this moment, at its own fraction.
    const int64_t done = int64_t(idKey(id) % uint32_t(w.span));
    g.Movements[id] = {w.from, w.to, tick - done, tick - done + w.span};
  }
}

}  // namespace bench
