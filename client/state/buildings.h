#pragma once
// What the game's rules make of the records of buildings and their workers:
// the shape of a footprint, a workshop that lacks its input, and the workers
// who work inside their workplace, out of sight. The drawing shows the world
// by these, but they are facts of the game, not of its look. Game thread only.

#include "client/state/game.h"
#include "common/catalog/buildings.h"
#include "common/protocol/entities.h"

namespace state {

// A footprint is a square of 1, 2 or 3 hexes a side, anchored at the
// building's hex and reaching toward larger Q and R; this is its side.
int FootprintSide(const types::BuildingType& kind);

// A building lacks its input when it consumes something, has a worker and
// holds less than one batch; it then stands idle.
bool BuildingStarved(const protocol::Building& b);

// Mills, bakeries and butchers do their work indoors.
bool WorksIndoors(const types::BuildingType& kind);

// The building the settler works at or for; nullptr when it has none or the
// world does not know it.
const protocol::Building* Workplace(const Game& g, const protocol::Settler& s);

// A worker at its workplace's anchor hex, not walking, while the workplace
// lacks its input: it waits there instead of working.
bool WorkerStarved(const Game& g, const protocol::Settler& s);

// A worker at work inside its indoor workplace: on the workplace's anchor hex
// while the workplace has its input. Nobody sees it; one whose workplace
// lacks its input waits outside.
bool WorkerIndoors(const Game& g, const protocol::Settler& s);

}  // namespace state
