#pragma once
// Field tables: each record that travels or is saved as JSON names its fields
// once, as a key, the member that holds it and how it is written. Readers and
// writers of every such record are derived from its table (json_records.h),
// so a key is never spelled twice and a field cannot be written under one
// name and read under another.
//
// The tables are ours and written by hand because C++20 has no reflection,
// and the Debian archive holds no reflection library that builds cleanly for
// C++20 on both g++ 12 and clang 14. A table is a plain constexpr tuple:
// reading one costs what the old hand-written chains of key comparisons cost,
// because the keys and member pointers are constants the compiler folds.
//
// A record declares its table by specialising Fields:
//
//   template <>
//   struct Fields<Tile> {
//     static constexpr auto List = std::tuple{
//         Field("hex", &Tile::Hex),
//         Field("terrain", &Tile::Terrain),
//         Field("trees", &Tile::Trees, OmitEmpty),
//     };
//   };
//
// The order of the list is the order of the keys on the wire. A table may
// also have `static void AfterRead(T&)`, run after every read of the record,
// for a rule that ties one field to another.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>

#include "common/hex/hex.h"

namespace protocol {

// How a field is written; reading is the same for every rule but Within.
//
// Always: written whatever its value.
struct Always {};
// OmitEmpty: left out when it holds its zero value (0, false, "", an empty
// list or table), or, for an optional, when it holds nothing: an optional
// that holds an empty list is written, because an empty list can mean
// something that leaving the key out does not.
struct OmitEmptyRule {};
inline constexpr OmitEmptyRule OmitEmpty{};
// Within: a member kept in a type of its own (an enum, a size) that travels
// as a plain integer, the enum's underlying type or a 64-bit one. A value
// read is clamped into [Lo, Hi], so that a save or peer cannot put an enum
// out of its range or a position far beyond its list.
struct Within {
  int64_t Lo = 0;
  int64_t Hi = 0;
};

// The key's length is part of the type, so that comparing a key read from a
// document with it is a length test and a memcmp of a constant size, which
// the compiler turns into a few instructions; keys are compared millions of
// times per snapshot.
template <typename C, typename M, typename Rule, size_t N>
struct FieldOf {
  static constexpr size_t Length = N;
  std::string_view Key;
  M C::*Ptr;
  Rule How;

  bool Is(std::string_view k) const {
    return k.size() == Length && std::memcmp(k.data(), Key.data(), Length) == 0;
  }
};

template <size_t N, typename C, typename M, typename Rule = Always>
constexpr FieldOf<C, M, Rule, N - 1> Field(const char (&key)[N], M C::*ptr, Rule how = {}) {
  return {std::string_view(key, N - 1), ptr, how};
}

// The table of record T; records without one have none.
template <typename T>
struct Fields {};

template <typename T>
concept Described = requires {
  Fields<T>::List;
};

// Tile coordinates, which nearly every record carries.
template <>
struct Fields<hexmap::Hex> {
  static constexpr auto List = std::tuple{
      Field("q", &hexmap::Hex::Q),
      Field("r", &hexmap::Hex::R),
  };
};

}  // namespace protocol
