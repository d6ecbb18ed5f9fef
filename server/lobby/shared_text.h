#pragma once
// An encoded message as the text every receiver of a broadcast shares.

#include <memory>
#include <string>

#include "common/result.h"
#include "server/base/log.h"

namespace server {

// Nothing, with a log line, when the message could not be encoded.
inline std::shared_ptr<const std::string> SharedText(common::Result<std::string> text) {
  if (!text) {
    Log("cannot encode a message: " + text.error().message);
    return nullptr;
  }
  return std::make_shared<const std::string>(std::move(*text));
}

}  // namespace server
