/*
 * Converts the message records between JSON and structs, with one readJson and one writeJson
 * overload for each record. A reader resets its output, walks the object's fields and passes each
 * value whose key it knows to the readJson overload for that member's type, so nested values are
 * handled by overload resolution. A writer places its field calls between startObject and
 * endObject. Readers return nothing, so a key that was absent shows only as a member left at its
 * default. Each key is spelled separately in reader and writer, and the two spellings must agree
 * for a record to survive a round trip.
 */
#include "common/protocol/json_records.h"

namespace protocol {

void readJson(JsonValue v, Hello& out) {
  // Resetting first makes the result depend on the text alone. With only "name" present, ClientID,
  // ColorPref and Proto end at their defaults, even if the caller reuses a record that held other
  // values.
  out = {};
  // The lambda fills out by reference, one field at a time, so the order of keys in the text does
  // not matter. A key that matches no branch is ignored, which lets a sender add fields this
  // reader does not know.
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "name")) {
      readJson(x, out.Name);
    } else if (is(k, "clientId")) {
      readJson(x, out.ClientID);
    } else if (is(k, "colorPref")) {
      readJson(x, out.ColorPref);
    } else if (is(k, "proto")) {
      readJson(x, out.Proto);
    }
  });
}

void writeJson(JsonWriter& o, const Hello& in) {
  o.startObject();
  field(o, "name", in.Name);
  field(o, "clientId", in.ClientID);
  // Leaving out an empty value loses nothing: the reader resets the record first, so an absent key
  // reads back as the same empty member. The two fields above use the plain form.
  fieldOmitEmpty(o, "colorPref", in.ColorPref);
  fieldOmitEmpty(o, "proto", in.Proto);
  o.endObject();
}

void readJson(JsonValue v, Ping& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "t")) readJson(x, out.T);
  });
}

void writeJson(JsonWriter& o, const Ping& in) {
  o.startObject();
  field(o, "t", in.T);
  o.endObject();
}

// Pong has the same shape as Ping, so the object alone does not tell them apart. The caller must
// already know which record it expects, since the type of out picks the overload.
void readJson(JsonValue v, Pong& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "t")) readJson(x, out.T);
  });
}

void writeJson(JsonWriter& o, const Pong& in) {
  o.startObject();
  field(o, "t", in.T);
  o.endObject();
}

// Code and Message are read independently: a text with only one of the two still fills that one
// and leaves the other at its default.
void readJson(JsonValue v, Error& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "code")) {
      readJson(x, out.Code);
    } else if (is(k, "message")) {
      readJson(x, out.Message);
    }
  });
}

void writeJson(JsonWriter& o, const Error& in) {
  o.startObject();
  field(o, "code", in.Code);
  field(o, "message", in.Message);
  o.endObject();
}

void readJson(JsonValue v, LobbyGameInfo& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "gameId")) {
      readJson(x, out.GameID);
    } else if (is(k, "gameName")) {
      readJson(x, out.GameName);
    } else if (is(k, "creator")) {
      readJson(x, out.Creator);
    } else if (is(k, "players")) {
      // The key "players" also occurs in LobbyState. In both places the type of the member, not
      // the key, decides which readJson overload takes the value.
      readJson(x, out.Players);
    } else if (is(k, "maxPlayers")) {
      readJson(x, out.MaxPlayers);
    } else if (is(k, "running")) {
      readJson(x, out.Running);
    } else if (is(k, "bots")) {
      readJson(x, out.Bots);
    }
  });
}

void writeJson(JsonWriter& o, const LobbyGameInfo& in) {
  o.startObject();
  field(o, "gameId", in.GameID);
  field(o, "gameName", in.GameName);
  field(o, "creator", in.Creator);
  field(o, "players", in.Players);
  field(o, "maxPlayers", in.MaxPlayers);
  field(o, "running", in.Running);
  field(o, "bots", in.Bots);
  o.endObject();
}

void readJson(JsonValue v, LobbyList& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    // Only the key is known here; the overload for the type of Games takes the value apart.
    if (is(k, "games")) readJson(x, out.Games);
  });
}

void writeJson(JsonWriter& o, const LobbyList& in) {
  o.startObject();
  field(o, "games", in.Games);
  o.endObject();
}

void readJson(JsonValue v, LobbyPlayer& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "name")) {
      readJson(x, out.Name);
    } else if (is(k, "color")) {
      readJson(x, out.Color);
    } else if (is(k, "isBot")) {
      readJson(x, out.IsBot);
    }
  });
}

void writeJson(JsonWriter& o, const LobbyPlayer& in) {
  o.startObject();
  field(o, "name", in.Name);
  field(o, "color", in.Color);
  field(o, "isBot", in.IsBot);
  o.endObject();
}

// As the reset covers the whole record, Players from an earlier state never mix with those of the
// new one.
void readJson(JsonValue v, LobbyState& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "gameId")) {
      readJson(x, out.GameID);
    } else if (is(k, "gameName")) {
      readJson(x, out.GameName);
    } else if (is(k, "maxPlayers")) {
      readJson(x, out.MaxPlayers);
    } else if (is(k, "players")) {
      readJson(x, out.Players);
    } else if (is(k, "youAreCreator")) {
      readJson(x, out.YouAreCreator);
    }
  });
}

void writeJson(JsonWriter& o, const LobbyState& in) {
  o.startObject();
  field(o, "gameId", in.GameID);
  field(o, "gameName", in.GameName);
  field(o, "maxPlayers", in.MaxPlayers);
  field(o, "players", in.Players);
  field(o, "youAreCreator", in.YouAreCreator);
  o.endObject();
}

void readJson(JsonValue v, CreateGame& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "gameName")) {
      readJson(x, out.GameName);
    } else if (is(k, "maxPlayers")) {
      readJson(x, out.MaxPlayers);
    }
  });
}

void writeJson(JsonWriter& o, const CreateGame& in) {
  o.startObject();
  field(o, "gameName", in.GameName);
  field(o, "maxPlayers", in.MaxPlayers);
  o.endObject();
}

// JoinGame and DeleteGame carry the same single field.
template <typename T>
void readGameId(JsonValue v, T& out) {
  // Works for a record with a GameID member. The reset clears the whole of T, so a field added to
  // just one of the two records would be cleared here but not read; that record then needs a
  // reader of its own.
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "gameId")) readJson(x, out.GameID);
  });
}

// Counterpart of readGameId: both must use the same key, and a change to it reaches JoinGame and
// DeleteGame together.
template <typename T>
void writeGameId(JsonWriter& o, const T& in) {
  o.startObject();
  field(o, "gameId", in.GameID);
  o.endObject();
}

// These thin overloads keep the names readJson and writeJson usable for each record type, while T
// is deduced from the argument. JoinGame and DeleteGame stay distinct types although their text is
// the same.
void readJson(JsonValue v, JoinGame& out) {
  readGameId(v, out);
}
void writeJson(JsonWriter& o, const JoinGame& in) {
  writeGameId(o, in);
}
void readJson(JsonValue v, DeleteGame& out) {
  readGameId(v, out);
}
void writeJson(JsonWriter& o, const DeleteGame& in) {
  writeGameId(o, in);
}

void readJson(JsonValue v, SetColor& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "color")) readJson(x, out.Color);
  });
}

void writeJson(JsonWriter& o, const SetColor& in) {
  o.startObject();
  field(o, "color", in.Color);
  o.endObject();
}

// Not to be confused with TakeOver further down, which carries playerId alone: its reader would
// ignore the name and color written here.
void readJson(JsonValue v, TakeoverBot& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "playerId")) {
      readJson(x, out.PlayerID);
    } else if (is(k, "name")) {
      readJson(x, out.Name);
    } else if (is(k, "color")) {
      readJson(x, out.Color);
    }
  });
}

void writeJson(JsonWriter& o, const TakeoverBot& in) {
  o.startObject();
  field(o, "playerId", in.PlayerID);
  field(o, "name", in.Name);
  field(o, "color", in.Color);
  o.endObject();
}

void readJson(JsonValue v, TakeoverOptions& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "gameId")) {
      readJson(x, out.GameID);
    } else if (is(k, "bots")) {
      readJson(x, out.Bots);
    }
  });
}

void writeJson(JsonWriter& o, const TakeoverOptions& in) {
  o.startObject();
  field(o, "gameId", in.GameID);
  field(o, "bots", in.Bots);
  o.endObject();
}

void readJson(JsonValue v, TakeOver& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "playerId")) readJson(x, out.PlayerID);
  });
}

void writeJson(JsonWriter& o, const TakeOver& in) {
  o.startObject();
  field(o, "playerId", in.PlayerID);
  o.endObject();
}

void readJson(JsonValue v, PauseState& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "paused")) readJson(x, out.Paused);
  });
}

void writeJson(JsonWriter& o, const PauseState& in) {
  o.startObject();
  field(o, "paused", in.Paused);
  o.endObject();
}

// Reads the request as it stands. Whether the kind may stand on that hex is a question for the
// placement rules, not for this conversion.
void readJson(JsonValue v, PlaceBuilding& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "buildingType")) {
      readJson(x, out.BuildingType);
    } else if (is(k, "hex")) {
      readJson(x, out.Hex);
    }
  });
}

void writeJson(JsonWriter& o, const PlaceBuilding& in) {
  o.startObject();
  field(o, "buildingType", in.BuildingType);
  field(o, "hex", in.Hex);
  o.endObject();
}

// The order of the tiles in Path carries meaning. CheckRoad wants each tile beside the one before
// it: (0,0), (1,0), (2,0) is a chain, while (0,0), (2,0), (1,0) has a gap at its second tile.
void readJson(JsonValue v, BuildRoad& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "path")) readJson(x, out.Path);
  });
}

void writeJson(JsonWriter& o, const BuildRoad& in) {
  o.startObject();
  field(o, "path", in.Path);
  o.endObject();
}

// Demolish and SetPriority carry the same single field.
template <typename T>
void readHexOnly(JsonValue v, T& out) {
  // Needs only a Hex member in T. As with readGameId, a record that gains a second field can no
  // longer share this reader.
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "hex")) readJson(x, out.Hex);
  });
}

// Must write the key that readHexOnly looks for, as both records using the pair depend on it.
template <typename T>
void writeHexOnly(JsonWriter& o, const T& in) {
  o.startObject();
  field(o, "hex", in.Hex);
  o.endObject();
}

void readJson(JsonValue v, Demolish& out) {
  readHexOnly(v, out);
}
void writeJson(JsonWriter& o, const Demolish& in) {
  writeHexOnly(o, in);
}
void readJson(JsonValue v, SetPriority& out) {
  readHexOnly(v, out);
}
void writeJson(JsonWriter& o, const SetPriority& in) {
  writeHexOnly(o, in);
}

// The record is complete, not a patch: with only "hex" in the text, Target and Send come out at
// their defaults. An absent key cannot be told afterwards from one sent with the default value.
void readJson(JsonValue v, ConfigureTrade& out) {
  out = {};
  forEachField(v, [&](std::string_view k, JsonValue x) {
    if (is(k, "hex")) {
      readJson(x, out.Hex);
    } else if (is(k, "target")) {
      readJson(x, out.Target);
    } else if (is(k, "send")) {
      readJson(x, out.Send);
    }
  });
}

void writeJson(JsonWriter& o, const ConfigureTrade& in) {
  o.startObject();
  field(o, "hex", in.Hex);
  field(o, "target", in.Target);
  field(o, "send", in.Send);
  o.endObject();
}

}  // namespace protocol
