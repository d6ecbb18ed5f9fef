#pragma once
// Geometry of the trading post's panel, shared by its input and its drawing
// so that what a click hits is what is drawn there.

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

}  // namespace scene
