#pragma once
// A histogram of durations for the metrics page: counts per upper bound,
// the number of observations and their sum. Observing takes a few relaxed
// atomic additions and no lock, so the serving thread and the save writer's
// thread may both record into their own histograms while the page reads
// them from the serving thread; a reader may see one observation counted in
// a bucket before it shows in the sum, which a scrape tolerates.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace server {

class Histogram {
 public:
  // Upper bounds in seconds, ascending; an observation above the last one
  // counts only in the total.
  explicit Histogram(std::vector<double> bounds)
      : bounds_(std::move(bounds)), counts_(bounds_.size()) {}

  void Observe(std::chrono::nanoseconds d) {
    const double seconds = std::chrono::duration<double>(d).count();
    for (size_t i = 0; i < bounds_.size(); ++i)
      if (seconds <= bounds_[i]) {
        counts_[i].fetch_add(1, std::memory_order_relaxed);
        break;
      }
    count_.fetch_add(1, std::memory_order_relaxed);
    sumNanos_.fetch_add(static_cast<uint64_t>(d.count() < 0 ? 0 : d.count()),
                        std::memory_order_relaxed);
  }

  struct Reading {
    std::vector<double> Bounds;
    std::vector<uint64_t> Cumulative;  // observations at or below each bound
    uint64_t Count = 0;
    double SumSeconds = 0;
  };

  Reading Read() const {
    Reading r;
    r.Bounds = bounds_;
    uint64_t running = 0;
    for (const auto& c : counts_)
      r.Cumulative.push_back(running += c.load(std::memory_order_relaxed));
    r.Count = count_.load(std::memory_order_relaxed);
    if (r.Count < running) r.Count = running;
    r.SumSeconds = static_cast<double>(sumNanos_.load(std::memory_order_relaxed)) / 1e9;
    return r;
  }

 private:
  std::vector<double> bounds_;
  std::vector<std::atomic<uint64_t>> counts_;
  std::atomic<uint64_t> count_{0};
  std::atomic<uint64_t> sumNanos_{0};
};

}  // namespace server
