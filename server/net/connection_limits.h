#pragma once
// The caps on connections: so many in all and so many from one address, so
// that one machine cannot take every connection the server is willing to
// hold. A connection holds its place for as long as it lives, as a slot;
// the slot gives the place back when it is destroyed. Serving thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace server {

class ConnectionSlot;
namespace detail {
struct ConnectionCounts;
}

class ConnectionLimits {
 public:
  ConnectionLimits(size_t total, size_t perAddress);

  // A place for one more connection from `address`, or nothing when either
  // cap is reached.
  std::optional<ConnectionSlot> Admit(const std::string& address);

  size_t Total() const;
  size_t From(const std::string& address) const;

 private:
  std::shared_ptr<detail::ConnectionCounts> counts_;
};

class ConnectionSlot {
 public:
  ConnectionSlot(ConnectionSlot&& other) noexcept;
  ConnectionSlot& operator=(ConnectionSlot&& other) noexcept;
  ~ConnectionSlot();

 private:
  friend class ConnectionLimits;
  void release();
  ConnectionSlot(std::shared_ptr<detail::ConnectionCounts> counts, std::string address);

  // Shared so that a slot outliving the limits (a session destroyed with
  // the I/O context, after the server) still has counts to give back to.
  std::shared_ptr<detail::ConnectionCounts> counts_;
  std::string address_;
};

}  // namespace server
