#pragma once
// The interface scale: how many pixels one unit of every screen, HUD and
// overlay takes. Chosen by the player (100 to 200 %) or from the display's
// density, and never so large that the tallest panel no longer fits.

namespace scene {

// The interface in units before scaling must have at least this much room:
// the build panel with a wrapped header and the trading post panel with its
// help line below are the tallest, the trading post panel the widest.
inline constexpr int kUiMinWidth = 800;
int UiMinHeight();

// The scale for a window of w × h pixels: `percent` when the player chose
// one (100 to 200), else one from `dpi` (96 dots per inch is 100 %, in
// steps of 25 %; 0 when unknown), then capped so that the interface fits
// and never below 1.
double UiScaleFor(int percent, double dpi, int w, int h);

// The scale the settings list steps to next: automatic (0), then 100, 125,
// 150, 175 and 200 %, then automatic again.
int NextUiScale(int percent);

}  // namespace scene
