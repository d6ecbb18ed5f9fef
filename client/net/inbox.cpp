#include "client/net/inbox.h"

#include <utility>

namespace net {

bool Inbox::PutOrWait(protocol::Envelope& e, std::function<void()> wake) {
  std::lock_guard lock(mu_);
  if (closed_) return true;  // dropped: nobody will take it
  if (items_.size() < capacity_) {
    items_.push_back(std::move(e));
    return true;
  }
  waiter_ = std::move(wake);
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
    if (waiter_ && items_.size() <= wakeAt_) {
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

bool Inbox::ReaderWaiting() const {
  std::lock_guard lock(mu_);
  return bool(waiter_);
}

}  // namespace net
