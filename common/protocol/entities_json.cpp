/*
 * Converts the world records to and from JSON, with one readJson and one writeJson for each. A
 * reader resets its target, then passes each known key's value to the overload for that member's
 * type; a writer emits the keys in a fixed order. Snapshots and deltas reach the entity overloads
 * through their lists. The halves depend on each other: a writer may leave a key out only because
 * the reader's reset restores the same empty value. A new member therefore needs a branch in the
 * reader and a line in the writer, or it is lost on a round trip.
 */
#include "common/protocol/json_records.h"

namespace protocol {

void readJson(JsonValue v, Tile& out) {
  // Without this reset a reused target would keep old values for omitted keys: a Tile holding
  // Trees 3, read from text without "trees", would still say 3 instead of 0.
  out = {};
  // Values are placed by key, so the order of keys in the text does not matter for reading. A key
  // that matches no branch is ignored, which lets a peer send members unknown here.
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "hex")) {
      readJson(x, out.Hex);
    } else if (is(k, "terrain")) {
      readJson(x, out.Terrain);
    } else if (is(k, "trees")) {
      readJson(x, out.Trees);
    }
  });
}

void writeJson(JsonWriter& o, const Tile& in) {
  o.startObject();
  field(o, "hex", in.Hex);
  field(o, "terrain", in.Terrain);
  // Zero trees leave the key out, so Tile{} becomes {"hex":{"q":0,"r":0},"terrain":""}.
  fieldOmitEmpty(o, "trees", in.Trees);
  o.endObject();
}

void readJson(JsonValue v, Player& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "id")) {
      readJson(x, out.ID);
    } else if (is(k, "name")) {
      readJson(x, out.Name);
    } else if (is(k, "color")) {
      readJson(x, out.Color);
    } else if (is(k, "isBot")) {
      readJson(x, out.IsBot);
    } else if (is(k, "stock")) {
      readJson(x, out.Stock);
    } else if (is(k, "avail")) {
      readJson(x, out.Avail);
    } else if (is(k, "population")) {
      readJson(x, out.Population);
    } else if (is(k, "populationCap")) {
      readJson(x, out.PopulationCap);
    } else if (is(k, "laborShortage")) {
      readJson(x, out.LaborShortage);
    }
  });
}

// The order of these calls is the order on the wire and follows Fields<Player> in entities.h. Keep
// the two lists in step, including which keys may be omitted.
void writeJson(JsonWriter& o, const Player& in) {
  o.startObject();
  field(o, "id", in.ID);
  field(o, "name", in.Name);
  field(o, "color", in.Color);
  field(o, "isBot", in.IsBot);
  field(o, "stock", in.Stock);
  // Treated differently from stock just above: an empty stock is still written as {}, while an
  // empty avail disappears.
  fieldOmitEmpty(o, "avail", in.Avail);
  field(o, "population", in.Population);
  field(o, "populationCap", in.PopulationCap);
  fieldOmitEmpty(o, "laborShortage", in.LaborShortage);
  o.endObject();
}

void readJson(JsonValue v, Building& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "id")) {
      readJson(x, out.ID);
    } else if (is(k, "ownerId")) {
      readJson(x, out.OwnerID);
    } else if (is(k, "hex")) {
      readJson(x, out.Hex);
    } else if (is(k, "type")) {
      readJson(x, out.Type);
    } else if (is(k, "occupied")) {
      readJson(x, out.Occupied);
    } else if (is(k, "construction")) {
      readJson(x, out.Construction);
    } else if (is(k, "priority")) {
      readJson(x, out.Priority);
    } else if (is(k, "output")) {
      readJson(x, out.Output);
    } else if (is(k, "input")) {
      readJson(x, out.Input);
    } else if (is(k, "food")) {
      readJson(x, out.Food);
    } else if (is(k, "build")) {
      // Fills the fixed resource slots, as tradeSend does below. A text without these keys leaves
      // every slot at the 0 set by the reset.
      readJson(x, out.Build);
    } else if (is(k, "tradeTarget")) {
      readJson(x, out.TradeTarget);
    } else if (is(k, "tradeSend")) {
      readJson(x, out.TradeSend);
    }
  });
}

void writeJson(JsonWriter& o, const Building& in) {
  o.startObject();
  field(o, "id", in.ID);
  field(o, "ownerId", in.OwnerID);
  field(o, "hex", in.Hex);
  field(o, "type", in.Type);
  field(o, "occupied", in.Occupied);
  field(o, "construction", in.Construction);
  // From here to food, and again for tradeTarget, a key appears only when it holds something. With
  // Output 2 and the other optional members empty, "output":2 stands directly between construction
  // and build.
  fieldOmitEmpty(o, "priority", in.Priority);
  fieldOmitEmpty(o, "output", in.Output);
  fieldOmitEmpty(o, "input", in.Input);
  fieldOmitEmpty(o, "food", in.Food);
  field(o, "build", in.Build);
  fieldOmitEmpty(o, "tradeTarget", in.TradeTarget);
  field(o, "tradeSend", in.TradeSend);
  o.endObject();
}

void readJson(JsonValue v, Settler& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "id")) {
      readJson(x, out.ID);
    } else if (is(k, "ownerId")) {
      readJson(x, out.OwnerID);
    } else if (is(k, "role")) {
      readJson(x, out.Role);
    } else if (is(k, "hex")) {
      readJson(x, out.Hex);
    } else if (is(k, "buildingId")) {
      readJson(x, out.BuildingID);
    } else if (is(k, "carrying")) {
      readJson(x, out.Carrying);
    } else if (is(k, "carryFrom")) {
      readJson(x, out.CarryFrom);
    } else if (is(k, "carryKind")) {
      readJson(x, out.CarryKind);
    } else if (is(k, "fed")) {
      readJson(x, out.Fed);
    }
  });
}

// The identity, role and position are always present, even when empty; the remaining keys describe
// a state the settler may not be in.
void writeJson(JsonWriter& o, const Settler& in) {
  o.startObject();
  field(o, "id", in.ID);
  field(o, "ownerId", in.OwnerID);
  field(o, "role", in.Role);
  field(o, "hex", in.Hex);
  fieldOmitEmpty(o, "buildingId", in.BuildingID);
  // The three carry keys are omitted independently of each other. After Settler::ClearCarry all of
  // them are empty, so none is written, and the reader's reset gives the same empty-handed
  // settler.
  fieldOmitEmpty(o, "carrying", in.Carrying);
  fieldOmitEmpty(o, "carryFrom", in.CarryFrom);
  fieldOmitEmpty(o, "carryKind", in.CarryKind);
  fieldOmitEmpty(o, "fed", in.Fed);
  o.endObject();
}

void readJson(JsonValue v, Animal& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "id")) {
      readJson(x, out.ID);
    } else if (is(k, "hex")) {
      readJson(x, out.Hex);
    } else if (is(k, "kind")) {
      readJson(x, out.Kind);
    }
  });
}

void writeJson(JsonWriter& o, const Animal& in) {
  o.startObject();
  field(o, "id", in.ID);
  field(o, "hex", in.Hex);
  // An animal without a kind is written with id and hex alone.
  fieldOmitEmpty(o, "kind", in.Kind);
  o.endObject();
}

void readJson(JsonValue v, Donkey& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "id")) {
      readJson(x, out.ID);
    } else if (is(k, "ownerId")) {
      readJson(x, out.OwnerID);
    } else if (is(k, "hex")) {
      readJson(x, out.Hex);
    } else if (is(k, "cargo")) {
      // An unladen donkey arrives without this key, and the reset has already left Cargo empty for
      // it.
      readJson(x, out.Cargo);
    }
  });
}

void writeJson(JsonWriter& o, const Donkey& in) {
  o.startObject();
  field(o, "id", in.ID);
  field(o, "ownerId", in.OwnerID);
  field(o, "hex", in.Hex);
  fieldOmitEmpty(o, "cargo", in.Cargo);
  o.endObject();
}

// A king has no id of its own: ownerId identifies him, and StateDelta::RemovedKings lists owner
// ids to match.
void readJson(JsonValue v, King& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "ownerId")) {
      readJson(x, out.OwnerID);
    } else if (is(k, "q")) {
      readJson(x, out.Q);
    } else if (is(k, "r")) {
      readJson(x, out.R);
    } else if (is(k, "yaw")) {
      readJson(x, out.Yaw);
    } else if (is(k, "carrying")) {
      readJson(x, out.Carrying);
    }
  });
}

void writeJson(JsonWriter& o, const King& in) {
  o.startObject();
  field(o, "ownerId", in.OwnerID);
  // Position is fractional, so q and r go out as floating-point numbers, 2 as 2.0, and are written
  // even at 0. A NaN or infinite value here makes ToJson fail for the whole record around it.
  field(o, "q", in.Q);
  field(o, "r", in.R);
  // A yaw of exactly 0 is left out and reads back as 0.
  fieldOmitEmpty(o, "yaw", in.Yaw);
  fieldOmitEmpty(o, "carrying", in.Carrying);
  o.endObject();
}

void readJson(JsonValue v, Deposit& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "hex")) {
      readJson(x, out.Hex);
    } else if (is(k, "ore")) {
      readJson(x, out.Ore);
    }
  });
}

// Both keys are written unconditionally, so a deposit has the same two keys whatever it holds.
void writeJson(JsonWriter& o, const Deposit& in) {
  o.startObject();
  field(o, "hex", in.Hex);
  field(o, "ore", in.Ore);
  o.endObject();
}

void readJson(JsonValue v, WorldSnapshot& out) {
  // Drops every list and table of an earlier snapshot, so a missing key reads as empty and not as
  // the old world.
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "tick")) {
      readJson(x, out.Tick);
    } else if (is(k, "tickHz")) {
      readJson(x, out.TickHz);
    } else if (is(k, "mapRadius")) {
      readJson(x, out.MapRadius);
    } else if (is(k, "youId")) {
      readJson(x, out.YouID);
    } else if (is(k, "gameName")) {
      readJson(x, out.GameName);
    } else if (is(k, "paused")) {
      readJson(x, out.Paused);
    } else if (is(k, "tiles")) {
      readJson(x, out.Tiles);
    } else if (is(k, "players")) {
      readJson(x, out.Players);
    } else if (is(k, "buildings")) {
      readJson(x, out.Buildings);
    } else if (is(k, "settlers")) {
      readJson(x, out.Settlers);
    } else if (is(k, "animals")) {
      readJson(x, out.Animals);
    } else if (is(k, "donkeys")) {
      readJson(x, out.Donkeys);
    } else if (is(k, "kings")) {
      readJson(x, out.Kings);
    } else if (is(k, "territory")) {
      readJson(x, out.Territory);
    } else if (is(k, "roads")) {
      readJson(x, out.Roads);
    } else if (is(k, "bridges")) {
      readJson(x, out.Bridges);
    } else if (is(k, "deposits")) {
      readJson(x, out.Deposits);
    }
  });
}

// Unlike a delta, a snapshot states its empty collections: lists as [] and the two tables as {}.
// Only gameName, kings and deposits are left out when empty.
void writeJson(JsonWriter& o, const WorldSnapshot& in) {
  o.startObject();
  field(o, "tick", in.Tick);
  field(o, "tickHz", in.TickHz);
  field(o, "mapRadius", in.MapRadius);
  field(o, "youId", in.YouID);
  fieldOmitEmpty(o, "gameName", in.GameName);
  field(o, "paused", in.Paused);
  field(o, "tiles", in.Tiles);
  field(o, "players", in.Players);
  field(o, "buildings", in.Buildings);
  field(o, "settlers", in.Settlers);
  field(o, "animals", in.Animals);
  field(o, "donkeys", in.Donkeys);
  fieldOmitEmpty(o, "kings", in.Kings);
  field(o, "territory", in.Territory);
  field(o, "roads", in.Roads);
  // Bridges is a plain list here, so [] says there are none. The optional in StateDelta has a
  // third state, no change, which a full snapshot does not need.
  field(o, "bridges", in.Bridges);
  fieldOmitEmpty(o, "deposits", in.Deposits);
  o.endObject();
}

void readJson(JsonValue v, StateDelta& out) {
  // Also clears the optional Bridges, so a delta without that key leaves the bridges alone even if
  // the target carried a set before.
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "tick")) {
      readJson(x, out.Tick);
    } else if (is(k, "tiles")) {
      readJson(x, out.Tiles);
    } else if (is(k, "players")) {
      readJson(x, out.Players);
    } else if (is(k, "buildings")) {
      readJson(x, out.Buildings);
    } else if (is(k, "removedBuildings")) {
      // Removals travel as bare ids under their own key, apart from the full records of added or
      // changed buildings. Settlers, animals, donkeys and kings follow the same pattern.
      readJson(x, out.RemovedBuildings);
    } else if (is(k, "settlers")) {
      readJson(x, out.Settlers);
    } else if (is(k, "removedSettlers")) {
      readJson(x, out.RemovedSettlers);
    } else if (is(k, "animals")) {
      readJson(x, out.Animals);
    } else if (is(k, "removedAnimals")) {
      readJson(x, out.RemovedAnimals);
    } else if (is(k, "donkeys")) {
      readJson(x, out.Donkeys);
    } else if (is(k, "removedDonkeys")) {
      readJson(x, out.RemovedDonkeys);
    } else if (is(k, "kings")) {
      readJson(x, out.Kings);
    } else if (is(k, "removedKings")) {
      readJson(x, out.RemovedKings);
    } else if (is(k, "territory")) {
      readJson(x, out.Territory);
    } else if (is(k, "roads")) {
      readJson(x, out.Roads);
    } else if (is(k, "bridges")) {
      // A list, even [], makes the optional present and so replaces the whole set; null counts as
      // absent and keeps the bridges.
      readJson(x, out.Bridges);
    } else if (is(k, "deposits")) {
      readJson(x, out.Deposits);
    }
  });
}

// Omission here means no change, which keeps a quiet tick small: StateDelta{} is just {"tick":0}.
// The tick itself is always written, even at 0.
void writeJson(JsonWriter& o, const StateDelta& in) {
  o.startObject();
  field(o, "tick", in.Tick);
  fieldOmitEmpty(o, "tiles", in.Tiles);
  fieldOmitEmpty(o, "players", in.Players);
  fieldOmitEmpty(o, "buildings", in.Buildings);
  fieldOmitEmpty(o, "removedBuildings", in.RemovedBuildings);
  fieldOmitEmpty(o, "settlers", in.Settlers);
  fieldOmitEmpty(o, "removedSettlers", in.RemovedSettlers);
  fieldOmitEmpty(o, "animals", in.Animals);
  fieldOmitEmpty(o, "removedAnimals", in.RemovedAnimals);
  fieldOmitEmpty(o, "donkeys", in.Donkeys);
  fieldOmitEmpty(o, "removedDonkeys", in.RemovedDonkeys);
  fieldOmitEmpty(o, "kings", in.Kings);
  fieldOmitEmpty(o, "removedKings", in.RemovedKings);
  fieldOmitEmpty(o, "territory", in.Territory);
  fieldOmitEmpty(o, "roads", in.Roads);
  // A carried bridge set is written even when empty: it then removes every
  // bridge, which leaving the key out would not.
  if (in.Bridges) field(o, "bridges", *in.Bridges);
  fieldOmitEmpty(o, "deposits", in.Deposits);
  o.endObject();
}

void readJson(JsonValue v, MovementOrder& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "entityId")) {
      readJson(x, out.EntityID);
    } else if (is(k, "fromHex")) {
      readJson(x, out.FromHex);
    } else if (is(k, "toHex")) {
      readJson(x, out.ToHex);
    } else if (is(k, "startTick")) {
      readJson(x, out.StartTick);
    } else if (is(k, "arriveTick")) {
      readJson(x, out.ArriveTick);
    }
  });
}

// Nothing is omitted, as tick 0 and hex 0,0 are ordinary values. An order for s1 from 0,0 to 0,1
// during ticks 10 to 20 gives
// {"entityId":"s1","fromHex":{"q":0,"r":0},"toHex":{"q":0,"r":1},"startTick":10,"arriveTick":20}.
void writeJson(JsonWriter& o, const MovementOrder& in) {
  o.startObject();
  field(o, "entityId", in.EntityID);
  field(o, "fromHex", in.FromHex);
  field(o, "toHex", in.ToHex);
  field(o, "startTick", in.StartTick);
  field(o, "arriveTick", in.ArriveTick);
  o.endObject();
}

}  // namespace protocol
