#pragma once
// The bounded hand-over of received envelopes from the connection's reader to
// the game thread. The reader never blocks its thread on a full queue: it
// keeps the envelope it could not store and is woken once there is room, so
// the same thread stays free to write and to close the socket meanwhile.
// It is woken only when the queue has drained to half, so that under a flood
// it refills in batches instead of trading a thread wake-up per envelope.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "common/protocol/envelope.h"

namespace net {

// What a non-blocking take found.
enum class Take {
  Envelope,  // one envelope was taken
  Empty,     // nothing there yet; the connection may still deliver more
  Closed,    // the reader has ended and every envelope it queued was taken
};

class Inbox {
 public:
  explicit Inbox(size_t capacity) : capacity_(capacity), wakeAt_(capacity / 2) {}

  // Reader side. Stores `e` (moving from it) and returns true when there is
  // room. When full it leaves `e` alone, returns false and calls `wake` once,
  // on the taking thread, when takes have emptied half the queue. Nothing is
  // stored after Close.
  bool PutOrWait(protocol::Envelope& e, std::function<void()> wake);
  // No more envelopes will come; a waiting reader is no longer woken.
  void Close();

  // Game-thread side; never waits.
  Take TryTake(protocol::Envelope& out);
  size_t Size() const;
  // The reader was turned away by a full queue and waits to be woken.
  bool ReaderWaiting() const;

 private:
  mutable std::mutex mu_;
  size_t capacity_;
  size_t wakeAt_;
  std::deque<protocol::Envelope> items_;
  std::function<void()> waiter_;
  bool closed_ = false;
};

}  // namespace net
