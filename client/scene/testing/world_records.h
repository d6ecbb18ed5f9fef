#pragma once
// World records for the in-game tests' small worlds.

#include "common/hex/hex.h"
#include "common/protocol/entities.h"

namespace scene::testing {

// A building of `kind` at h, `construction` per cent built.
inline protocol::Building building(const char* id, const char* owner, hexmap::Hex h,
                                   const char* kind, int construction) {
  protocol::Building b;
  b.ID = id;
  b.OwnerID = owner;
  b.Hex = h;
  b.Type.Name = kind;
  b.Construction = construction;
  return b;
}

}  // namespace scene::testing
