#pragma once
// The JSON reader and writer of every record. Readers start from the zero
// record and fill in what the value holds; writers put the keys in the order
// the protocol lists them and leave out the fields marked "omitted when empty".

#include "common/protocol/entities.h"
#include "common/protocol/json_read.h"
#include "common/protocol/json_write.h"
#include "common/protocol/messages.h"

namespace protocol {

void readJson(JsonValue v, Hello& out);
void writeJson(JsonWriter& o, const Hello& in);
void readJson(JsonValue v, Ping& out);
void writeJson(JsonWriter& o, const Ping& in);
void readJson(JsonValue v, Pong& out);
void writeJson(JsonWriter& o, const Pong& in);
void readJson(JsonValue v, Error& out);
void writeJson(JsonWriter& o, const Error& in);
void readJson(JsonValue v, LobbyGameInfo& out);
void writeJson(JsonWriter& o, const LobbyGameInfo& in);
void readJson(JsonValue v, LobbyList& out);
void writeJson(JsonWriter& o, const LobbyList& in);
void readJson(JsonValue v, LobbyPlayer& out);
void writeJson(JsonWriter& o, const LobbyPlayer& in);
void readJson(JsonValue v, LobbyState& out);
void writeJson(JsonWriter& o, const LobbyState& in);
void readJson(JsonValue v, CreateGame& out);
void writeJson(JsonWriter& o, const CreateGame& in);
void readJson(JsonValue v, JoinGame& out);
void writeJson(JsonWriter& o, const JoinGame& in);
void readJson(JsonValue v, DeleteGame& out);
void writeJson(JsonWriter& o, const DeleteGame& in);
void readJson(JsonValue v, SetColor& out);
void writeJson(JsonWriter& o, const SetColor& in);
void readJson(JsonValue v, TakeoverBot& out);
void writeJson(JsonWriter& o, const TakeoverBot& in);
void readJson(JsonValue v, TakeoverOptions& out);
void writeJson(JsonWriter& o, const TakeoverOptions& in);
void readJson(JsonValue v, TakeOver& out);
void writeJson(JsonWriter& o, const TakeOver& in);
void readJson(JsonValue v, PauseState& out);
void writeJson(JsonWriter& o, const PauseState& in);
void readJson(JsonValue v, PlaceBuilding& out);
void writeJson(JsonWriter& o, const PlaceBuilding& in);
void readJson(JsonValue v, BuildRoad& out);
void writeJson(JsonWriter& o, const BuildRoad& in);
void readJson(JsonValue v, Demolish& out);
void writeJson(JsonWriter& o, const Demolish& in);
void readJson(JsonValue v, SetPriority& out);
void writeJson(JsonWriter& o, const SetPriority& in);
void readJson(JsonValue v, ConfigureTrade& out);
void writeJson(JsonWriter& o, const ConfigureTrade& in);
void readJson(JsonValue v, Tile& out);
void writeJson(JsonWriter& o, const Tile& in);
void readJson(JsonValue v, Player& out);
void writeJson(JsonWriter& o, const Player& in);
void readJson(JsonValue v, Building& out);
void writeJson(JsonWriter& o, const Building& in);
void readJson(JsonValue v, Settler& out);
void writeJson(JsonWriter& o, const Settler& in);
void readJson(JsonValue v, Animal& out);
void writeJson(JsonWriter& o, const Animal& in);
void readJson(JsonValue v, Donkey& out);
void writeJson(JsonWriter& o, const Donkey& in);
void readJson(JsonValue v, King& out);
void writeJson(JsonWriter& o, const King& in);
void readJson(JsonValue v, Deposit& out);
void writeJson(JsonWriter& o, const Deposit& in);
void readJson(JsonValue v, WorldSnapshot& out);
void writeJson(JsonWriter& o, const WorldSnapshot& in);
void readJson(JsonValue v, StateDelta& out);
void writeJson(JsonWriter& o, const StateDelta& in);
void readJson(JsonValue v, MovementOrder& out);
void writeJson(JsonWriter& o, const MovementOrder& in);

// Applies `m(record)` for every record type, for explicit instantiations.
#define KOLTA_PROTOCOL_RECORDS(m)                                                              \
  m(Hello) m(Ping) m(Pong) m(Error) m(LobbyGameInfo) m(LobbyList) m(LobbyPlayer) m(LobbyState) \
      m(CreateGame) m(JoinGame) m(DeleteGame) m(SetColor) m(TakeoverBot) m(TakeoverOptions)    \
          m(TakeOver) m(PauseState) m(PlaceBuilding) m(BuildRoad) m(Demolish) m(SetPriority)   \
              m(ConfigureTrade) m(Tile) m(Player) m(Building) m(Settler) m(Animal) m(Donkey)   \
                  m(King) m(Deposit) m(WorldSnapshot) m(StateDelta) m(MovementOrder)

}  // namespace protocol
