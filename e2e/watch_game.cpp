// watch_game: the server's side of an end-to-end run. It joins the running
// game of a server as a second player (taking over a bot seat), keeps its own
// copy of the world, and prints one line for every change to the watched
// player's buildings, roads and the pause state, so that a script can wait
// for what a command did on the server:
//
//   building <id> <kind> <q> <r> <construction> <priority 0|1>
//   trade <id> <partner> <units sent>   (after the building line of a trading
//                          post whose trade is configured; the units count
//                          down as donkeys load them)
//   donkey <id> <units>    (a donkey of the watched player set out with a load)
//   removed <id>
//   road <hexes>           (a road of the watched player appeared or changed)
//   paused <0|1>
//
// On the first snapshot it also prints where a player at 1280 × 800 with the
// camera on their headquarters would point to reach useful hexes:
//
//   target forest <x> <y>  an own free buildable hex next to a forest
//   target pad <left|right>  the side of the headquarters' row where four
//                          hexes in a row are free for the gamepad to aim at
//   target road <x> <y> <x> <y> <x> <y>   three own free walkable hexes in a row
//
//   watch_game <ws url> <player name>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "client/net/client.h"
#include "client/state/game.h"
#include "common/hex/layout.h"
#include "common/protocol/envelope.h"
#include "common/protocol/messages.h"

namespace {

using hexmap::Hex;

struct Watcher {
  std::string name;
  state::Game world;
  std::string player;  // id of the watched player
  std::map<std::string, protocol::Building> seen;
  std::set<std::string> donkeys;
  std::vector<std::vector<Hex>> roads;

  bool ownFree(Hex h, bool buildable) const {
    auto t = world.Tiles.find(h);
    if (t == world.Tiles.end()) return false;
    if (buildable ? !t->second.Buildable() : !t->second.Walkable()) return false;
    auto terr = world.Territory.find(player);
    if (terr == world.Territory.end()) return false;
    if (std::find(terr->second.begin(), terr->second.end(), h) == terr->second.end()) return false;
    for (const auto& [id, b] : world.Buildings)
      for (Hex f : b.Footprint())
        if (f == h) return false;
    return true;
  }

  // The client centres its camera on the headquarters' anchor hex, 28 pixels
  // a hex, and picks the hex a fifth of a hex below the pointer.
  std::string screenPoint(Hex hq, Hex h) const {
    hexmap::Layout l{28, 640, 400};
    const auto p = l.ToPixel(h), o = l.ToPixel(hq);
    return std::to_string(int(std::lround(p.X - o.X + 640))) + " " +
           std::to_string(int(std::lround(p.Y - o.Y + 400 - 0.2 * 28)));
  }

  void printTargets() {
    Hex hq{};
    for (const auto& [id, b] : world.Buildings)
      if (b.OwnerID == player && b.Type.Name == "Headquarters") hq = b.Hex;
    auto terr = world.Territory.find(player);
    if (terr == world.Territory.end()) return;
    // Hexes nearest the headquarters first, so that the targets are on
    // screen; each target keeps clear of the ones found before it.
    std::vector<Hex> own = terr->second;
    std::sort(own.begin(), own.end(),
              [&](Hex a, Hex b) { return a.Distance(hq) < b.Distance(hq); });
    std::vector<Hex> taken;
    auto free = [&](Hex h, bool buildable) {
      return ownFree(h, buildable) && std::find(taken.begin(), taken.end(), h) == taken.end();
    };
    for (Hex h : own) {
      if (!free(h, true)) continue;
      bool nearForest = false;
      for (int d = 0; d < 6; ++d) {
        auto t = world.Tiles.find(h.Neighbor(d));
        nearForest |= t != world.Tiles.end() && t->second.Name == "Forest";
      }
      if (!nearForest) continue;
      taken.push_back(h);
      std::printf("target forest %s\n", screenPoint(hq, h).c_str());
      break;
    }
    for (Hex h : own) {
      bool found = false;
      for (int d = 0; d < 6 && !found; ++d) {
        const Hex b = h.Neighbor(d), c = b.Neighbor(d);
        if (!free(h, false) || !free(b, false) || !free(c, false)) continue;
        found = true;
        taken.insert(taken.end(), {h, b, c});
        std::printf("target road %s %s %s\n", screenPoint(hq, h).c_str(),
                    screenPoint(hq, b).c_str(), screenPoint(hq, c).c_str());
      }
      if (found) break;
    }
    // The gamepad's cursor starts on the headquarters and the stick moves it
    // only roughly (how far depends on the frame rate), so the target is a
    // run of free hexes along the headquarters' row: left of it, or right of
    // its second hex. Any hex of the run will do.
    const struct {
      const char* side;
      int first, step;
    } sides[] = {{"left", -1, -1}, {"right", 2, 1}};
    for (const auto& side : sides) {
      bool open = true;
      for (int i = 0; i < 4; ++i) open &= free(hq.Add({side.first + side.step * i, 0}), true);
      if (!open) continue;
      std::printf("target pad %s\n", side.side);
      break;
    }
    std::fflush(stdout);
  }

  void report() {
    for (const auto& [id, b] : world.Buildings) {
      if (b.OwnerID != player) continue;
      auto it = seen.find(id);
      if (it != seen.end() && it->second == b) continue;
      std::printf("building %s %s %lld %lld %d %d\n", id.c_str(), b.Type.Name.c_str(),
                  (long long)b.Hex.Q, (long long)b.Hex.R, b.Construction, b.Priority ? 1 : 0);
      if (!b.TradeTarget.empty()) {
        int amount = 0;
        for (int32_t n : b.TradeSend) amount += n;
        std::printf("trade %s %s %d\n", id.c_str(), b.TradeTarget.c_str(), amount);
      }
      seen[id] = b;
    }
    for (auto it = seen.begin(); it != seen.end();) {
      if (world.Buildings.count(it->first)) {
        ++it;
        continue;
      }
      std::printf("removed %s\n", it->first.c_str());
      it = seen.erase(it);
    }
    for (const auto& [id, d] : world.Donkeys)
      if (d.OwnerID == player && !d.Cargo.empty() && donkeys.insert(id).second)
        std::printf("donkey %s %zu\n", id.c_str(), d.Cargo.size());
    auto r = world.Roads.find(player);
    const std::vector<std::vector<Hex>> now =
        r == world.Roads.end() ? std::vector<std::vector<Hex>>{} : r->second;
    if (now != roads) {
      for (const auto& path : now)
        if (std::find(roads.begin(), roads.end(), path) == roads.end())
          std::printf("road %zu\n", path.size());
      roads = now;
    }
    std::fflush(stdout);
  }
};

template <typename T>
bool decode(const protocol::Envelope& e, T& out) {
  return bool(protocol::Decode(e, out));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: watch_game <ws url> <player name>\n");
    return 2;
  }
  Watcher w;
  w.name = argv[2];
  auto dialed = net::Client::Dial(argv[1]);
  if (!dialed) {
    std::fprintf(stderr, "watch_game: %s\n", dialed.error().message.c_str());
    return 1;
  }
  net::Client& c = **dialed;
  protocol::Hello hello;
  hello.Name = "Watcher";
  hello.ClientID = "e2e-watcher";
  hello.Proto = protocol::ProtocolVersion;
  (void)c.Send("Hello", hello);
  (void)c.Send("ListGames");
  protocol::Envelope e;
  bool haveSnapshot = false;
  auto lastList = std::chrono::steady_clock::now();
  while (true) {
    const net::Take t = c.TryTake(e);
    if (t == net::Take::Closed) break;
    if (t == net::Take::Empty) {
      // Until the game has started there is nothing to join: ask again.
      const auto now = std::chrono::steady_clock::now();
      if (!haveSnapshot && now - lastList > std::chrono::milliseconds(500)) {
        lastList = now;
        (void)c.Send("ListGames");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    if (e.Type == "LobbyList" && !haveSnapshot) {
      protocol::LobbyList l;
      if (!decode(e, l)) continue;
      for (const auto& g : l.Games) {
        if (!g.Running) continue;
        protocol::JoinGame j;
        j.GameID = g.GameID;
        (void)c.Send("JoinGame", j);
        break;
      }
    } else if (e.Type == "TakeoverOptions") {
      protocol::TakeoverOptions o;
      if (!decode(e, o) || o.Bots.empty()) continue;
      protocol::TakeOver t;
      t.PlayerID = o.Bots.back().PlayerID;
      (void)c.Send("TakeOver", t);
    } else if (e.Type == "StateSnapshot") {
      protocol::WorldSnapshot s;
      if (!decode(e, s)) continue;
      w.world.ApplySnapshot(s);
      for (const auto& p : s.Players)
        if (p.Name == w.name) w.player = p.ID;
      if (!haveSnapshot) w.printTargets();
      haveSnapshot = true;
      w.report();
    } else if (e.Type == "StateDelta") {
      protocol::StateDelta d;
      if (!decode(e, d)) continue;
      w.world.ApplyDelta(d);
      w.report();
    } else if (e.Type == "PauseState") {
      protocol::PauseState p;
      if (!decode(e, p)) continue;
      std::printf("paused %d\n", p.Paused ? 1 : 0);
      std::fflush(stdout);
    } else if (e.Type == "Error") {
      protocol::Error m;
      if (decode(e, m)) std::printf("error %s\n", m.Code.c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
