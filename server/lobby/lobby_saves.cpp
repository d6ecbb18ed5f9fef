// Saving and loading the games. The serving thread or a game's tick thread
// only takes copies: the writer turns them into JSON and writes them on its
// own thread.

#include <algorithm>
#include <chrono>
#include <set>

#include "common/protocol/envelope.h"
#include "server/base/log.h"
#include "server/lobby/lobby.h"
#include "server/world/economy_save.h"
#include "server/world/save_check.h"

namespace server {

int64_t Lobby::now() const {
  if (options_.Now) return options_.Now();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

SavedGame Lobby::lobbyRecord(const Game& g) const {
  SavedGame out;
  out.ID = g.ID;
  out.Name = g.Name;
  out.CreatorHash = g.CreatorHash;
  out.CreatorName = g.CreatorName;
  out.MaxPlayers = g.MaxPlayers;
  out.Running = g.Running;
  out.Seats = g.Seats;
  out.LastPlayed = g.LastPlayed;
  out.BotStrength = static_cast<int32_t>(g.Strength);
  out.LengthTicks = g.LengthTicks;
  if (g.Result) {
    out.EndedAt = g.EndedAt;
    // Names were checked as UTF-8 when they arrived, so this cannot fail;
    // were it to, the game would come back as going on rather than be lost.
    if (auto json = protocol::ToJson(*g.Result)) out.ResultJson = std::move(*json);
  }
  return out;
}

void Lobby::saveGame(Game& g) {
  if (!writer_) return;
  if (g.Sim && g.Ticking) {
    // Its world is on a tick thread; the next tick copies it.
    g.SaveWanted = true;
    return;
  }
  g.SaveWanted = false;
  SavedGame saved = lobbyRecord(g);
  if (g.Sleeping) {
    saved.Seed = g.Sleeping->Seed;
    saved.NextId = g.Sleeping->NextId;
    saved.WorldJson = g.Sleeping->WorldJson;
    saved.EconomyJson = g.Sleeping->EconomyJson;
    return writer_->Put(g.ID, [saved = std::move(saved)] { return std::optional(saved); });
  }
  if (!g.Sim) {
    return writer_->Put(g.ID, [saved = std::move(saved)] { return std::optional(saved); });
  }
  // A copy of the world is cheap next to writing it as JSON, which the
  // writer's thread does.
  putWorld(g, std::make_shared<const World>(*g.Sim));
}

void Lobby::putWorld(const Game& g, std::shared_ptr<const World> world) {
  SavedGame saved = lobbyRecord(g);
  writer_->Put(g.ID, [saved = std::move(saved), world]() mutable -> std::optional<SavedGame> {
    saved.Seed = world->Seed;
    saved.NextId = world->NextId;
    auto json = protocol::ToJson(Snapshot(*world, ""));
    auto economy = EconomyJson(*world);
    if (!json || !economy) {
      // The last good save stays.
      Log("game " + saved.ID + ": world could not be written");
      return std::nullopt;
    }
    saved.WorldJson = std::move(*json);
    saved.EconomyJson = std::move(*economy);
    return saved;
  });
}

void Lobby::SaveAll() {
  saveAll(false);
}

void Lobby::saveAll(bool byTicks) {
  if (!writer_) return;
  Call call(*this);
  const int64_t t = now();
  for (const auto& [id, g] : games_) {
    // A game set aside was saved as it went to sleep, and an ended one as
    // it ended; neither has changed since.
    if (g->Sleeping || g->Ended()) continue;
    // A game being played counts as played until now.
    if (!g->Members.empty()) g->LastPlayed = t;
    if (byTicks && g->Sim)
      g->SaveWanted = true;
    else
      saveGame(*g);
  }
}

void Lobby::FlushSaves() {
  if (writer_) writer_->Flush();
}

void Lobby::Stop() {
  // The ticks that are out come back first, so that what they changed is
  // sent and saved.
  Settle();
  // Every connection hears why it ends before the saves hold up the serving
  // thread; the network sends what is queued before it closes them.
  {
    Call call(*this);
    for (const auto& [id, s] : sessions_)
      error(id, CodeServerStopping, "the server is stopping; games are saved");
  }
  SaveAll();
  FlushSaves();
  stopped_ = true;
}

common::Result<std::unique_ptr<World>> Lobby::loadWorld(const SleepingWorld& saved,
                                                        BotStrength bots) const {
  protocol::WorldSnapshot snap;
  if (!protocol::FromJson(saved.WorldJson, snap)) return common::Fail("saved world unreadable");
  if (auto r = CheckSavedWorld(snap, PaletteSize); !r)
    return common::Fail("saved world out of range: " + r.error().message);
  auto w = std::make_unique<World>(FromSnapshot(snap, saved.Seed, saved.NextId));
  w->DefaultBotStrength = bots;
  if (auto r = LoadEconomy(*w, saved.EconomyJson); !r)
    return common::Fail("saved economy unreadable: " + r.error().message);
  return w;
}

namespace {

// A seat that no game could have written: more seats than colours, a colour
// outside the palette, or a player id twice.
std::optional<std::string> badSeats(const SavedGame& s) {
  if (s.Seats.size() > static_cast<size_t>(PaletteSize))
    return std::to_string(s.Seats.size()) + " seats";
  std::set<std::string> ids;
  for (const auto& seat : s.Seats) {
    if (seat.Color < 0 || seat.Color >= PaletteSize)
      return "colour " + std::to_string(seat.Color) + " outside the palette";
    if (!ids.insert(seat.PlayerID).second) return "player " + seat.PlayerID + " seated twice";
  }
  return std::nullopt;
}

}  // namespace

common::Result<void> Lobby::Load() {
  if (!store_) return {};
  Call call(*this);
  auto saved = store_->LoadAll();
  if (!saved) return common::Unexpected{saved.error()};
  const int64_t t = now();
  for (auto& s : *saved) {
    if (auto bad = badSeats(s)) {
      Log("game " + s.ID + " skipped: " + *bad);
      continue;
    }
    auto g = std::make_unique<Game>();
    g->ID = s.ID;
    g->Name = s.Name;
    g->CreatorHash = s.CreatorHash;
    g->CreatorName = s.CreatorName;
    g->MaxPlayers = std::clamp(s.MaxPlayers, 1, PaletteSize);
    g->Seats = std::move(s.Seats);
    // Saves from before the age was kept start their count now.
    g->LastPlayed = s.LastPlayed > 0 ? s.LastPlayed : t;
    // Saves from before the creator chose play by the server's options.
    g->Strength = s.BotStrength >= static_cast<int32_t>(BotStrength::Easy) &&
                          s.BotStrength <= static_cast<int32_t>(BotStrength::Hard)
                      ? static_cast<BotStrength>(s.BotStrength)
                      : options_.Bots;
    g->LengthTicks = s.LengthTicks > 0 ? s.LengthTicks : options_.GameLengthTicks;
    if (!s.ResultJson.empty()) {
      protocol::GameEnded result;
      if (protocol::FromJson(s.ResultJson, result)) {
        g->Result = std::move(result);
        g->EndedAt = s.EndedAt > 0 ? s.EndedAt : t;
      } else {
        Log("game " + s.ID + ": its result is unreadable, so it goes on");
      }
    }
    if (!s.Running && g->Seats.empty()) {
      // Nobody can come back to a waiting room without seats.
      Log("game " + s.ID + ": empty waiting room dropped");
      if (writer_) writer_->Remove(s.ID);
      continue;
    }
    if (s.Running) {
      SleepingWorld world{s.Seed, s.NextId, std::move(s.WorldJson), std::move(s.EconomyJson)};
      // Read once to know it loads; nobody is connected yet, so the game
      // starts set aside and runs when its first player comes back.
      if (auto w = loadWorld(world, g->Strength); !w) {
        Log("game " + s.ID + " skipped: " + w.error().message);
        continue;
      }
      g->Running = true;
      g->Sleeping = std::move(world);
      ticks_[g->ID] = 0;
    }
    games_[g->ID] = std::move(g);
  }
  Log("restored " + std::to_string(games_.size()) + " games");
  forgetAbandoned();
  forgetEnded();
  return {};
}

// Games that nobody has entered for a long time go, with their saves: they
// hold places under the caps and disk space for players who left for good.
void Lobby::forgetAbandoned() {
  const int64_t t = now();
  std::vector<std::string> old;
  for (const auto& [id, g] : games_)
    if (g->Members.empty() && t - g->LastPlayed > options_.ForgetAfterSeconds) old.push_back(id);
  for (const auto& id : old) {
    Log("game " + id + " removed: nobody has played it for " +
        std::to_string(options_.ForgetAfterSeconds / 86400) + " days");
    for (auto& [sid, s] : sessions_)
      if (s.OfferGame == id) s.OfferGame.clear();
    removeGame(id);
  }
}

}  // namespace server

namespace server {

// Ended games stay long enough for their players to see the result, then go
// with their saves. Whoever still looks at one keeps the result on screen;
// the lobby only forgets that they were in it.
void Lobby::forgetEnded() {
  const int64_t t = now();
  std::vector<std::string> over;
  for (const auto& [id, g] : games_)
    if (g->Ended() && t - g->EndedAt >= options_.EndedKeepSeconds) over.push_back(id);
  for (const auto& id : over) {
    Log("game " + id + " removed: it ended " + std::to_string(options_.EndedKeepSeconds) +
        " s ago");
    for (auto& [sid, s] : sessions_) {
      if (s.GameID != id && s.OfferGame != id) continue;
      s.GameID.clear();
      s.PlayerID.clear();
      s.OfferGame.clear();
    }
    removeGame(id);
  }
}

}  // namespace server
