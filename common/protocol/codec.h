#pragma once
// JSON text of a single record, in both directions. Defined for every record
// of messages.h and entities.h.

#include <string>
#include <string_view>

#include "common/result.h"

namespace protocol {

// Fails, producing nothing, when a value cannot be written: a NaN or infinite
// number, or text that is not valid UTF-8.
template <typename T>
common::Result<std::string> ToJson(const T& record);

// Reads leniently into `out`, which is reset to the zero record first: unknown
// keys are skipped, missing keys and values of the wrong type leave zeros.
// Fails only when the text is not JSON or not an object; `out` then holds the
// zero record.
template <typename T>
common::Result<void> FromJson(std::string_view json, T& out);

}  // namespace protocol
