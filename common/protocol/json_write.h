#pragma once
// Writing side of the JSON codecs: a thin layer over RapidJSON's Writer that
// remembers whether any value could not be written (a NaN or infinity, or
// text that is not valid UTF-8), so that a record is either encoded whole or
// reported as an error and not sent at all.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/catalog/buildings.h"
#include "common/catalog/resources.h"
#include "common/catalog/terrain.h"
#include "common/result.h"

namespace protocol {

class JsonWriter {
 public:
  explicit JsonWriter(size_t expectedSize = 256);

  void startObject() { ok_ &= writer_.StartObject(); }
  void endObject() { ok_ &= writer_.EndObject(); }
  void startArray() { ok_ &= writer_.StartArray(); }
  void endArray() { ok_ &= writer_.EndArray(); }
  void key(std::string_view k) { ok_ &= writer_.Key(k.data(), sizeLimit(k)); }
  // A key of a field table, whose length is a small constant: it needs no
  // check, and the call stays small enough to be inlined.
  void fieldKey(const char* k, rapidjson::SizeType length) { ok_ &= writer_.Key(k, length); }
  void string(std::string_view s) { ok_ &= writer_.String(s.data(), sizeLimit(s)); }
  void int32(int32_t v) { ok_ &= writer_.Int(v); }
  void int64(int64_t v) { ok_ &= writer_.Int64(v); }
  void boolean(bool v) { ok_ &= writer_.Bool(v); }
  void null() { ok_ &= writer_.Null(); }
  // Fails on NaN and infinities, which JSON cannot carry.
  void real(double v) { ok_ &= writer_.Double(v); }
  // A complete JSON value written as it is; the caller produced it with this
  // writer, so it needs no checking.
  void raw(std::string_view json) {
    ok_ &= writer_.RawValue(json.data(), json.size(), rapidjson::kObjectType);
  }

  // The finished text, or an error when anything could not be written.
  common::Result<std::string> finish(std::string_view what);

 private:
  // RapidJSON counts in 32 bits; longer texts cannot be written.
  rapidjson::SizeType sizeLimit(std::string_view s);

  rapidjson::StringBuffer buffer_;
  rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                    rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>
      writer_;
  bool ok_ = true;
};

inline void writeJson(JsonWriter& o, std::string_view v) {
  o.string(v);
}
inline void writeJson(JsonWriter& o, const std::string& v) {
  o.string(v);
}
inline void writeJson(JsonWriter& o, int32_t v) {
  o.int32(v);
}
inline void writeJson(JsonWriter& o, int64_t v) {
  o.int64(v);
}
inline void writeJson(JsonWriter& o, bool v) {
  o.boolean(v);
}
inline void writeJson(JsonWriter& o, double v) {
  o.real(v);
}
inline void writeJson(JsonWriter& o, const types::Terrain& v) {
  o.string(v.Name);
}
inline void writeJson(JsonWriter& o, const types::ResourceType& v) {
  o.string(v.Name);
}
inline void writeJson(JsonWriter& o, const types::BuildingType& v) {
  o.string(v.Name);
}

inline void writeJson(JsonWriter& o, const types::ResourceTable& table) {
  o.startObject();
  for (const auto& [kind, amount] : table) {
    o.key(kind.Name);
    o.int32(amount);
  }
  o.endObject();
}

inline void writeJson(JsonWriter& o, const types::ResourceArray& slots) {
  o.startArray();
  for (int32_t n : slots) o.int32(n);
  o.endArray();
}

template <typename T>
void writeJson(JsonWriter& o, const std::vector<T>& list) {
  o.startArray();
  for (const T& item : list) writeJson(o, item);
  o.endArray();
}

template <typename V>
void writeJson(JsonWriter& o, const std::map<std::string, V>& table) {
  o.startObject();
  for (const auto& [k, v] : table) {
    o.key(k);
    writeJson(o, v);
  }
  o.endObject();
}

// Hash tables go out sorted by key, as an ordered one would, so that one
// table always gives the same text.
template <typename V>
void writeJson(JsonWriter& o, const std::unordered_map<std::string, V>& table) {
  std::vector<const typename std::unordered_map<std::string, V>::value_type*> rows;
  rows.reserve(table.size());
  for (const auto& row : table) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  o.startObject();
  for (const auto* row : rows) {
    o.key(row->first);
    writeJson(o, row->second);
  }
  o.endObject();
}

// Nothing is written as null, which reads back as nothing.
template <typename T>
void writeJson(JsonWriter& o, const std::optional<T>& v) {
  if (v) {
    writeJson(o, *v);
  } else {
    o.null();
  }
}

// The zero values that "omit when empty" fields leave out.
inline bool isEmpty(int32_t v) {
  return v == 0;
}
inline bool isEmpty(int64_t v) {
  return v == 0;
}
inline bool isEmpty(bool v) {
  return !v;
}
inline bool isEmpty(double v) {
  return v == 0;
}
inline bool isEmpty(const std::string& v) {
  return v.empty();
}
inline bool isEmpty(const types::ResourceType& v) {
  return v.Name.empty();
}
inline bool isEmpty(const types::BuildingType& v) {
  return v.Name.empty();
}
template <typename T>
bool isEmpty(const std::vector<T>& v) {
  return v.empty();
}
template <typename K, typename V>
bool isEmpty(const std::map<K, V>& v) {
  return v.empty();
}
// Only an optional that holds nothing is empty: one that holds an empty list
// carries a value.
template <typename T>
bool isEmpty(const std::optional<T>& v) {
  return !v.has_value();
}

}  // namespace protocol
