/*
 * Collects JSON text in a buffer. One failed write clears ok_ for good, and finish then returns an
 * error instead of the text.
 */
#include "common/protocol/json_write.h"

#include <limits>

namespace protocol {

JsonWriter::JsonWriter(size_t expectedSize) : buffer_(nullptr, expectedSize), writer_(buffer_) {}

rapidjson::SizeType JsonWriter::sizeLimit(std::string_view s) {
  if (s.size() > std::numeric_limits<rapidjson::SizeType>::max()) {
    ok_ = false;
    return 0;
  }
  return static_cast<rapidjson::SizeType>(s.size());
}

common::Result<std::string> JsonWriter::finish(std::string_view what) {
  // IsComplete is also false while an object or array is still open, or before any value was
  // written.
  if (!ok_ || !writer_.IsComplete()) {
    return common::Fail(std::string(what) +
                        ": not encodable (NaN or infinite number, or text that is not UTF-8)");
  }
  return std::string(buffer_.GetString(), buffer_.GetSize());
}

}  // namespace protocol
