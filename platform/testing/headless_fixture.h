#pragma once
// A GoogleTest fixture with a headless GL context, for tests that draw into
// images and check their pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/headless.h"
#include "platform/image.h"

namespace platform::testing {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto gl = HeadlessGL::Create();
    ASSERT_TRUE(gl) << gl.error().message;
    gl_ = std::move(*gl);
  }
  void TearDown() override { gl_.reset(); }

  struct RGBA {
    int r, g, b, a;
  };
  static RGBA At(const std::vector<uint8_t>& px, int w, int x, int y) {
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  std::unique_ptr<HeadlessGL> gl_;
};

}  // namespace platform::testing
