#pragma once
// The messages in the game: the line that shows the newest one for a few
// seconds, and the overlay that lists them, newest first, and takes the view
// to the place of the one the player picks.

#include <cstdint>
#include <string>

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "client/state/messages.h"
#include "platform/image.h"

namespace scene {

// What a message says, in the current language.
std::string MessageText(const state::Message& m);

// The list's panel, centred on the screen, for `rows` visible rows.
inline constexpr int kMessageW = 680;
inline constexpr int kMessageRowH = 26;
// How many rows fit on a screen of this height, and where the panel and its
// first row stand.
int messageRowsShown(int screenH, size_t entries);
int messageLeft(int screenW);
int messageTop(int screenH, int rows);
inline int messageRowY(int screenH, int rows, int shownRow) {
  return messageTop(screenH, rows) + 44 + kMessageRowH * shownRow;
}

struct InGameScreen;

struct MessageList {
  // The selected message by its number in the log (see MessageLog::Told), so
  // that it stays selected while new ones come in above it.
  uint64_t selected = 0;
  bool pressed = false;

  // The row of the selected message, counted from the newest (0); the rows'
  // first shown one, so that the selection is always in view.
  int SelectedRow(const state::MessageLog& log) const;
  int FirstShown(const state::MessageLog& log, int rows) const;

  bool Update(Context& ctx, InGameScreen& game, const input::Actions& a);
  void Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const;

 private:
  // Moves the view to the selected message's place and answers whether the
  // list stays open: it closes once the view went there.
  bool go(Context& ctx, InGameScreen& game);
};

// The newest message's line over the game while it is fresh.
void drawMessageLine(UiFonts& fonts, platform::Image& ui, const state::Message& m, int screenW);

}  // namespace scene
