/*
 * Answers questions about a game by scanning its seats. The seat pointers point into Seats, so
 * adding or removing a seat can invalidate them.
 */
#include "server/lobby/game.h"

#include <algorithm>

namespace server {

SeatInfo* Game::SeatOf(const std::string& clientHash) {
  // An empty hash names nobody and must not match a seat whose ClientHash is empty.
  if (clientHash.empty()) return nullptr;
  for (auto& s : Seats)
    if (!s.IsBot && s.ClientHash == clientHash) return &s;
  return nullptr;
}

SeatInfo* Game::SeatByPlayer(const std::string& playerId) {
  for (auto& s : Seats)
    if (s.PlayerID == playerId) return &s;
  return nullptr;
}

int32_t Game::Bots() const {
  return static_cast<int32_t>(
      std::count_if(Seats.begin(), Seats.end(), [](auto& s) { return s.IsBot; }));
}

int32_t Game::FreeColor(int32_t preferred) const {
  auto taken = [&](int32_t c) {
    return std::any_of(Seats.begin(), Seats.end(), [&](auto& s) { return s.Color == c; });
  };
  if (preferred >= 0 && preferred < PaletteSize && !taken(preferred)) return preferred;
  for (int32_t c = 0; c < PaletteSize; ++c)
    if (!taken(c)) return c;
  // Reached when all six colours are taken, so 0 is then a duplicate.
  return 0;
}

}  // namespace server
