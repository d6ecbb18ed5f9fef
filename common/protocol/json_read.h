#pragma once
// Reading side of the JSON codecs, on simdjson's DOM. The rules are lenient
// on purpose, because a newer peer may add fields or send values this build
// does not expect: unknown keys are skipped, a missing key leaves the zero
// value, and a value of the wrong type (null included) leaves that one field
// at zero while every other field is still read. A number that does not fit
// the field counts as a wrong type.

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <cstring>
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

// One value of a parsed document. It lives in this namespace so that the
// readJson overloads of every record are found wherever they are declared.
struct JsonValue {
  simdjson::dom::element e;
};

// Parses a whole document with this thread's parser. The value stays valid
// until the next parseJson on the same thread.
common::Result<JsonValue> parseJson(std::string_view json);

inline void readJson(JsonValue v, std::string& out) {
  std::string_view s;
  if (v.e.get_string().get(s) == simdjson::SUCCESS) {
    out.assign(s.data(), s.size());
  } else {
    out.clear();
  }
}

inline void readJson(JsonValue v, int64_t& out) {
  int64_t n;
  out = v.e.get_int64().get(n) == simdjson::SUCCESS ? n : 0;
}

inline void readJson(JsonValue v, int32_t& out) {
  int64_t n;
  bool fits = v.e.get_int64().get(n) == simdjson::SUCCESS && n >= INT32_MIN && n <= INT32_MAX;
  out = fits ? static_cast<int32_t>(n) : 0;
}

inline void readJson(JsonValue v, bool& out) {
  bool b;
  out = v.e.get_bool().get(b) == simdjson::SUCCESS && b;
}

// Any JSON number; integers are converted.
inline void readJson(JsonValue v, double& out) {
  double d;
  out = v.e.get_double().get(d) == simdjson::SUCCESS ? d : 0;
}

inline void readJson(JsonValue v, types::Terrain& out) {
  readJson(v, out.Name);
}
inline void readJson(JsonValue v, types::ResourceType& out) {
  readJson(v, out.Name);
}
inline void readJson(JsonValue v, types::BuildingType& out) {
  readJson(v, out.Name);
}

// Key comparison for a reader written by hand (the envelope's; every record
// is read through its field table). The literal's length is known at compile
// time, so the comparison compiles to a few instructions instead of a
// library call.
template <size_t N>
bool is(std::string_view key, const char (&literal)[N]) {
  return key.size() == N - 1 && std::memcmp(key.data(), literal, N - 1) == 0;
}

// Calls f(key, value) for every member of an object, in document order; does
// nothing for any other kind of value.
template <typename F>
void forEachField(JsonValue v, F&& f) {
  simdjson::dom::object object;
  if (v.e.get_object().get(object) != simdjson::SUCCESS) return;
  for (simdjson::dom::key_value_pair member : object) f(member.key, JsonValue{member.value});
}

// A list; an element of the wrong type becomes a zero element, so positions
// in the list are kept.
template <typename T>
void readJson(JsonValue v, std::vector<T>& out) {
  out.clear();
  simdjson::dom::array array;
  if (v.e.get_array().get(array) != simdjson::SUCCESS) return;
  out.reserve(array.size());
  for (simdjson::dom::element item : array) readJson(JsonValue{item}, out.emplace_back());
}

// Present (even empty) only when the value is a list.
template <typename T>
void readJson(JsonValue v, std::optional<std::vector<T>>& out) {
  out.reset();
  if (!v.e.is_array()) return;
  readJson(v, out.emplace());
}

template <typename V>
void readJson(JsonValue v, std::map<std::string, V>& out) {
  out.clear();
  forEachField(v, [&](std::string_view k, JsonValue x) { readJson(x, out[std::string(k)]); });
}

template <typename V>
void readJson(JsonValue v, std::unordered_map<std::string, V>& out) {
  out.clear();
  forEachField(v, [&](std::string_view k, JsonValue x) { readJson(x, out[std::string(k)]); });
}

inline void readJson(JsonValue v, types::ResourceTable& out) {
  out.clear();
  forEachField(v,
               [&](std::string_view k, JsonValue x) { readJson(x, out[types::ResourceType(k)]); });
}

// Fewer entries than slots leave the rest at zero; extra entries are ignored.
inline void readJson(JsonValue v, types::ResourceArray& out) {
  out.fill(0);
  simdjson::dom::array array;
  if (v.e.get_array().get(array) != simdjson::SUCCESS) return;
  size_t i = 0;
  for (simdjson::dom::element item : array) {
    if (i == out.size()) break;
    readJson(JsonValue{item}, out[i++]);
  }
}

}  // namespace protocol
