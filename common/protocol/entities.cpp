#include "common/protocol/entities.h"

#include <utility>

namespace protocol {

std::vector<hexmap::Hex> Footprint(const types::BuildingType& kind, hexmap::Hex anchor) {
  // Single-tile kinds, and unknown kinds, which still need a tile to be drawn
  // and clicked on, cover the anchor alone.
  const FootprintTiles tiles = FootprintOf(kind, anchor);
  std::vector<hexmap::Hex> out;
  out.reserve(size_t(tiles.Side * tiles.Side));
  for (hexmap::Hex h : tiles) out.push_back(h);
  return out;
}

std::vector<hexmap::Hex> Building::Footprint() const {
  return protocol::Footprint(Type, Hex);
}

bool Building::Covers(hexmap::Hex h) const {
  // The same square as Footprint, from the anchor.
  const int64_t side = FootprintOf(Type, Hex).Side;
  const int64_t dq = h.Q - Hex.Q, dr = h.R - Hex.R;
  return dq >= 0 && dq < side && dr >= 0 && dr < side;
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
