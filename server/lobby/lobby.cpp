/*
 * Turns each connection's messages into changes of sessions and games, and answers them. Received
 * decodes the envelope and dispatch picks a handler, which replies with an Error when it refuses.
 * Sessions name their game by id and look it up for each message, so the id of a removed game
 * simply finds nothing. A session goes through leave() before it gets a place in another game, and
 * through enterPlay() into a running one. Received and Closed hold a Call, which puts off closings
 * that arrive meanwhile, so sessions stay put while a handler works on them.
 */
#include "server/lobby/lobby.h"

#include <algorithm>
#include <random>

#include "common/protocol/envelope.h"
#include "server/base/log.h"
#include "server/bots/bot.h"
#include "server/lobby/ids.h"
#include "server/lobby/shared_text.h"
#include "server/world/commands.h"
#include "server/world/economy_save.h"
#include "server/world/simulation.h"
#include "server/world/world_gen.h"

namespace server {
namespace {

constexpr const char* CodeGameFull = "game_full";
constexpr const char* CodeGameNotFound = "game_not_found";
constexpr const char* CodeNotCreator = "not_creator";
constexpr const char* CodeNotInLobby = "not_in_lobby";
// Not one the client translates: it shows the message that comes with it.
constexpr const char* CodeSessionReplaced = "session_replaced";
constexpr const char* CodeTooManyGames = "too_many_games";

constexpr size_t MaxNameChars = 24;
// Counted in bytes, unlike the name limit, and checked before hashing.
constexpr size_t MaxClientIdBytes = 128;

// Trims white space and cuts the text after `maxChars` characters, never
// inside a UTF-8 sequence (the JSON reader has already checked the UTF-8).
std::string cleanName(std::string_view text, size_t maxChars) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // Only bytes that begin a character are counted, and the loop stops at the first byte of the one
  // too many. With maxChars 2, "aéb" (four bytes) stops at "b" with end at 3, which keeps both
  // bytes of "é".
  size_t chars = 0, end = 0;
  while (end < text.size()) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
      if (chars == maxChars) break;
      ++chars;
    }
    ++end;
  }
  std::string out(text.substr(0, end));
  // Control characters have no place in a name shown to others.
  std::erase_if(out, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  // May be empty, for example when the text was only spaces or control characters; the callers
  // then put in a default name.
  return out;
}

std::shared_ptr<const std::string> shared(common::Result<std::string> text) {
  return SharedText(std::move(text));
}

// An empty payload counts as a failure, so a handler whose payload is optional has to allow for
// that itself, as createGame does by testing for emptiness first.
template <typename T>
bool decodePayload(const std::string& payload, T& out) {
  return !payload.empty() && protocol::FromJson(payload, out).has_value();
}

}  // namespace

// The depth drops only after the queue is drained. A Closed that arrives during the draining
// therefore still sees a call under way and joins the queue, instead of running in the middle of
// another leave.
Lobby::Call::~Call() {
  if (l_.depth_ == 1) {
    // Leaving may send, and a send may end yet another connection: keep
    // going until none is left.
    while (!l_.closedLater_.empty()) {
      // The id is copied and taken off the queue before it is handled, because handling it can
      // append to the same vector and move its elements.
      const SessionId id = l_.closedLater_.front();
      l_.closedLater_.erase(l_.closedLater_.begin());
      l_.closed(id);
    }
  }
  --l_.depth_;
}

Lobby::Lobby(Sender send, Ender end, SaveStore* store, LobbyOptions options)
    : send_(std::move(send)), end_(std::move(end)), store_(store), options_(std::move(options)) {
  // The multiplication puts the 32 random bits into both halves of the seed: 5 gives
  // 0x0000000500000005, and the final 1 makes it 0x0000000500000006.
  nextSeed_ = options_.Seed ? options_.Seed : std::random_device{}() * 0x100000001ull + 1;
  if (store_) writer_ = std::make_unique<SaveWriter>(*store_);
  // Without a way back to the serving thread the outcomes could not be
  // handled in time, so then the games tick inside Tick.
  if (options_.TickThreads > 0 && options_.Post)
    pool_ = std::make_unique<TickPool>(options_.TickThreads);
}

Lobby::~Lobby() = default;

void Lobby::Opened(SessionId id, const std::string& address) {
  if (stopped_) return;
  Session s;
  s.Address = address;
  sessions_[id] = std::move(s);
}

void Lobby::Closed(SessionId id) {
  if (stopped_) return;
  if (depth_ > 0) {
    closedLater_.push_back(id);
    return;
  }
  // Leaving sends to the other players, which can close further connections; the Call makes those
  // wait their turn.
  Call call(*this);
  closed(id);
}

void Lobby::closed(SessionId id) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  // Leaving comes before erasing, since it needs the session's game and client hash to find the
  // seat. A session that replace() has already dropped does not get this far.
  leave(id, it->second);
  sessions_.erase(id);
}

void Lobby::send(SessionId id, std::shared_ptr<const std::string> text) {
  if (text) send_(id, std::move(text));
}

template <typename T>
void Lobby::send(SessionId id, std::string_view type, const T& payload) {
  send(id, shared(protocol::Encode(type, 0, payload)));
}

void Lobby::error(SessionId id, std::string_view code, std::string_view message) {
  send(id, "Error", protocol::Error{std::string(code), std::string(message)});
}

void Lobby::Received(SessionId id, std::string_view text) {
  if (stopped_) return;
  // Must be in place before the session is looked up: the handlers keep a reference to it
  // throughout, and a Closed handled at once could erase it.
  Call call(*this);
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  auto env = protocol::DecodeEnvelope(text);
  if (!env) {
    error(id, CodeBadRequest, "not a JSON object");
    return;
  }
  dispatch(id, it->second, env->Type, env->Payload);
}

// The order of the tests is a rule. Ping is answered even before Hello, and every handler below
// the Hello check may rely on the session having a name and a client hash.
void Lobby::dispatch(SessionId id, Session& s, const std::string& type,
                     const std::string& payload) {
  if (type == "Ping") {
    protocol::Ping ping;
    // The result is ignored on purpose of the reply: a Ping without a payload still gets its Pong.
    decodePayload(payload, ping);
    send(id, "Pong", protocol::Pong{ping.T});
    return;
  }
  if (type == "Hello") return hello(id, s, payload);
  if (!s.Hello) return error(id, CodeBadRequest, "say Hello first");
  if (type == "ListGames") return listGames(id);
  if (type == "CreateGame") return createGame(id, s, payload);
  if (type == "JoinGame") return joinGame(id, s, payload);
  if (type == "SetColor") return setColor(id, s, payload);
  if (type == "SetGameOptions") return setGameOptions(id, s, payload);
  if (type == "StartGame") return startGame(id, s, payload);
  if (type == "LeaveGame") return leaveGame(id, s);
  if (type == "DeleteGame") return deleteGame(id, s, payload);
  if (type == "TakeOver") return takeOver(id, s, payload);
  if (type == "Pause") return pause(id, s);
  if (IsWorldCommand(type)) return command(id, s, type, payload);
  error(id, CodeBadRequest, "unknown message type");
}

// Nothing in the session changes until all checks have passed, so a client whose Hello was refused
// can send another on the same connection.
void Lobby::hello(SessionId id, Session& s, const std::string& payload) {
  if (s.Hello) return error(id, CodeBadRequest, "Hello was already said");
  protocol::Hello h;
  if (!decodePayload(payload, h)) return error(id, CodeBadRequest, "Hello needs a payload");
  if (h.Proto != protocol::ProtocolVersion)
    return error(id, CodeBadRequest, "unsupported protocol version");
  if (h.ClientID.empty() || h.ClientID.size() > MaxClientIdBytes)
    return error(id, CodeBadRequest, "missing or oversized client id");
  const std::string hash = HashClientId(h.ClientID);
  // One installation, one connection. A client that comes back, for example
  // after its network dropped, takes over from its earlier connection,
  // which may otherwise linger until a time-out and keep its seat.
  std::vector<SessionId> earlier;
  // The ids are collected first because replace() erases from sessions_, which would invalidate
  // the iterator of this loop.
  for (const auto& [other, os] : sessions_)
    if (other != id && os.Hello && os.ClientHash == hash) earlier.push_back(other);
  // The earlier connection leaves its game as any player does: its seat in a running game stays
  // and can be joined again, while a seat in a waiting room is given up.
  for (SessionId other : earlier) replace(other);
  s.Hello = true;
  s.Name = cleanName(h.Name, MaxNameChars);
  if (s.Name.empty()) s.Name = "Player";
  s.ClientHash = hash;
  // Zero or less on the wire means no preference, which is kept as -1.
  s.ColorPref = h.ColorPref > 0 ? protocol::ColorFromWire(h.ColorPref) : -1;
  if (greeted_) greeted_(id);
  send(id, shared(protocol::Encode("Welcome", 0)));
}

void Lobby::listGames(SessionId id) {
  protocol::LobbyList list;
  for (const auto& [gid, g] : games_) {
    protocol::LobbyGameInfo info;
    info.GameID = g->ID;
    info.GameName = g->Name;
    info.Creator = g->CreatorName;
    info.Players = static_cast<int32_t>(g->Seats.size());
    info.MaxPlayers = g->MaxPlayers;
    info.Running = g->Running;
    info.Bots = g->Bots();
    info.BotStrength = StrengthName(g->Strength);
    info.Ended = g->Ended();
    list.Games.push_back(std::move(info));
  }
  send(id, "LobbyList", list);
}

Game* Lobby::find(const std::string& gameId) {
  auto it = games_.find(gameId);
  return it == games_.end() ? nullptr : it->second.get();
}

// Why `s` may not create one more game, or nothing when it may. A creator
// alone in its waiting room gives that room up by creating another, so that
// room counts against no cap.
const char* Lobby::capOnGames(const Session& s) const {
  // With a cap of 4, a creator of four games who sits alone in one that is still waiting counts as
  // having three, and may create another. This holds only because createGame calls leave() next,
  // which removes that room.
  auto it = games_.find(s.GameID);
  const Game* givenUp = it != games_.end() && !it->second->Running && it->second->Seats.size() == 1
                            ? it->second.get()
                            : nullptr;
  size_t all = 0, mine = 0, fromHere = 0;
  for (const auto& [gid, g] : games_) {
    if (g.get() == givenUp) continue;
    ++all;
    mine += g->CreatorHash == s.ClientHash;
    // Sessions without a known address are not held to the address cap, or they would all count as
    // one household.
    fromHere += !s.Address.empty() && g->CreatorAddress == s.Address;
  }
  if (all >= options_.MaxGames) return "the server holds as many games as it can";
  if (mine >= options_.MaxGamesPerCreator) return "you have created too many games";
  if (fromHere >= options_.MaxGamesPerAddress) return "too many games from your address";
  return nullptr;
}

void Lobby::createGame(SessionId id, Session& s, const std::string& payload) {
  protocol::CreateGame c;
  if (!payload.empty() && !decodePayload(payload, c))
    return error(id, CodeBadRequest, "bad CreateGame payload");
  if (c.MaxPlayers < 0 || c.MaxPlayers > PaletteSize)
    return error(id, CodeBadRequest, "maxPlayers out of range");
  // Checked before leave(), so that a refused request leaves the player in the game it was in.
  if (const char* cap = capOnGames(s)) return error(id, CodeTooManyGames, cap);
  leave(id, s);
  auto g = std::make_unique<Game>();
  do g->ID = RandomId('g');
  while (games_.count(g->ID));
  g->Name = cleanName(c.GameName, 40);
  if (g->Name.empty()) g->Name = s.Name;
  g->CreatorHash = s.ClientHash;
  g->CreatorName = s.Name;
  g->CreatorAddress = s.Address;
  g->LastPlayed = now();
  // Zero asks for the largest game, one seat for each colour of the palette.
  g->MaxPlayers = c.MaxPlayers == 0 ? PaletteSize : c.MaxPlayers;
  g->Strength = options_.Bots;
  g->LengthTicks = options_.GameLengthTicks;
  g->Seats.push_back({RandomId('p'), s.Name, g->FreeColor(s.ColorPref), false, s.ClientHash});
  g->Members.insert(id);
  s.GameID = g->ID;
  // Moving the pointer into the map does not move the Game itself, so this reference stays good
  // where g does not.
  Game& game = *g;
  games_[g->ID] = std::move(g);
  Log("game " + game.ID + " created by " + ShortHash(s.ClientHash));
  saveGame(game);
  broadcastLobby(game);
}

void Lobby::joinGame(SessionId id, Session& s, const std::string& payload) {
  protocol::JoinGame j;
  if (!decodePayload(payload, j) || j.GameID.empty())
    return error(id, CodeBadRequest, "bad JoinGame payload");
  Game* g = find(j.GameID);
  if (!g) return error(id, CodeGameNotFound, "no such game");
  if (g->Ended()) {
    // Anyone may see how a game ended; nobody plays it any more. The
    // joiner counts as its member so that leaving it is as from any game.
    leave(id, s);
    g->Members.insert(id);
    s.GameID = g->ID;
    return send(id, "GameEnded", *g->Result);
  }
  // Joining the room one already sits in only sends its state again. Going on to leave() would
  // give up the seat, and remove the game if it was the last one.
  if (s.GameID == g->ID && !g->Running) return broadcastLobby(*g);
  if (g->Running) {
    // A returning player goes straight back to its own seat.
    if (SeatInfo* seat = g->SeatOf(s.ClientHash)) {
      std::string player = seat->PlayerID;
      leave(id, s);
      // The world has to be back before enterPlay(), which may take a snapshot from it straight
      // away.
      if (!wake(*g)) {
        stopAfterFault(g->ID, "its save could not be loaded");
        return error(id, CodeGameNotFound, "the game could not be loaded");
      }
      return enterPlay(id, s, *g, player);
    }
    if (g->Bots() == 0) return error(id, CodeGameFull, "the game is running and has no bots");
    leave(id, s);
    // An offer does not make the session a member, so it gets none of the game's broadcasts. The
    // id is kept for takeOver(), which accepts a bot only from this game.
    s.OfferGame = g->ID;
    protocol::TakeoverOptions offer;
    offer.GameID = g->ID;
    for (const auto& seat : g->Seats)
      if (seat.IsBot) offer.Bots.push_back({seat.PlayerID, seat.Name, seat.Color});
    return send(id, "TakeoverOptions", offer);
  }
  // Someone who already has a seat gets in even when the room is full. That happens after a
  // restart, since the seats are saved but the connections are not.
  if (!g->SeatOf(s.ClientHash) && static_cast<int32_t>(g->Seats.size()) >= g->MaxPlayers)
    return error(id, CodeGameFull, "the game is full");
  // Cannot remove the game g points to: a session already in this waiting room returned further
  // up, so it is another game that is left, if any.
  leave(id, s);
  if (SeatInfo* seat = g->SeatOf(s.ClientHash)) {
    seat->Name = s.Name;
  } else {
    g->Seats.push_back({RandomId('p'), s.Name, g->FreeColor(s.ColorPref), false, s.ClientHash});
  }
  g->Members.insert(id);
  s.GameID = g->ID;
  g->LastPlayed = now();
  saveGame(*g);
  broadcastLobby(*g);
}

void Lobby::setColor(SessionId id, Session& s, const std::string& payload) {
  Game* g = find(s.GameID);
  if (!g || g->Running) return error(id, CodeNotInLobby, "not in a waiting room");
  protocol::SetColor c;
  if (!decodePayload(payload, c) || c.Color < 1 || c.Color > PaletteSize)
    return error(id, CodeBadRequest, "colour out of range");
  int32_t color = protocol::ColorFromWire(c.Color);
  SeatInfo* mine = g->SeatOf(s.ClientHash);
  if (!mine) return error(id, CodeNotInLobby, "no seat in this game");
  // The player's own seat is passed over, so choosing the colour one already has succeeds.
  for (const auto& seat : g->Seats)
    if (&seat != mine && seat.Color == color)
      return error(id, CodeBadRequest, "colour taken by another player");
  mine->Color = color;
  // Remembered for the session, so the next room it creates or joins is asked for the same colour.
  s.ColorPref = color;
  saveGame(*g);
  broadcastLobby(*g);
}

void Lobby::setGameOptions(SessionId id, Session& s, const std::string& payload) {
  Game* g = find(s.GameID);
  if (!g || g->Running) return error(id, CodeNotInLobby, "not in a waiting room");
  if (g->CreatorHash != s.ClientHash) return error(id, CodeNotCreator, "only the creator chooses");
  protocol::SetGameOptions o;
  if (!decodePayload(payload, o)) return error(id, CodeBadRequest, "bad SetGameOptions payload");
  // An empty strength and a length of 0 both mean "leave as it is", so a client can change one
  // option without knowing the other.
  if (!o.BotStrength.empty() && !ParseStrength(o.BotStrength, g->Strength))
    return error(id, CodeBadRequest, "botStrength must be easy, middle or hard");
  if (o.GameSeconds != 0) {
    if (o.GameSeconds < protocol::MinGameSeconds || o.GameSeconds > protocol::MaxGameSeconds)
      return error(id, CodeBadRequest, "gameSeconds out of range");
    // Widened before multiplying, so the product is computed in 64 bits.
    g->LengthTicks = int64_t{o.GameSeconds} * TickHz;
  }
  saveGame(*g);
  broadcastLobby(*g);
}

void Lobby::startGame(SessionId id, Session& s, const std::string& payload) {
  Game* g = find(s.GameID);
  if (!g || g->Running) return error(id, CodeNotInLobby, "not in a waiting room");
  if (g->CreatorHash != s.ClientHash) return error(id, CodeNotCreator, "only the creator starts");
  // The payload is optional and read leniently: a strength this server does
  // not know, or a length out of range, starts the game with what its
  // waiting room showed.
  protocol::StartGame start;
  if (decodePayload(payload, start)) {
    (void)ParseStrength(start.BotStrength, g->Strength);
    if (start.GameSeconds >= protocol::MinGameSeconds &&
        start.GameSeconds <= protocol::MaxGameSeconds)
      g->LengthTicks = int64_t{start.GameSeconds} * TickHz;
  }
  // Bots take every seat left over. With three people and MaxPlayers 8, n runs from 1 to 5 and the
  // seats end with "Bot 1" to "Bot 5".
  for (int32_t n = 1; static_cast<int32_t>(g->Seats.size()) < g->MaxPlayers; ++n)
    g->Seats.push_back({RandomId('p'), "Bot " + std::to_string(n), g->FreeColor(-1), true, ""});
  std::vector<Seat> seats;
  for (const auto& seat : g->Seats)
    seats.push_back({seat.PlayerID, seat.Name, seat.Color, seat.IsBot});
  // This world takes the current seed, and the seed of the next one is derived from it, so games
  // started one after the other do not share a seed.
  uint64_t seed = nextSeed_;
  nextSeed_ = Mix(nextSeed_, 0x5eed);
  // The world must be there and the game marked as running before the members enter below, since
  // entering sends them a snapshot of it.
  g->Sim = std::make_unique<World>(GenerateWorld(seed, seats, g->Name));
  g->Sim->DefaultBotStrength = g->Strength;
  g->Paused = false;
  g->Running = true;
  ticks_[g->ID] = 0;
  Log("game " + g->ID + " started with " + std::to_string(seats.size()) + " players, bots " +
      StrengthName(g->Strength));
  // A copy, because enterPlay() can insert into and erase from g->Members while this loop runs.
  std::set<SessionId> members = g->Members;
  for (SessionId m : members) {
    auto it = sessions_.find(m);
    if (it == sessions_.end()) continue;
    SeatInfo* seat = g->SeatOf(it->second.ClientHash);
    if (seat) enterPlay(m, it->second, *g, seat->PlayerID);
  }
  saveGame(*g);
}

// The caller must have woken the game and, if the session was in another one, left that. From here
// on the session is a member and receives what the game broadcasts.
void Lobby::enterPlay(SessionId id, Session& s, Game& g, const std::string& playerId) {
  s.GameID = g.ID;
  s.PlayerID = playerId;
  s.OfferGame.clear();
  g.Members.insert(id);
  g.IdleTicks = 0;
  g.LastPlayed = now();
  // Someone else playing this seat from another connection loses it: one
  // installation, one connection per seat.
  for (auto& [other, os] : sessions_)
    if (other != id && os.GameID == g.ID && os.PlayerID == playerId) {
      os.GameID.clear();
      os.PlayerID.clear();
      g.Members.erase(other);
      g.AwaitingSnapshot.erase(other);
    }
  if (g.Ticking) {
    // The world is on a tick thread: the snapshot is taken there, after the
    // next tick, and until it comes this member gets no delta.
    g.AwaitingSnapshot.insert(id);
    g.SnapshotsWanted.emplace_back(id, playerId);
    return;
  }
  send(id, "StateSnapshot", Snapshot(*g.Sim, playerId));
}

// Takes the session out of its game, or does nothing more than drop an offer when it has none. In
// a waiting room the seat goes too, and with the last seat the game itself, so a caller must not
// use a pointer to that game afterwards.
void Lobby::leave(SessionId id, Session& s) {
  s.OfferGame.clear();
  Game* g = find(s.GameID);
  s.GameID.clear();
  s.PlayerID.clear();
  if (!g) return;
  // Done before the broadcast below, so the new state goes only to those who remain.
  g->Members.erase(id);
  g->AwaitingSnapshot.erase(id);
  if (g->Running) return;  // the seat stays for when the player comes back
  std::erase_if(g->Seats, [&](const SeatInfo& seat) {
    return !seat.IsBot && seat.ClientHash == s.ClientHash;
  });
  // A waiting room nobody sits in goes, or a client that keeps creating
  // games and leaving them would fill the cap on games for everyone.
  if (g->Seats.empty()) {
    Log("game " + g->ID + " removed: its waiting room is empty");
    return removeGame(g->ID);
  }
  saveGame(*g);
  broadcastLobby(*g);
}

void Lobby::replace(SessionId earlier) {
  // The session must exist, and a Call must be under way: then a close caused by the sends below
  // is queued and the iterator stays valid until the erase.
  auto it = sessions_.find(earlier);
  error(earlier, CodeSessionReplaced, "this installation has connected again");
  leave(earlier, it->second);
  Log("a connection of " + ShortHash(it->second.ClientHash) + " was replaced by a newer one");
  // Forgotten at once: what still arrives from it is not acted on, and its
  // closing later finds nothing to undo.
  sessions_.erase(it);
  // Comes last, because the Ender closes the connection only after what was already sent, and so
  // the error above still goes out first.
  if (end_) end_(earlier);
}

// By value: the id often belongs to the game that is being removed.
void Lobby::removeGame(std::string gameId) {
  if (writer_) writer_->Remove(gameId);
  ticks_.erase(gameId);
  // A tick still out holds the world through its job's own pointer, so the world is not destroyed
  // under the tick thread.
  games_.erase(gameId);
}

void Lobby::leaveGame(SessionId id, Session& s) {
  // Someone who was only offered a takeover may leave as well, which withdraws the offer.
  if (s.GameID.empty() && s.OfferGame.empty()) return error(id, CodeNotInLobby, "not in a game");
  leave(id, s);
}

void Lobby::deleteGame(SessionId id, Session& s, const std::string& payload) {
  protocol::DeleteGame d;
  if (!decodePayload(payload, d) || d.GameID.empty())
    return error(id, CodeBadRequest, "bad DeleteGame payload");
  Game* g = find(d.GameID);
  if (!g) return error(id, CodeGameNotFound, "no such game");
  if (g->CreatorHash != s.ClientHash) return error(id, CodeNotCreator, "only the creator deletes");
  // Covers members, onlookers of an ended game and those with an offer. They are detached before
  // the game goes; the creator gets the new list instead of an error and need not be in the game
  // to delete it.
  for (auto& [other, os] : sessions_) {
    if (os.GameID != g->ID && os.OfferGame != g->ID) continue;
    os.GameID.clear();
    os.PlayerID.clear();
    os.OfferGame.clear();
    if (other != id) error(other, CodeGameNotFound, "the game was deleted");
  }
  Log("game " + g->ID + " deleted");
  removeGame(g->ID);
  listGames(id);
}

void Lobby::takeOver(SessionId id, Session& s, const std::string& payload) {
  protocol::TakeOver t;
  if (!decodePayload(payload, t) || t.PlayerID.empty())
    return error(id, CodeBadRequest, "bad TakeOver payload");
  // An offer is made only after the session has left its former game, and entering any game clears
  // it, so no leave() is needed here.
  Game* g = find(s.OfferGame);
  if (!g || !g->Running || g->Ended()) return error(id, CodeGameNotFound, "no takeover on offer");
  SeatInfo* seat = g->SeatByPlayer(t.PlayerID);
  if (!seat || !seat->IsBot) return error(id, CodeBadRequest, "no such bot");
  if (g->SeatOf(s.ClientHash)) return error(id, CodeBadRequest, "you already play this game");
  if (!wake(*g)) {
    stopAfterFault(g->ID, "its save could not be loaded");
    return error(id, CodeGameNotFound, "the game could not be loaded");
  }
  // The seat changes at once, although the world may learn of it only at its next tick. A second
  // player asking for the same bot meanwhile is refused by the IsBot test above.
  seat->IsBot = false;
  seat->Name = s.Name;
  seat->ClientHash = s.ClientHash;
  // The id and name are captured as copies, since the edit may run later on a tick thread, where
  // the session and the seat must not be touched.
  editWorld(*g, [player = seat->PlayerID, name = s.Name](World& w, TickOutcome&) {
    if (protocol::Player* p = w.FindPlayer(player)) {
      p->IsBot = false;
      p->Name = name;
      w.Pending.Players.insert(p->ID);
    }
  });
  Log("game " + g->ID + ": a bot was taken over by " + ShortHash(s.ClientHash));
  // Follows the edit so that the snapshot shows the person and not the bot. If the world is
  // ticking, both wait for the next tick, which applies edits before it takes snapshots.
  enterPlay(id, s, *g, seat->PlayerID);
  saveGame(*g);
}

void Lobby::broadcastLobby(Game& g) {
  protocol::LobbyState state;
  state.GameID = g.ID;
  state.GameName = g.Name;
  state.MaxPlayers = g.MaxPlayers;
  state.BotStrength = StrengthName(g.Strength);
  // Turns ticks back into the seconds clients choose, capped to what the 32-bit field can hold.
  state.GameSeconds = static_cast<int32_t>(std::min<int64_t>(g.LengthTicks / TickHz, INT32_MAX));
  for (const auto& seat : g.Seats) state.Players.push_back({seat.Name, seat.Color, seat.IsBot});
  for (SessionId m : g.Members) {
    auto it = sessions_.find(m);
    if (it == sessions_.end()) continue;
    // The one field that differs between receivers, so the message is encoded anew for each member
    // instead of being shared.
    state.YouAreCreator = it->second.ClientHash == g.CreatorHash;
    send(m, "LobbyState", state);
  }
}

void Lobby::broadcast(Game& g, std::shared_ptr<const std::string> text) {
  if (!text) return;
  for (SessionId m : g.Members)
    if (!g.AwaitingSnapshot.count(m)) send_(m, text);
}

}  // namespace server
