#pragma once
// A GL context without any display (EGL on Mesa's surfaceless platform), for
// tests and tools that draw into images and read the pixels back.

#include <memory>

#include "common/result.h"

namespace platform {

namespace detail {
class Device;
}

class HeadlessGL {
 public:
  static common::Result<std::unique_ptr<HeadlessGL>> Create();
  ~HeadlessGL();
  detail::Device& device() { return *device_; }

 private:
  HeadlessGL() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<detail::Device> device_;
};

}  // namespace platform
