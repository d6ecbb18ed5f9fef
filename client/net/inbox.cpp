#include "client/net/inbox.h"

#include <utility>

namespace net {

size_t EnvelopeBytes(const protocol::Envelope& e) {
  return e.Type.size() + e.Payload.size();
}

bool Inbox::fits(size_t bytes) const {
  if (items_.empty()) return true;
  // bytes_ is above the bound while it holds one envelope larger than it.
  return items_.size() < capacity_ && bytes_ <= byteCapacity_ && bytes <= byteCapacity_ - bytes_;
}

// Half of each bound is free, or the queue is empty, and the waiting envelope
// fits. Only takes run between the check and the reader's retry, so the room
// found here is still there when the reader comes back.
bool Inbox::drainedFor(size_t bytes) const {
  if (items_.empty()) return true;
  return items_.size() <= wakeAt_ && bytes_ <= wakeAtBytes_ && fits(bytes);
}

bool Inbox::PutOrWait(protocol::Envelope& e, std::function<void()> wake) {
  std::lock_guard lock(mu_);
  if (closed_) return true;  // dropped: nobody will take it
  const size_t bytes = EnvelopeBytes(e);
  if (fits(bytes)) {
    items_.push_back(std::move(e));
    bytes_ += bytes;
    return true;
  }
  waiter_ = std::move(wake);
  waitingBytes_ = bytes;
  return false;
}

void Inbox::Close() {
  std::lock_guard lock(mu_);
  closed_ = true;
  waiter_ = nullptr;
}

Take Inbox::TryTake(protocol::Envelope& out) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mu_);
    if (items_.empty()) return closed_ ? Take::Closed : Take::Empty;
    out = std::move(items_.front());
    items_.pop_front();
    bytes_ -= EnvelopeBytes(out);
    if (waiter_ && drainedFor(waitingBytes_)) {
      wake = std::move(waiter_);
      waiter_ = nullptr;
    }
  }
  // Outside the lock: the reader may store its envelope straight away.
  if (wake) wake();
  return Take::Envelope;
}

size_t Inbox::Size() const {
  std::lock_guard lock(mu_);
  return items_.size();
}

size_t Inbox::Bytes() const {
  std::lock_guard lock(mu_);
  return bytes_;
}

bool Inbox::ReaderWaiting() const {
  std::lock_guard lock(mu_);
  return bool(waiter_);
}

}  // namespace net
