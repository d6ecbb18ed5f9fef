#pragma once
// Geometry of the trading post's panel, shared by its input and its drawing
// so that what a click hits is what is drawn there.

#include <string>
#include <vector>

#include "client/input/actions.h"
#include "client/scene/context.h"
#include "common/catalog/resources.h"
#include "common/hex/hex.h"
#include "platform/image.h"

namespace scene {

inline constexpr int kTradeW = 470;
inline constexpr int kTradeH = 556;
// Row 0 chooses the target, rows 1 to 17 the goods in catalogue order, and
// the last row is the apply button.
inline constexpr int kTradeRows = 19;
inline constexpr int kTradeApplyRow = kTradeRows - 1;
inline constexpr int kTradeMaxAmount = 99;

// The panel is centred on the screen, in whole pixels.
inline int tradeLeft(int screenW) {
  return (screenW - kTradeW) / 2;
}
inline int tradeTop(int screenH) {
  return (screenH - kTradeH) / 2;
}

// What lies under a point of the panel. Rows include their top edge and
// exclude their bottom one, so each pixel belongs to one row; the boxes
// include all their edges.
struct TradeHit {
  enum Kind { None, Close, Row, Minus, Plus, Apply };
  Kind kind = None;
  int row = -1;  // Row, Minus, Plus: 0 the target, 1…17 a good
};
TradeHit tradeHitAt(int screenW, int screenH, int mx, int my);

struct InGameScreen;

// The panel of one own finished trading post. It edits a copy of the post's
// configuration; nothing reaches the server until the player applies it.
struct TradePanel {
  hexmap::Hex hex;                // the post's own hex
  std::vector<std::string> tgts;  // the other players' ids, sorted
  int tgtIdx = 0;
  types::ResourceArray amt{};  // units of each good, in catalogue order
  int row = 0;
  // The left button went down while the panel was open.
  bool pressed = false;

  bool Update(Context& ctx, InGameScreen& game, const input::Actions& a);
  void Draw(Context& ctx, const InGameScreen& game, platform::Image& ui) const;

 private:
  void adjust(int d);
  // Returns false when the click closed the panel.
  bool click(Context& ctx, InGameScreen& game, int mx, int my);
  void sendTrade(Context& ctx, InGameScreen& game);
};

}  // namespace scene
