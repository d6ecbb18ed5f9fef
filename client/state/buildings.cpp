/*
 * Answers questions about buildings and their workers from the records alone and keeps no state:
 * the two worker tests first look up the workplace, then apply the building tests to it.
 */
#include "client/state/buildings.h"

namespace state {

int FootprintSide(const types::BuildingType& kind) {
  const int size = kind.Props().Footprint;
  // A footprint of 9 gives side 3 and 4 gives side 2; any other value falls back to 1.
  return size == 9 ? 3 : size == 4 ? 2 : 1;
}

bool BuildingStarved(const protocol::Building& b) {
  const types::BuildingProps& p = b.Type.Props();
  return !p.Consume.Name.empty() && p.ConsumeAmount != 0 && b.Occupied && b.Input < p.ConsumeAmount;
}

bool WorksIndoors(const types::BuildingType& kind) {
  return kind == "Mill" || kind == "Bakery" || kind == "Butcher";
}

const protocol::Building* Workplace(const Game& g, const protocol::Settler& s) {
  if (s.BuildingID.empty()) return nullptr;
  auto it = g.Buildings.find(s.BuildingID);
  // The pointer leads into g.Buildings, so a removal or a new snapshot can end its life.
  return it == g.Buildings.end() ? nullptr : &it->second;
}

bool WorkerStarved(const Game& g, const protocol::Settler& s) {
  if (s.Role != protocol::RoleWorker || g.Moving(s.ID)) return false;
  const protocol::Building* b = Workplace(g, s);
  return b && s.Hex == b->Hex && BuildingStarved(*b);
}

bool WorkerIndoors(const Game& g, const protocol::Settler& s) {
  if (s.Role != protocol::RoleWorker) return false;
  const protocol::Building* b = Workplace(g, s);
  return b && WorksIndoors(b->Type) && s.Hex == b->Hex && !BuildingStarved(*b);
}

}  // namespace state
