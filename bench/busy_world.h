#pragma once
// A crowded world for the render bench: a radius-40 map from the server's
// generator with 1 500 buildings of every kind in every state (sites from
// bare to nearly done, finished ones occupied or empty, starved or stocked,
// with priority, goods and food), 6 000 settlers at work, waiting, carrying
// and walking, 300 animals and 200 donkeys, half of each on the move.

#include <map>
#include <string>

#include "client/state/game.h"
#include "common/protocol/entities.h"

namespace bench {

class BusyWorld {
 public:
  BusyWorld();

  // Sets the game clock, which drives the day and the weather, to t seconds
  // and starts every walk afresh around that moment, so that walkers are
  // between their hexes at any time the bench picks.
  void SetGameTime(double t);

  state::Game g;
  // The densest spot: the middle of the map.
  hexmap::Hex centre{0, 0};

 private:
  protocol::WorldSnapshot snapshot_;
  struct Walk {
    hexmap::Hex from, to;
    int64_t span;
  };
  std::map<std::string, Walk> walks_;
  int64_t walkTick_ = -1;  // when the walks were last started
};

}  // namespace bench
