#pragma once
// The program's icon for desktops and package managers: the headquarters on
// a hex of meadow, in the square sizes icon themes ask for.

#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

// The sizes of the hicolor icon theme that launchers and software centres
// look up; every one is drawn from the same large picture.
const std::vector<int>& AppIconSizes();
// The icon at size x size pixels, transparent outside the hex.
Image AppIcon(int size);

}  // namespace assetgen
