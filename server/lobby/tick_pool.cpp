#include "server/lobby/tick_pool.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace server {

TickPool::TickPool(size_t threads) {
  threads_.reserve(std::max<size_t>(threads, 1));
  for (size_t i = 0; i < std::max<size_t>(threads, 1); ++i)
    threads_.emplace_back([this] { work(); });
}

TickPool::~TickPool() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void TickPool::Run(std::function<void()> job) {
  {
    std::lock_guard lock(mu_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void TickPool::work() {
  // Below the serving thread: when more threads want to run than there are
  // cores, the one that answers the clients goes first and the ticks take
  // the rest. With a core to spare for each, this changes nothing. A thread
  // that may not lower itself simply runs at the usual priority.
  const auto self = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, self);
  if (errno == 0) (void)setpriority(PRIO_PROCESS, self, std::min(nice + TickNice, 19));
  std::unique_lock lock(mu_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    // Destroyed before the lock is taken again: a job may own a whole world.
    job = nullptr;
    lock.lock();
  }
}

size_t DefaultTickThreads() {
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace server
