#pragma once
// Payload records of the lobby and command messages exchanged between client
// and server. Integers the protocol calls plain integers are 32-bit here; a
// value on the wire that does not fit is read as a wrong type.

#include <cstdint>
#include <string>
#include <vector>

#include "common/catalog/buildings.h"
#include "common/catalog/resources.h"
#include "common/hex/hex.h"
#include "common/protocol/fields.h"

namespace protocol {

// The protocol version a client announces in Hello.
inline constexpr int32_t ProtocolVersion = 4;

// Colours are 0-based palette indices everywhere except in messages from the
// client to the server, which carry the index plus one so that 0 can mean
// "no preference". These convert between the two.
inline int32_t ColorToWire(int32_t index) {
  if (index < 0) return 1;
  return index == INT32_MAX ? INT32_MAX : index + 1;
}
inline int32_t ColorFromWire(int32_t wire) {
  return wire > 0 ? wire - 1 : 0;
}

struct Hello {
  std::string Name;
  std::string ClientID;
  int32_t ColorPref = 0;  // palette index + 1
  int32_t Proto = 0;

  friend bool operator==(const Hello&, const Hello&) = default;
};

// The Hello a client sends: its preferred colour as index + 1 (so always at
// least 1) and the current protocol version.
Hello NewHello(std::string name, std::string clientId, int32_t colorIndex);

struct Ping {
  int64_t T = 0;  // sender's wall-clock time in milliseconds since 1970

  friend bool operator==(const Ping&, const Ping&) = default;
};

struct Pong {
  int64_t T = 0;  // the T of the answered Ping

  friend bool operator==(const Pong&, const Pong&) = default;
};

struct Error {
  std::string Code;
  std::string Message;

  friend bool operator==(const Error&, const Error&) = default;
};

struct LobbyGameInfo {
  std::string GameID;
  std::string GameName;
  std::string Creator;
  int32_t Players = 0;
  int32_t MaxPlayers = 0;
  bool Running = false;
  int32_t Bots = 0;
  // How well the server plays its bots ("easy", "middle", "hard"); empty
  // from a server that does not say.
  std::string BotStrength;
  // The game has ended: its result can be seen, it is no longer played.
  bool Ended = false;

  friend bool operator==(const LobbyGameInfo&, const LobbyGameInfo&) = default;
};

struct LobbyList {
  std::vector<LobbyGameInfo> Games;

  friend bool operator==(const LobbyList&, const LobbyList&) = default;
};

struct LobbyPlayer {
  std::string Name;
  int32_t Color = 0;  // palette index
  bool IsBot = false;

  friend bool operator==(const LobbyPlayer&, const LobbyPlayer&) = default;
};

struct LobbyState {
  std::string GameID;
  std::string GameName;
  int32_t MaxPlayers = 0;
  std::vector<LobbyPlayer> Players;
  bool YouAreCreator = false;
  // The bots' strength the game will start with; empty from a server that
  // lets nobody choose it, which then also takes no SetGameOptions.
  std::string BotStrength;
  // How long the game lasts once started, in seconds of game time; 0 from a
  // server whose games do not end.
  int32_t GameSeconds = 0;

  friend bool operator==(const LobbyState&, const LobbyState&) = default;
};

// The strengths a bot can be played at, as the wire names them.
inline constexpr const char* BotStrengthEasy = "easy";
inline constexpr const char* BotStrengthMiddle = "middle";
inline constexpr const char* BotStrengthHard = "hard";

// The game lengths a creator may choose from, in seconds of game time.
inline constexpr int32_t MinGameSeconds = 60;
inline constexpr int32_t MaxGameSeconds = 4 * 3600;

// The creator's choices in the waiting room. An empty field leaves that
// choice as it is.
struct SetGameOptions {
  std::string BotStrength;
  int32_t GameSeconds = 0;

  friend bool operator==(const SetGameOptions&, const SetGameOptions&) = default;
};

// The payload of "StartGame" is optional: without it (or without a known
// strength or a length in range) the game starts as its waiting room shows.
struct StartGame {
  std::string BotStrength;
  int32_t GameSeconds = 0;

  friend bool operator==(const StartGame&, const StartGame&) = default;
};

// One player's place in a finished game and the figures its score counts.
struct Standing {
  std::string PlayerID;
  std::string Name;
  int32_t Color = 0;  // palette index
  bool IsBot = false;
  int32_t Score = 0;
  int32_t Population = 0;
  int32_t Buildings = 0;  // finished, the headquarters not counted
  int32_t Land = 0;       // tiles of territory
  bool Schloss = false;   // a finished Schloss stands

  friend bool operator==(const Standing&, const Standing&) = default;
};

// Sent to every player of a game once it has ended, and to whoever joins
// it afterwards. The standings are best first; the first is the winner.
struct GameEnded {
  std::string GameID;
  std::string WinnerID;
  int32_t Seconds = 0;  // game time played
  std::vector<Standing> Standings;

  friend bool operator==(const GameEnded&, const GameEnded&) = default;
};

struct CreateGame {
  std::string GameName;
  int32_t MaxPlayers = 0;

  friend bool operator==(const CreateGame&, const CreateGame&) = default;
};

struct JoinGame {
  std::string GameID;

  friend bool operator==(const JoinGame&, const JoinGame&) = default;
};

struct DeleteGame {
  std::string GameID;

  friend bool operator==(const DeleteGame&, const DeleteGame&) = default;
};

struct SetColor {
  int32_t Color = 0;  // palette index + 1

  friend bool operator==(const SetColor&, const SetColor&) = default;
};

struct TakeoverBot {
  std::string PlayerID;
  std::string Name;
  int32_t Color = 0;  // palette index

  friend bool operator==(const TakeoverBot&, const TakeoverBot&) = default;
};

struct TakeoverOptions {
  std::string GameID;
  std::vector<TakeoverBot> Bots;

  friend bool operator==(const TakeoverOptions&, const TakeoverOptions&) = default;
};

struct TakeOver {
  std::string PlayerID;

  friend bool operator==(const TakeOver&, const TakeOver&) = default;
};

struct PauseState {
  bool Paused = false;

  friend bool operator==(const PauseState&, const PauseState&) = default;
};

struct PlaceBuilding {
  types::BuildingType BuildingType;
  hexmap::Hex Hex;

  friend bool operator==(const PlaceBuilding&, const PlaceBuilding&) = default;
};

struct BuildRoad {
  std::vector<hexmap::Hex> Path;  // the road's tiles in order

  friend bool operator==(const BuildRoad&, const BuildRoad&) = default;
};

struct Demolish {
  hexmap::Hex Hex;

  friend bool operator==(const Demolish&, const Demolish&) = default;
};

struct SetPriority {
  hexmap::Hex Hex;

  friend bool operator==(const SetPriority&, const SetPriority&) = default;
};

struct ConfigureTrade {
  hexmap::Hex Hex;     // the trading post
  std::string Target;  // receiving player id
  types::ResourceArray Send{};

  friend bool operator==(const ConfigureTrade&, const ConfigureTrade&) = default;
};

// The JSON keys of the records above, in the order they go on the wire.

template <>
struct Fields<Hello> {
  static constexpr auto List = std::tuple{
      Field("name", &Hello::Name),
      Field("clientId", &Hello::ClientID),
      Field("colorPref", &Hello::ColorPref, OmitEmpty),
      Field("proto", &Hello::Proto, OmitEmpty),
  };
};

template <>
struct Fields<Ping> {
  static constexpr auto List = std::tuple{Field("t", &Ping::T)};
};

template <>
struct Fields<Pong> {
  static constexpr auto List = std::tuple{Field("t", &Pong::T)};
};

template <>
struct Fields<Error> {
  static constexpr auto List = std::tuple{
      Field("code", &Error::Code),
      Field("message", &Error::Message),
  };
};

template <>
struct Fields<LobbyGameInfo> {
  static constexpr auto List = std::tuple{
      Field("gameId", &LobbyGameInfo::GameID),
      Field("gameName", &LobbyGameInfo::GameName),
      Field("creator", &LobbyGameInfo::Creator),
      Field("players", &LobbyGameInfo::Players),
      Field("maxPlayers", &LobbyGameInfo::MaxPlayers),
      Field("running", &LobbyGameInfo::Running),
      Field("bots", &LobbyGameInfo::Bots),
      Field("botStrength", &LobbyGameInfo::BotStrength, OmitEmpty),
      Field("ended", &LobbyGameInfo::Ended, OmitEmpty),
  };
};

template <>
struct Fields<LobbyList> {
  static constexpr auto List = std::tuple{Field("games", &LobbyList::Games)};
};

template <>
struct Fields<LobbyPlayer> {
  static constexpr auto List = std::tuple{
      Field("name", &LobbyPlayer::Name),
      Field("color", &LobbyPlayer::Color),
      Field("isBot", &LobbyPlayer::IsBot),
  };
};

template <>
struct Fields<LobbyState> {
  static constexpr auto List = std::tuple{
      Field("gameId", &LobbyState::GameID),
      Field("gameName", &LobbyState::GameName),
      Field("maxPlayers", &LobbyState::MaxPlayers),
      Field("players", &LobbyState::Players),
      Field("youAreCreator", &LobbyState::YouAreCreator),
      Field("botStrength", &LobbyState::BotStrength, OmitEmpty),
      Field("gameSeconds", &LobbyState::GameSeconds, OmitEmpty),
  };
};

template <>
struct Fields<SetGameOptions> {
  static constexpr auto List = std::tuple{
      Field("botStrength", &SetGameOptions::BotStrength, OmitEmpty),
      Field("gameSeconds", &SetGameOptions::GameSeconds, OmitEmpty),
  };
};

template <>
struct Fields<StartGame> {
  static constexpr auto List = std::tuple{
      Field("botStrength", &StartGame::BotStrength, OmitEmpty),
      Field("gameSeconds", &StartGame::GameSeconds, OmitEmpty),
  };
};

template <>
struct Fields<Standing> {
  static constexpr auto List = std::tuple{
      Field("playerId", &Standing::PlayerID),   Field("name", &Standing::Name),
      Field("color", &Standing::Color),         Field("isBot", &Standing::IsBot),
      Field("score", &Standing::Score),         Field("population", &Standing::Population),
      Field("buildings", &Standing::Buildings), Field("land", &Standing::Land),
      Field("schloss", &Standing::Schloss),
  };
};

template <>
struct Fields<GameEnded> {
  static constexpr auto List = std::tuple{
      Field("gameId", &GameEnded::GameID),
      Field("winnerId", &GameEnded::WinnerID),
      Field("seconds", &GameEnded::Seconds),
      Field("standings", &GameEnded::Standings),
  };
};

template <>
struct Fields<CreateGame> {
  static constexpr auto List = std::tuple{
      Field("gameName", &CreateGame::GameName),
      Field("maxPlayers", &CreateGame::MaxPlayers),
  };
};

template <>
struct Fields<JoinGame> {
  static constexpr auto List = std::tuple{Field("gameId", &JoinGame::GameID)};
};

template <>
struct Fields<DeleteGame> {
  static constexpr auto List = std::tuple{Field("gameId", &DeleteGame::GameID)};
};

template <>
struct Fields<SetColor> {
  static constexpr auto List = std::tuple{Field("color", &SetColor::Color)};
};

template <>
struct Fields<TakeoverBot> {
  static constexpr auto List = std::tuple{
      Field("playerId", &TakeoverBot::PlayerID),
      Field("name", &TakeoverBot::Name),
      Field("color", &TakeoverBot::Color),
  };
};

template <>
struct Fields<TakeoverOptions> {
  static constexpr auto List = std::tuple{
      Field("gameId", &TakeoverOptions::GameID),
      Field("bots", &TakeoverOptions::Bots),
  };
};

template <>
struct Fields<TakeOver> {
  static constexpr auto List = std::tuple{Field("playerId", &TakeOver::PlayerID)};
};

template <>
struct Fields<PauseState> {
  static constexpr auto List = std::tuple{Field("paused", &PauseState::Paused)};
};

template <>
struct Fields<PlaceBuilding> {
  static constexpr auto List = std::tuple{
      Field("buildingType", &PlaceBuilding::BuildingType),
      Field("hex", &PlaceBuilding::Hex),
  };
};

template <>
struct Fields<BuildRoad> {
  static constexpr auto List = std::tuple{Field("path", &BuildRoad::Path)};
};

template <>
struct Fields<Demolish> {
  static constexpr auto List = std::tuple{Field("hex", &Demolish::Hex)};
};

template <>
struct Fields<SetPriority> {
  static constexpr auto List = std::tuple{Field("hex", &SetPriority::Hex)};
};

template <>
struct Fields<ConfigureTrade> {
  static constexpr auto List = std::tuple{
      Field("hex", &ConfigureTrade::Hex),
      Field("target", &ConfigureTrade::Target),
      Field("send", &ConfigureTrade::Send),
  };
};

}  // namespace protocol
