#pragma once
// Screenshots: the screen as a PNG file in the player's pictures folder.
// Game thread only (it reads the screen back from the GL context).

#include <ctime>
#include <string>

#include "common/result.h"
#include "platform/image.h"

namespace scene {

// Writes the screen's pixels to "kolta2d-YYYYMMDD-HHMMSS.png" (local time of
// `when`) in `dir`, creating the folder; a second picture in the same second
// gets "-2", "-3" … so that none is overwritten. Returns the file's path.
common::Result<std::string> WriteScreenshot(const platform::Image& screen, const std::string& dir,
                                            std::time_t when);

}  // namespace scene
