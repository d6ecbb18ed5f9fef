#pragma once
// The keys of the economy's records in a save (economy_save.h), declared
// apart from the records in world.h because no message carries them and
// only the save and its tests need them.

#include <algorithm>
#include <tuple>

#include "common/protocol/fields.h"
#include "server/world/world.h"

template <>
struct protocol::Fields<server::Workshop> {
  using W = server::Workshop;
  static constexpr auto List = std::tuple{
      Field("phase", &W::Phase, Within{0, 3}),
      Field("progress", &W::Progress),
      Field("target", &W::Target),
      Field("spot", &W::Spot),
      Field("quarry", &W::Quarry),
      Field("waitUntil", &W::WaitUntil),
      Field("sinceMeal", &W::SinceMeal),
      Field("held", &W::Held),
      Field("made", &W::Made),
      Field("pantry", &W::Pantry),
      Field("tooled", &W::Tooled),
      Field("nextRecipe", &W::NextRecipe),
      Field("making", &W::Making),
  };
};

template <>
struct protocol::Fields<server::Errand> {
  using E = server::Errand;
  static constexpr auto List = std::tuple{
      Field("from", &E::From),     Field("to", &E::To),           Field("good", &E::Good),
      Field("amount", &E::Amount), Field("forFood", &E::ForFood), Field("loaded", &E::Loaded),
  };
};

template <>
struct protocol::Fields<server::Trip> {
  using T = server::Trip;
  static constexpr auto List = std::tuple{
      Field("post", &T::Post),
      Field("partner", &T::Partner),
      Field("back", &T::Back),
  };
};

// No walk is anywhere near 2^20 tiles long; the bound keeps a damaged save
// from asking for one.
template <>
struct protocol::Fields<server::Walk> {
  using W = server::Walk;
  static constexpr auto List = std::tuple{
      Field("path", &W::Path),
      Field("next", &W::Next, Within{0, 1 << 20}),
      Field("arrive", &W::ArriveTick),
  };
  // A walk never stands beyond its last tile, whatever the save says.
  static void AfterRead(W& walk) { walk.Next = std::min(walk.Next, walk.Path.size()); }
};
