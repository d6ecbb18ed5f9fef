#pragma once
// Worker threads that run the games' ticks. The pool knows nothing of games:
// it runs the functions it is handed, each on one of its threads, in the
// order they came. Keeping one game off two threads at once is the lobby's
// part (it hands a game over only when its last tick has come back). Run is
// safe from any thread. Its threads run at a lower priority than the thread
// that made the pool (TickNice).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// How much nicer than the serving thread the tick threads run.
inline constexpr int TickNice = 10;

class TickPool {
 public:
  explicit TickPool(size_t threads);
  // Finishes the jobs that are running and drops those still waiting.
  ~TickPool();
  TickPool(const TickPool&) = delete;
  TickPool& operator=(const TickPool&) = delete;

  void Run(std::function<void()> job);
  size_t Threads() const { return threads_.size(); }

 private:
  void work();

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// The number of cores, and at least one.
size_t DefaultTickThreads();

}  // namespace server
