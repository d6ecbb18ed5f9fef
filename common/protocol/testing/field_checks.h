#pragma once
// A check for the tests of every field table: that a record's table names
// each of its members exactly once, each under a key of its own. Round trips
// cannot find a member left out of a table, since it is then left out of
// both the text and the record read back.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/protocol/fields.h"

namespace protocol::testing {

// Converts to anything, so that counting how many of these a record's braces
// take counts the record's members. Never called: it only appears in
// unevaluated requirements.
struct AnyValue {
  template <typename T>
  operator T() const;
};

template <typename T, size_t... I>
constexpr bool takesInitializers(std::index_sequence<I...>) {
  return requires {
    T{(void(I), AnyValue{})...};
  };
}

// The number of members of the aggregate T.
template <typename T, size_t N = 0>
constexpr size_t MemberCount() {
  if constexpr (takesInitializers<T>(std::make_index_sequence<N + 1>{})) {
    return MemberCount<T, N + 1>();
  } else {
    return N;
  }
}

// What is wrong with `list` as a table of T: a member missing or named twice,
// a key used twice. Empty when every member is declared once.
template <typename T, typename List>
std::string FaultsOf(const List& list) {
  std::string faults;
  const T record{};
  const auto* base = reinterpret_cast<const char*>(&record);
  std::set<std::ptrdiff_t> members;
  std::set<std::string_view> keys;
  size_t declared = 0;
  std::apply(
      [&](const auto&... f) {
        auto check = [&](const auto& field) {
          ++declared;
          const auto* at = reinterpret_cast<const char*>(&(record.*field.Ptr));
          if (!members.insert(at - base).second)
            faults += "a member is declared twice, the second time as \"" + std::string(field.Key) +
                      "\"; ";
          if (!keys.insert(field.Key).second)
            faults += "key \"" + std::string(field.Key) + "\" is used twice; ";
        };
        (check(f), ...);
      },
      list);
  const size_t count = MemberCount<T>();
  if (declared != count)
    faults +=
        std::to_string(declared) + " fields declared for " + std::to_string(count) + " members; ";
  return faults;
}

template <Described T>
std::string TableFaults() {
  return FaultsOf<T>(Fields<T>::List);
}

}  // namespace protocol::testing
