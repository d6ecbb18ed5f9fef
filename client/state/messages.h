#pragma once
// The player's log of what just happened to them: a site finished, a
// workplace waiting for a worker, hungry workers, trade leaving and arriving,
// land gained, a command refused. Every kind but the last is derived here,
// in one place, from how the world model changed between two looks at it;
// the refusals come from the server's answers and are added by the screen.
// Times are game seconds, from the caller's clock, so tests drive it. Game
// thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>

#include "client/state/game.h"
#include "common/hex/hex.h"

namespace state {

enum class MessageKind {
  SiteFinished,   // Subject: the building kind
  WorkerWanted,   // Subject: the building kind
  WorkersHungry,  // Subject: the workplace's kind
  TradeLeft,      // Subject: the receiving player's name, if known
  TradeArrived,   // Subject: the sending player's name
  LandGained,     // Count: the hexes gained
  CommandRefused  // Subject: the server's answer as shown to the player
};

struct Message {
  MessageKind Kind = MessageKind::SiteFinished;
  double Time = 0;
  // Where it happened, for the camera to go to; none for what has no place.
  std::optional<hexmap::Hex> Place;
  std::string Subject;
  int32_t Count = 0;

  friend bool operator==(const Message&, const Message&) = default;
};

class MessageLog {
 public:
  // The same kind at the same place (or, for one without a place, anywhere),
  // and for a refusal the same text, is not told again within this many game
  // seconds.
  static constexpr double RepeatSeconds = 30;
  // How long the newest message stands as a line over the game.
  static constexpr double LineSeconds = 5;
  // The list keeps the newest ones; older ones go.
  static constexpr size_t MaxMessages = 50;

  // Compares the world with what it held at the previous look and logs what
  // changed for the own player at time `now`. The first look at a world, and
  // the first after a new snapshot, only remembers it: a world joined is not
  // news.
  void Observe(const Game& world, double now);
  // Logs m at m.Time unless the repeat rule holds it back; true when logged.
  bool Add(Message m);
  void Clear();

  // Oldest first.
  const std::deque<Message>& Entries() const { return entries_; }
  // How many messages were ever logged, those the list has let go included:
  // entry i is number Told() - Entries().size() + i, which stays the same
  // while newer ones come in.
  uint64_t Told() const { return toldCount_; }
  // The newest message while its line is still up at `now`; else nullptr.
  const Message* Line(double now) const;

 private:
  struct Seen {
    bool done = false;
    bool waiting = false;  // finished, wants a worker and nobody is free
  };
  struct DonkeySeen {
    std::string owner;
    bool loaded = false;
  };
  void remember(const Game& world);

  std::deque<Message> entries_;
  uint64_t toldCount_ = 0;
  // When each kind at each place was last told, for the repeat rule; older
  // entries are dropped as they run out.
  std::map<std::tuple<MessageKind, bool, int64_t, int64_t, std::string>, double> told_;

  bool known_ = false;
  uint64_t snapshots_ = 0;
  uint64_t revision_ = 0;
  std::string you_;
  std::map<std::string, Seen> buildings_;  // own ones
  std::map<std::string, bool> fed_;        // own settlers
  std::map<std::string, DonkeySeen> donkeys_;
  std::unordered_set<hexmap::Hex> land_;
};

}  // namespace state
