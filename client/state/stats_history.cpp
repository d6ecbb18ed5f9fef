#include "client/state/stats_history.h"

#include "common/catalog/buildings.h"

namespace state {

std::map<std::string, PlayerFigures> FiguresOf(const Game& world) {
  std::map<std::string, PlayerFigures> out;
  for (const auto& [id, p] : world.Players) {
    PlayerFigures& f = out[id];
    f.Population = p.Population;
    for (const auto& [res, amount] : p.Stock) {
      // A negative amount from the server holds nothing.
      if (amount <= 0) continue;
      f.Goods += amount;
      if (const int i = types::ResourceIndex(res); i >= 0) f.Stock[size_t(i)] = amount;
    }
  }
  for (const auto& [id, b] : world.Buildings) {
    // The headquarters stands from the start and is no player's doing; the
    // standings at the end leave it out as well.
    if (!b.Done() || b.Type == types::BuildingHeadquarters) continue;
    // Only players the world knows are plotted; a building of one that has
    // left has no line to go on.
    if (auto f = out.find(b.OwnerID); f != out.end()) ++f->second.Buildings;
  }
  return out;
}

std::vector<StatsSample> StatsHistory::CourseTo(const Game& world) const {
  std::vector<StatsSample> course = samples_;
  const double now = world.GameTime();
  if (course.empty() || course.back().Time < now) course.push_back({now, FiguresOf(world)});
  return course;
}

void StatsHistory::Clear() {
  samples_.clear();
  step_ = FirstStep;
}

void StatsHistory::Observe(const Game& world) {
  if (world.Snapshots != snapshots_) {
    snapshots_ = world.Snapshots;
    Clear();
  }
  if (world.Snapshots == 0) return;  // no world yet
  const double now = world.GameTime();
  if (!samples_.empty() && now < samples_.back().Time + step_) return;
  if (samples_.size() >= MaxSamples) {
    // Every second sample goes, the first one stays: the samples left lie
    // twice the step apart, as the ones to come will.
    size_t kept = 0;
    for (size_t i = 0; i < samples_.size(); i += 2) samples_[kept++] = std::move(samples_[i]);
    samples_.resize(kept);
    step_ *= 2;
    if (now < samples_.back().Time + step_) return;
  }
  samples_.push_back({now, FiguresOf(world)});
}

}  // namespace state
