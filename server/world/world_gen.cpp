#include "server/world/world_gen.h"

#include <algorithm>
#include <cmath>

#include "server/world/economy.h"

namespace server {
namespace {

using types::Terrain;

uint64_t splitmix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

uint64_t hexKey(Hex h) {
  return (static_cast<uint64_t>(h.Q) << 32) ^ static_cast<uint64_t>(h.R & 0xffffffff);
}

double unit(uint64_t v) {
  return static_cast<double>(v >> 11) * (1.0 / 9007199254740992.0);
}

// Smooth value noise over the plane: random values on a square lattice,
// blended with a smoothstep, three octaves.
double noise(uint64_t seed, double x, double y) {
  double sum = 0, weight = 0, amp = 1, freq = 1.0 / 7.0;
  for (int octave = 0; octave < 3; ++octave) {
    double fx = x * freq, fy = y * freq;
    double ix = std::floor(fx), iy = std::floor(fy);
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](double cx, double cy) {
      uint64_t k = Mix(seed + static_cast<uint64_t>(octave),
                       hexKey({static_cast<int64_t>(cx), static_cast<int64_t>(cy)}));
      return unit(k);
    };
    double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    sum += amp * ((a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty);
    weight += amp;
    amp *= 0.5;
    freq *= 2;
  }
  return sum / weight;
}

Terrain baseTerrain(double elevation, double moisture) {
  if (elevation < 0.3) return Terrain(types::TerrainWater);
  if (elevation > 0.8) return Terrain(types::TerrainHighMountains);
  if (elevation > 0.7) return Terrain(types::TerrainMountains);
  if (elevation > 0.62) return Terrain(types::TerrainHills);
  if (moisture > 0.6) return Terrain(types::TerrainForest);
  if (moisture < 0.3) return Terrain(types::TerrainDesert);
  if (moisture < 0.4) return Terrain(types::TerrainField);
  return Terrain(types::TerrainMeadow);
}

const types::ResourceType& oreFor(uint64_t k) {
  static const types::ResourceType ores[] = {
      types::ResourceType(types::ResourceIronOre), types::ResourceType(types::ResourceCoal),
      types::ResourceType(types::ResourceGoldOre), types::ResourceType(types::ResourceGems)};
  return ores[k % 4];
}

// Turns an offset by `steps` sixths of a full turn, each from one direction
// to the next.
Hex turned(Hex offset, int steps) {
  for (int k = 0; k < ((steps % 6) + 6) % 6; ++k) offset = Hex{offset.Q + offset.R, -offset.Q};
  return offset;
}

// How many sixths of a turn lead from start `from`'s place on the ring to
// start `to`'s, rounded where the seats do not divide the turn into sixths.
// Directions go clockwise on the map while the ring's angle goes the other
// way, hence the sign.
int turnSteps(size_t from, size_t to, size_t seats) {
  const double sixths =
      -6.0 * (static_cast<double>(to) - static_cast<double>(from)) / static_cast<double>(seats);
  return static_cast<int>(std::llround(sixths));
}

struct Builder {
  World& w;
  uint64_t seed;
  std::unordered_map<Hex, double> elevation;

  void set(Hex h, std::string_view terrain, int32_t trees = 0) {
    protocol::Tile* t = w.TileAt(h);
    if (!t) return;
    t->Terrain = Terrain(terrain);
    t->Trees = trees;
  }
  int32_t treesAt(Hex h) const {
    return 1 + static_cast<int32_t>(Mix(seed ^ 0x7ee5, hexKey(h)) % 14);
  }

  // The start whose home has the most ground to build on; the first of
  // equals.
  size_t roomiest(const std::vector<Hex>& starts) const {
    size_t best = 0, bestRoom = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
      size_t room = 0;
      for (Hex h : homeOf(starts, i))
        if (w.TileAt(h)->Terrain.Buildable()) ++room;
      if (room > bestRoom) {
        best = i;
        bestRoom = room;
      }
    }
    return best;
  }

  // Gives every other start the terrain and trees of the model's home, tile
  // for tile, turned with the start.
  void copyHome(const std::vector<Hex>& starts, size_t model) {
    std::vector<std::pair<Hex, protocol::Tile>> home;
    for (Hex h : homeOf(starts, model)) home.push_back({h.Sub(starts[model]), *w.TileAt(h)});
    for (size_t i = 0; i < starts.size(); ++i) {
      if (i == model) continue;
      const int steps = turnSteps(model, i, starts.size());
      for (const auto& [offset, tile] : home) {
        Hex h = starts[i].Add(turned(offset, steps));
        if (nearestStart(starts, h) == i) set(h, tile.Terrain.Name, tile.Trees);
      }
    }
  }

  // The tiles of the map within a home's radius that are nearer its start
  // than any other: its territory at the start of the game.
  std::vector<Hex> homeOf(const std::vector<Hex>& starts, size_t i) const {
    std::vector<Hex> out;
    for (const auto& t : w.Tiles)
      if (t.Hex.Distance(starts[i]) <= HomeRadius && nearestStart(starts, t.Hex) == i)
        out.push_back(t.Hex);
    return out;
  }

  // The start nearest h; where two are equally near, the earlier one.
  static size_t nearestStart(const std::vector<Hex>& starts, Hex h) {
    size_t best = 0;
    for (size_t j = 1; j < starts.size(); ++j)
      if (h.Distance(starts[j]) < h.Distance(starts[best])) best = j;
    return best;
  }

  // A river runs downhill from a mountain tile until it meets water or the
  // edge of the map.
  void river(Hex source) {
    Hex h = source;
    for (int steps = 0; steps < 60; ++steps) {
      Hex best = h;
      double low = 2;
      for (Hex n : h.Neighbors()) {
        auto it = elevation.find(n);
        if (it == elevation.end()) return;  // the edge
        const protocol::Tile* t = w.TileAt(n);
        if (t->Terrain == types::TerrainWater) {
          set(h, types::TerrainWater);
          return;
        }
        if (it->second < low) {
          low = it->second;
          best = n;
        }
      }
      if (steps > 0) set(h, types::TerrainWater);
      if (best == h) return;
      // Flowing on even where the ground rises carves a valley rather than
      // stopping in a dry basin.
      elevation[h] = std::min(elevation[h], low) - 0.01;
      h = best;
    }
  }
};

}  // namespace

uint64_t Mix(uint64_t a, uint64_t b) {
  return splitmix(splitmix(a) ^ b);
}

int32_t MapRadiusFor(size_t players) {
  size_t n = std::clamp<size_t>(players, 1, 6);
  return 16 + 4 * static_cast<int32_t>(n);
}

types::ResourceTable InitialStock() {
  using types::ResourceType;
  return {{ResourceType(types::ResourceWood), 30},  {ResourceType(types::ResourcePlanks), 40},
          {ResourceType(types::ResourceStone), 30}, {ResourceType(types::ResourceGrain), 5},
          {ResourceType(types::ResourceBread), 10}, {ResourceType(types::ResourceFish), 10},
          {ResourceType(types::ResourceMeat), 5}};
}

World GenerateWorld(uint64_t seed, const std::vector<Seat>& seats, std::string gameName,
                    int32_t radius) {
  World w;
  w.Seed = seed;
  w.GameName = std::move(gameName);
  w.Radius = radius > 0 ? radius : MapRadiusFor(seats.size());
  const int32_t R = w.Radius;
  Builder b{w, seed, {}};

  for (int64_t q = -R; q <= R; ++q) {
    for (int64_t r = std::max<int64_t>(-R, -q - R); r <= std::min<int64_t>(R, -q + R); ++r) {
      Hex h{q, r};
      double x = static_cast<double>(q) + 0.5 * static_cast<double>(r);
      double y = 0.8660254037844386 * static_cast<double>(r);
      double e = noise(seed, x, y);
      double m = noise(seed ^ 0x5eed, x + 100, y - 100);
      // Stretch the blended noise back out: averaging octaves pulls values
      // towards the middle, which would leave few lakes and mountains.
      e = std::clamp(0.5 + (e - 0.5) * 2.2, 0.0, 1.0);
      m = std::clamp(0.5 + (m - 0.5) * 2.2, 0.0, 1.0);
      b.elevation[h] = e;
      protocol::Tile t{h, baseTerrain(e, m), 0};
      w.Tiles.push_back(t);
    }
  }
  w.RebuildIndex();
  for (auto& t : w.Tiles)
    if (t.Terrain == types::TerrainForest) t.Trees = b.treesAt(t.Hex);

  // Rivers from the first few mountain tiles in hash order.
  std::vector<std::pair<uint64_t, Hex>> mountains;
  for (const auto& t : w.Tiles)
    if (t.Terrain == types::TerrainMountains)
      mountains.push_back({Mix(seed ^ 0x417e, hexKey(t.Hex)), t.Hex});
  std::sort(mountains.begin(), mountains.end(),
            [](const auto& a, const auto& c) { return a.first < c.first; });
  size_t rivers = std::min(mountains.size(), 2 + seats.size());
  for (size_t i = 0; i < rivers; ++i) b.river(mountains[i].second);

  // Start positions evenly on a ring, each with a cleared meadow around the
  // headquarters, a forest, a mountain with one deposit of every ore and a
  // pond at the same distances.
  const size_t n = seats.size();
  const double turn = unit(Mix(seed, 0xa16e)) * 6.283185307179586;
  const double ring = n <= 1 ? 0.0 : 0.55 * R;
  std::vector<Hex> starts;
  std::vector<std::vector<protocol::Deposit>> homeDeposits(n);
  for (size_t i = 0; i < n; ++i) {
    double a = turn + 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
    double x = ring * std::cos(a), y = ring * std::sin(a);
    int64_t r = std::llround(y / 0.8660254037844386);
    int64_t q = std::llround(x - 0.5 * static_cast<double>(r));
    Hex s{q, r};
    starts.push_back(s);
    for (const auto& t : w.Tiles)
      if (t.Hex.Distance(s) <= 3) b.set(t.Hex, types::TerrainMeadow);
    int d = static_cast<int>(Mix(seed, i) % 6);
    Hex forest = s.Add(hexmap::Direction(d).Scale(6));
    Hex mountain = s.Add(hexmap::Direction(d + 2).Scale(6));
    Hex pond = s.Add(hexmap::Direction(d + 4).Scale(5));
    for (const auto& t : w.Tiles) {
      Hex h = t.Hex;
      if (h.Distance(forest) <= 1) b.set(h, types::TerrainForest, b.treesAt(h));
      if (h.Distance(mountain) <= 1) b.set(h, types::TerrainMountains);
      if (h.Distance(pond) <= 1) b.set(h, types::TerrainWater);
    }
    const std::string_view ores[] = {types::ResourceIronOre, types::ResourceCoal,
                                     types::ResourceGoldOre, types::ResourceGems};
    for (int k = 0; k < 4; ++k)
      homeDeposits[i].push_back({mountain.Neighbor(d + k), types::ResourceType(ores[k])});
  }

  // The rest of a home is what the noise and the rivers made of it, which
  // can be a lake on one start and open meadow on the next. So the roomiest
  // home is copied onto the others, turned as its start is turned on the
  // ring: every player starts on the same ground, and the maps still differ
  // from seed to seed.
  const size_t model = b.roomiest(starts);
  b.copyHome(starts, model);
  for (size_t i = 0; i < n; ++i)
    for (const protocol::Deposit& d : homeDeposits[model]) {
      Hex h = starts[i].Add(turned(d.Hex.Sub(starts[model]), turnSteps(model, i, n)));
      if (w.InMap(h)) w.Deposits.push_back({h, d.Ore});
    }

  // Scattered deposits in the other mountains.
  for (const auto& t : w.Tiles) {
    if (t.Terrain != types::TerrainMountains) continue;
    bool near = false;
    for (Hex s : starts) near |= t.Hex.Distance(s) <= HomeRadius;
    if (near) continue;
    uint64_t k = Mix(seed ^ 0xde90, hexKey(t.Hex));
    if (k % 100 < 8) w.Deposits.push_back({t.Hex, oreFor(k >> 8)});
  }

  // Players, headquarters and territory.
  for (size_t i = 0; i < n; ++i) {
    const Seat& seat = seats[i];
    protocol::Player p;
    p.ID = seat.PlayerID;
    p.Name = seat.Name;
    p.Color = seat.Color;
    p.IsBot = seat.IsBot;
    p.Stock = InitialStock();
    p.Avail = p.Stock;
    p.PopulationCap = BasePopulationCap;
    w.Players.push_back(p);

    protocol::Building hq;
    hq.ID = w.NewId('b');
    hq.OwnerID = seat.PlayerID;
    hq.Hex = starts[i];
    hq.Type = types::BuildingType(types::BuildingHeadquarters);
    hq.Construction = 100;
    hq.Occupied = true;
    w.Buildings[hq.ID] = hq;

    // Where two homes would overlap, a tile goes to the nearer start.
    w.Territory[seat.PlayerID] = b.homeOf(starts, i);
    w.Idle[seat.PlayerID] = StartingSettlers;
    w.NextBirth[seat.PlayerID] = BirthTicks;
    w.Roads[seat.PlayerID] = {};
  }

  // Wildlife away from the homes.
  size_t animals = w.Tiles.size() / 120;
  static const char* kinds[] = {"deer", "hare", "boar"};
  for (size_t i = 0, tries = 0; i < animals && tries < animals * 20; ++tries) {
    const auto& t = w.Tiles[Mix(seed ^ 0xa41, tries) % w.Tiles.size()];
    if (!t.Terrain.Walkable()) continue;
    bool near = false;
    for (Hex s : starts) near |= t.Hex.Distance(s) <= HomeRadius;
    if (near) continue;
    protocol::Animal a{w.NewId('a'), t.Hex, kinds[i % 3]};
    w.Animals[a.ID] = a;
    ++i;
  }

  w.WildlifeTarget = static_cast<int32_t>(w.Animals.size());
  w.RebuildIndex();
  return w;
}

}  // namespace server
