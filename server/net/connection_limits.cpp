/*
 * Keeps the counts of open connections in one block shared by the limits and the slots they hand
 * out. Admit raises the counts and returns a slot, and release lowers them when that slot is
 * destroyed or overwritten. The counts have no lock, so admitting and releasing must stay on one
 * thread.
 */
#include "server/net/connection_limits.h"

#include <unordered_map>

namespace server {

namespace detail {
struct ConnectionCounts {
  size_t maxTotal = 0, maxPerAddress = 0;
  size_t total = 0;
  std::unordered_map<std::string, size_t> perAddress;
};
}  // namespace detail

ConnectionLimits::ConnectionLimits(size_t total, size_t perAddress)
    : counts_(std::make_shared<detail::ConnectionCounts>()) {
  counts_->maxTotal = total;
  counts_->maxPerAddress = perAddress;
}

std::optional<ConnectionSlot> ConnectionLimits::Admit(const std::string& address) {
  // Checked before anything is counted, so a refusal leaves no entry behind. With caps 10 and 2, a
  // third connection from one address is refused at a total of 2.
  if (counts_->total >= counts_->maxTotal || From(address) >= counts_->maxPerAddress)
    return std::nullopt;
  ++counts_->total;
  ++counts_->perAddress[address];
  return ConnectionSlot(counts_, address);
}

size_t ConnectionLimits::Total() const {
  return counts_->total;
}

size_t ConnectionLimits::From(const std::string& address) const {
  auto it = counts_->perAddress.find(address);
  return it == counts_->perAddress.end() ? 0 : it->second;
}

ConnectionSlot::ConnectionSlot(std::shared_ptr<detail::ConnectionCounts> counts,
                               std::string address)
    : counts_(std::move(counts)), address_(std::move(address)) {}

// Moving leaves the other slot's pointer null, which tells release that it no longer holds a
// place.
ConnectionSlot::ConnectionSlot(ConnectionSlot&& other) noexcept
    : counts_(std::move(other.counts_)), address_(std::move(other.address_)) {}

ConnectionSlot& ConnectionSlot::operator=(ConnectionSlot&& other) noexcept {
  if (this != &other) {
    // Without this the place held so far would stay counted for good.
    release();
    counts_ = std::move(other.counts_);
    address_ = std::move(other.address_);
  }
  return *this;
}

ConnectionSlot::~ConnectionSlot() {
  release();
}

void ConnectionSlot::release() {
  if (!counts_) return;  // moved from
  --counts_->total;
  auto it = counts_->perAddress.find(address_);
  // Addresses without connections are forgotten, so that the table does not
  // grow with every address that ever connected.
  if (--it->second == 0) counts_->perAddress.erase(it);
  counts_.reset();
}

}  // namespace server
