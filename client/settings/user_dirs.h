#pragma once
// The player's pictures folder, found as `xdg-user-dir PICTURES` finds it:
// the XDG_PICTURES_DIR line of user-dirs.dirs in the XDG config home, which
// a desktop localises ("~/Bilder"), else ~/Pictures.

#include <string>
#include <string_view>

namespace settings {

// From the text of a user-dirs.dirs file and the home folder. A value must
// be quoted and either absolute or start with $HOME; anything else is not
// taken, as xdg-user-dir does not take it. Empty when home is empty and the
// file names no absolute folder.
std::string PicturesDirFrom(std::string_view userDirs, const std::string& home);

// Reads $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs).
std::string PicturesDir();

}  // namespace settings
