/*
 * Puts logged messages into words, runs the overlay that lists them and draws the one-line notice.
 * Update and Draw start from a selected message number, clamp it to what the log still holds, turn
 * it into a row counted from the newest and derive the first shown row from that. Both take the
 * layout from the same row and position functions, so a click lands on the row that was drawn.
 * Update answers false when the list is to close.
 */
#include "client/scene/message_list.h"

#include <algorithm>

#include "client/i18n/i18n.h"
#include "client/scene/in_game_screen.h"
#include "client/scene/ui.h"
#include "platform/vector.h"

namespace scene {
namespace {

using K = state::MessageKind;

constexpr int kMostRows = 16;
constexpr int kPanelExtra = 44 + 40;  // the title above the rows, the help line below

// Fractions are cut off and negative times read 0:00. Minutes run on past an hour: 125.7 gives
// 2:05 and 3600 gives 60:00.
std::string clockText(double seconds) {
  const int64_t s = std::max<int64_t>(0, int64_t(seconds));
  return fmt::sprintf("%d:%02d", s / 60, s % 60);
}

// The log's entry with number n, which must lie in the log.
const state::Message& entryOf(const state::MessageLog& log, uint64_t n) {
  // Told() - size is the number of the oldest entry held: with 20 told and 16 held, number 4 is at
  // index 0. A number below that would wrap around as unsigned.
  return log.Entries()[size_t(n - (log.Told() - log.Entries().size()))];
}

// The selection kept within the messages the log still holds.
uint64_t clampSelected(const state::MessageLog& log, uint64_t selected) {
  // An empty log has no valid range to clamp to, so callers test for emptiness before they use the
  // result as an entry's number.
  if (log.Entries().empty()) return selected;
  const uint64_t oldest = log.Told() - log.Entries().size();
  return std::clamp(selected, oldest, log.Told() - 1);
}

}  // namespace

std::string MessageText(const state::Message& m) {
  switch (m.Kind) {
    case K::SiteFinished:
      return i18n::T("msg.finished", i18n::BuildingName(m.Subject));
    case K::WorkerWanted:
      return i18n::T("msg.worker", i18n::BuildingName(m.Subject));
    case K::WorkersHungry:
      return m.Subject.empty() ? i18n::T("msg.hungry.any")
                               : i18n::T("msg.hungry", i18n::BuildingName(m.Subject));
    case K::TradeLeft:
      return m.Subject.empty() ? i18n::T("msg.tradeleft.any") : i18n::T("msg.tradeleft", m.Subject);
    case K::TradeArrived:
      return i18n::T("msg.tradein", m.Subject);
    case K::LandGained:
      return i18n::T("msg.land", m.Count);
    case K::CommandRefused:
      // The subject is already readable text here, so it goes in as it stands, not through
      // BuildingName.
      return i18n::T("msg.refused", m.Subject);
  }
  return {};
}

int messageRowsShown(int screenH, size_t entries) {
  // The panel leaves 80 pixels of the height free: a height of 400 fits (400 - 164) / 26 = 9 rows,
  // and 800 would fit 24 but stops at 16. The lower bound of one row also holds for an empty log,
  // whose notice needs a line.
  const int fit = std::max(1, (screenH - 80 - kPanelExtra) / kMessageRowH);
  return std::clamp(int(entries), 1, std::min(kMostRows, fit));
}

int messageLeft(int screenW) {
  return (screenW - kMessageW) / 2;
}

int messageTop(int screenH, int rows) {
  return (screenH - (kPanelExtra + kMessageRowH * rows)) / 2;
}

int MessageList::SelectedRow(const state::MessageLog& log) const {
  if (log.Entries().empty()) return 0;
  return int(log.Told() - 1 - clampSelected(log, selected));
}

int MessageList::FirstShown(const state::MessageLog& log, int rows) const {
  // Scrolls just far enough to put the selection on the last shown row: row 19 with 16 rows shown
  // starts at 4, while rows 0 to 15 start at 0.
  return std::max(0, SelectedRow(log) - rows + 1);
}

bool MessageList::go(Context& ctx, InGameScreen& game) {
  const state::MessageLog& log = game.messages;
  if (log.Entries().empty()) return true;
  const state::Message& m = entryOf(log, clampSelected(log, selected));
  if (!m.Place) return true;
  ctx.playSound("click");
  game.lookAt(ctx, *m.Place);
  return false;
}

bool MessageList::Update(Context& ctx, InGameScreen& game, const input::Actions& a) {
  // Comes before the test for an empty log, so that an empty list can be closed too.
  if (a.Cancel || a.Messages) return false;
  const state::MessageLog& log = game.messages;
  if (log.Entries().empty()) return true;
  // New messages may have pushed the selected one out of the log; the steps below compare and
  // count from a number that is still held.
  selected = clampSelected(log, selected);
  // Up goes to newer messages, toward the top of the list.
  if (a.NavUp && selected + 1 < log.Told()) ++selected;
  // Comparing with the oldest number before the decrement also keeps the unsigned number from
  // wrapping below zero.
  if (a.NavDown && selected > log.Told() - log.Entries().size()) --selected;
  // Enter and the pad's A; the mouse's click, which also confirms, goes by
  // the row it lands on below.
  if (a.Submit) return go(ctx, game);
  if (!a.PadConnected) {
    if (a.MouseLeftPressed) pressed = true;
    // A release counts only after a press seen here, so letting go of a button pressed before the
    // list opened picks nothing.
    if (a.MouseLeftReleased && pressed) {
      pressed = false;
      const int rows = messageRowsShown(ctx.screenH, log.Entries().size());
      const int my = ctx.uiMouseY(), mx = ctx.uiMouseX();
      const int top = messageRowY(ctx.screenH, rows, 0);
      const int left = messageLeft(ctx.screenW);
      if (mx >= left && mx < left + kMessageW && my >= top && my < top + rows * kMessageRowH) {
        // With 26-pixel rows, 62 pixels below the top is shown row 2; adding the first shown row
        // gives the row within the whole log.
        const int row = FirstShown(log, rows) + (my - top) / kMessageRowH;
        if (row < int(log.Entries().size())) {
          // Turns a row back into a number, the reverse of SelectedRow: with 5 told, row 2 is
          // message 2.
          selected = log.Told() - 1 - uint64_t(row);
          return go(ctx, game);
        }
      }
    }
  }
  return true;
}

void MessageList::Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const {
  UiFonts& fonts = ctx.fonts;
  const state::MessageLog& log = game.messages;
  const int screenW = ctx.screenW, screenH = ctx.screenH;
  const int rows = messageRowsShown(screenH, log.Entries().size());
  const double x0 = messageLeft(screenW), y0 = messageTop(screenH, rows);
  const double h = kPanelExtra + kMessageRowH * rows;
  platform::FillRect(ui, 0, 0, float(screenW), float(screenH), {0, 0, 0, 120}, false);
  platform::FillRect(ui, float(x0), float(y0), kMessageW, float(h), menuBG, false);
  platform::StrokeRect(ui, float(x0), float(y0), kMessageW, float(h), 2, hudPanelEdge);
  uiText(fonts, ui, i18n::T("msg.title"), true, hudText, x0 + 14, y0 + 10, 20);
  const double help = y0 + h - 28;
  uiText(fonts, ui, ctx.hint("msg.help", "msg.help.pad"), false, hudDim, x0 + 14, help, 13);
  if (log.Entries().empty()) {
    uiText(fonts, ui, i18n::T("msg.none"), false, hudDim, x0 + 14,
           messageRowY(screenH, rows, 0) + 4, 16);
    return;
  }
  const int first = FirstShown(log, rows), sel = SelectedRow(log);
  const auto& entries = log.Entries();
  for (int i = 0; i < rows && first + i < int(entries.size()); ++i) {
    const int row = first + i;
    // Entries lie oldest first and rows count from the newest, hence the index from the back: of
    // 20 entries, row 4 is index 15.
    const state::Message& m = entries[entries.size() - 1 - size_t(row)];
    const double ry = messageRowY(screenH, rows, i);
    if (row == sel)
      platform::FillRect(ui, float(x0 + 4), float(ry), kMessageW - 8, kMessageRowH, hudSelBG,
                         false);
    uiText(fonts, ui, clockText(m.Time), false, hudDim, x0 + 14, ry + 5, 14);
    // A message with a place is one the view can go to; the others read
    // dimmer.
    const platform::Color c = m.Place ? hudText : hudDim;
    // The text starts 80 pixels in, clear of the time, and its limit of 580 leaves 20 pixels at
    // the panel's right edge.
    uiText(fonts, ui, fitText(fonts, MessageText(m), false, 16, kMessageW - 100), false, c, x0 + 80,
           ry + 4, 16);
  }
}

void drawMessageLine(UiFonts& fonts, platform::Image& ui, const state::Message& m, int screenW) {
  // Shortened before it is measured, so the panel fits the text really drawn. A 1280-pixel screen
  // allows 800 pixels; below 600 the limit stays at 120.
  const std::string t = fitText(fonts, MessageText(m), true, 16, std::max(120, screenW - 480));
  const double w = uiTextW(fonts, t, true, 16);
  const double x = screenW * 0.5 - w / 2;
  panel(ui, x - 12, 84, w + 24, 28);
  uiText(fonts, ui, t, true, hudAccent, x, 88, 16);
}

}  // namespace scene
