#pragma once
// Things made once per graphics context — pictures built at first use,
// compiled shaders — live in the current context's cache and die with it, so
// a new context (a new window, the next test) never sees another's textures.

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The current context's slot for `key`; empty until something is stored.
std::shared_ptr<void>& ContextCacheSlot(const std::string& key);

// ContextCached returns the value stored under `key`, making it with `make`
// the first time it is asked for in this context.
template <class T, class Make>
T& ContextCached(const std::string& key, Make&& make) {
  std::shared_ptr<void>& slot = ContextCacheSlot(key);
  if (!slot) slot = std::make_shared<T>(make());
  return *static_cast<T*>(slot.get());
}

}  // namespace platform
