#pragma once
// The waiting room of one game: its members and their colours, and the
// strength the bots will play at, until the creator starts it.

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "common/protocol/envelope.h"
#include "platform/image.h"

namespace scene {

// The strengths on offer, weakest first, as the wire names them.
inline constexpr const char* kBotStrengths[] = {
    protocol::BotStrengthEasy, protocol::BotStrengthMiddle, protocol::BotStrengthHard};

// The game lengths the creator chooses from, in seconds of game time.
inline constexpr int32_t kGameLengths[] = {1800, 3600, 5400, 7200};

// Where the waiting room's choice rows go, in interface units, for a room of
// this many players: the top of the colour squares, of the strength boxes
// and of the length boxes, and the box of index i in either of the two.
struct WaitingLayout {
  double ColorTop = 0;
  double BotsTop = 0;
  double LengthTop = 0;
  double HintsTop = 0;
  static constexpr double BoxW = 110, BoxH = 30, BoxGap = 10, Left = 30;
  double BoxX(int i) const { return Left + (BoxW + BoxGap) * i; }
};
WaitingLayout LayoutWaiting(size_t players, bool botsRow, bool lengthRow = false);

struct WaitingScreen {
  // The row the arrow keys change: 0 the colour, 1 the bots' strength, 2 the
  // game's length (the last two the creator's, and only with a server that
  // offers the choice).
  int row = 0;

  void Update(Context& ctx, const input::Actions& a, double dt);
  void Draw(Context& ctx, platform::Image& screen, platform::Image& ui);
  bool Handle(Context& ctx, const protocol::Envelope& e);
};

}  // namespace scene
