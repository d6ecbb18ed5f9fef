#pragma once
// Geometry of the demolition dialog's two buttons, shared by its input and its
// drawing.

namespace scene {

inline constexpr int kConfirmButtonW = 130;
inline constexpr int kConfirmButtonH = 44;

// The dialog button under (mx, my): 0 cancel, 1 demolish, -1 none.
int confirmButtonAt(int screenW, int screenH, int mx, int my);

}  // namespace scene
