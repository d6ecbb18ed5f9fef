#pragma once
// How many grown six-player games one kolta-server holds at the full tick
// rate, with its games on several tick threads and on one.

#include <string>
#include <vector>

namespace bench {

struct PoolRunOptions {
  // The range searched for the most games held.
  int MinGames = 2;
  int MaxGames = 160;
  // Measured per try, after a few seconds for the joins to settle.
  int Seconds = 8;
  // Game minutes each world is grown for before the server gets it.
  int GrowMinutes = 20;
  // The tick threads tried; 0 stands for one per core.
  std::vector<int> TickThreads = {0, 1, 2};
  // Above 0, the server runs on that many cores only (the clients that load
  // it do not), which stands in for a smaller machine.
  int ServerCores = 0;
};

// Prints, for each number of tick threads, how many games the server held at
// 10.0 ticks per second in every game and an honest player's Ping round
// trip at that load, then each figure against one tick thread. Returns
// non-zero when the run could not be set up.
int PoolRun(const std::string& serverBinary, const PoolRunOptions& options);

}  // namespace bench
