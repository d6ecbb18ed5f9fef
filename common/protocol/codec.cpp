/*
 * Wraps the per-record readJson and writeJson overloads into whole-text conversion, with template
 * bodies kept here and instantiated for a fixed list of records.
 */
#include "common/protocol/codec.h"

#include "common/protocol/json_records.h"

namespace protocol {

template <typename T>
common::Result<std::string> ToJson(const T& record) {
  JsonWriter o;
  writeJson(o, record);
  return o.finish("record");
}

template <typename T>
common::Result<void> FromJson(std::string_view json, T& out) {
  out = T{};
  auto root = parseJson(json);
  if (!root) return common::Unexpected{root.error()};
  if (!root->e.is_object()) return common::Fail("json: payload is not an object");
  readJson(*root, out);
  return {};
}

#define KOLTA_INSTANTIATE_CODEC(T)                                 \
  template common::Result<std::string> ToJson<T>(const T& record); \
  template common::Result<void> FromJson<T>(std::string_view json, T & out);
// A record absent from this list still compiles against codec.h, but its callers fail to link.
KOLTA_PROTOCOL_RECORDS(KOLTA_INSTANTIATE_CODEC)
#undef KOLTA_INSTANTIATE_CODEC

}  // namespace protocol
