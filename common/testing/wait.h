#pragma once
// Waiting in tests for what another thread brings about: the condition is
// polled with a short nap until it holds or a generous deadline passes. The
// deadline only ends a test whose condition never comes; a busy machine just
// takes longer to get there.

#include <chrono>
#include <thread>

namespace common::testing {

// Far above what any step of the tests takes on a loaded machine, and far
// below the limits of 30 s that a connection waits by default, so that a wait
// on one of those still shows as a failure.
inline constexpr std::chrono::milliseconds kPatience{10000};

template <typename Pred>
bool Eventually(Pred pred, std::chrono::milliseconds limit = kPatience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace common::testing
