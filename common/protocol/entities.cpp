#include "common/protocol/entities.h"

#include <utility>

namespace protocol {

FootprintTiles FootprintOf(const types::BuildingType& kind, hexmap::Hex anchor) {
  FootprintTiles out;
  auto add = [&](int64_t dq, int64_t dr) { out.Tiles[out.Count++] = anchor.Add({dq, dr}); };
  switch (kind.Props().Footprint) {
    case 4:
      add(0, 0), add(1, 0), add(0, 1), add(1, 1);
      break;
    case 9:
      for (int64_t dq = 0; dq < 3; ++dq)
        for (int64_t dr = 0; dr < 3; ++dr) add(dq, dr);
      break;
    default:
      // Single-tile kinds, and unknown kinds, which still need a tile to be
      // drawn and clicked on.
      add(0, 0);
  }
  return out;
}

std::vector<hexmap::Hex> Footprint(const types::BuildingType& kind, hexmap::Hex anchor) {
  const FootprintTiles tiles = FootprintOf(kind, anchor);
  return {tiles.begin(), tiles.end()};
}

std::vector<hexmap::Hex> Building::Footprint() const {
  return protocol::Footprint(Type, Hex);
}

bool Building::Covers(hexmap::Hex h) const {
  // The same shapes as Footprint: a square of side 2 or 3 from the anchor.
  const int64_t dq = h.Q - Hex.Q, dr = h.R - Hex.R;
  switch (Type.Props().Footprint) {
    case 4:
      return dq >= 0 && dq < 2 && dr >= 0 && dr < 2;
    case 9:
      return dq >= 0 && dq < 3 && dr >= 0 && dr < 3;
    default:
      return dq == 0 && dr == 0;
  }
}

void Settler::SetCarry(types::ResourceType resource, types::BuildingType from, std::string kind) {
  Carrying = std::move(resource);
  CarryFrom = std::move(from);
  CarryKind = std::move(kind);
}

void Settler::ClearCarry() {
  Carrying = {};
  CarryFrom = {};
  CarryKind.clear();
}

bool StateDelta::Empty() const {
  return Tiles.empty() && Players.empty() && Buildings.empty() && RemovedBuildings.empty() &&
         Settlers.empty() && RemovedSettlers.empty() && Animals.empty() && RemovedAnimals.empty() &&
         Donkeys.empty() && RemovedDonkeys.empty() && Kings.empty() && RemovedKings.empty() &&
         Territory.empty() && Roads.empty() && !Bridges.has_value() && Deposits.empty();
}

}  // namespace protocol
