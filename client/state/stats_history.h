#pragma once
// What every player had over the game so far, for the statistics plots: the
// population, the finished buildings and the goods in stock, sampled from the
// world model at regular steps of game time. The server sends every player's
// record to every client, so the history holds the same figures for all of
// them. It stays small however long the game runs: once it holds MaxSamples,
// every second sample goes and the step doubles. Game thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/state/game.h"
#include "common/catalog/resources.h"

namespace state {

// One player's figures at one moment.
struct PlayerFigures {
  int32_t Population = 0;
  int32_t Buildings = 0;  // finished ones; sites and the headquarters do not count
  int32_t Goods = 0;      // every good in stock together
  types::ResourceArray Stock{};

  friend bool operator==(const PlayerFigures&, const PlayerFigures&) = default;
};

struct StatsSample {
  double Time = 0;                               // game seconds
  std::map<std::string, PlayerFigures> Players;  // by player id
};

// The figures of every player of the world as they stand now.
std::map<std::string, PlayerFigures> FiguresOf(const Game& world);

class StatsHistory {
 public:
  // The first step between samples, in game seconds, and the most samples
  // kept: about two hours and three quarters before the step first doubles.
  static constexpr double FirstStep = 10;
  static constexpr size_t MaxSamples = 1000;

  // Takes a sample when the game time has reached the next step, and the
  // first one at once. A new snapshot (a fresh join or the way back after a
  // dropped connection) starts the history afresh, as the world it follows
  // was replaced.
  void Observe(const Game& world);
  void Clear();

  const std::vector<StatsSample>& Samples() const { return samples_; }
  // The samples, ending with one of `world` as it stands now unless the
  // last sample is of now: the whole course of a game that has just ended.
  std::vector<StatsSample> CourseTo(const Game& world) const;
  // The game seconds between two samples now.
  double Step() const { return step_; }

 private:
  std::vector<StatsSample> samples_;
  double step_ = FirstStep;
  uint64_t snapshots_ = 0;
};

}  // namespace state
