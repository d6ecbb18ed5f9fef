#pragma once
// The bounded hand-over of received envelopes from the connection's reader to
// the game thread. The queue is bounded twice: by the number of envelopes and
// by the bytes they hold, so that a server cannot park a gigabyte in the
// client with a few hundred messages of the largest size. The reader never
// blocks its thread on a full queue: it keeps the envelope it could not store
// and is woken once there is room, so the same thread stays free to write and
// to close the socket meanwhile. It is woken only when the queue has drained
// to half of both bounds, and never before its envelope fits, so that under a
// flood it refills in batches instead of trading a thread wake-up per
// envelope. An empty queue takes any envelope, however large: nothing the
// connection accepted is refused for good, and the reader cannot wait for
// room that will never come.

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

// The bytes an envelope counts for against the byte bound: its type and
// payload texts, which is what it keeps in memory beyond a fixed size.
size_t EnvelopeBytes(const protocol::Envelope& e);

class Inbox {
 public:
  Inbox(size_t capacity, size_t byteCapacity)
      : capacity_(capacity),
        byteCapacity_(byteCapacity),
        wakeAt_(capacity / 2),
        wakeAtBytes_(byteCapacity / 2) {}

  // Reader side. Stores `e` (moving from it) and returns true when there is
  // room. When full it leaves `e` alone, returns false and calls `wake` once,
  // on the taking thread, when takes have emptied half the queue and `e`
  // fits. Nothing is stored after Close.
  bool PutOrWait(protocol::Envelope& e, std::function<void()> wake);
  // No more envelopes will come; a waiting reader is no longer woken.
  void Close();

  // Game-thread side; never waits.
  Take TryTake(protocol::Envelope& out);
  size_t Size() const;
  // The sum of EnvelopeBytes over the queued envelopes.
  size_t Bytes() const;
  // The reader was turned away by a full queue and waits to be woken.
  bool ReaderWaiting() const;

 private:
  bool fits(size_t bytes) const;
  bool drainedFor(size_t bytes) const;

  mutable std::mutex mu_;
  const size_t capacity_;
  const size_t byteCapacity_;
  const size_t wakeAt_;
  const size_t wakeAtBytes_;
  std::deque<protocol::Envelope> items_;
  size_t bytes_ = 0;
  std::function<void()> waiter_;
  // The size of the envelope the waiting reader holds.
  size_t waitingBytes_ = 0;
  bool closed_ = false;
};

}  // namespace net
