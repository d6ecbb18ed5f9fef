#include "client/settings/user_dirs.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

TEST(PicturesDir, ReadsUserDirsAsXdgUserDirDoes) {
  struct Case {
    const char* file;
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"", "/home/p", "/home/p/Pictures"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/p", "/home/p/Bilder"},
      {"XDG_PICTURES_DIR=\"/data/shots/\"", "/home/p", "/data/shots"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"", "/home/p", "/home/p/My \"Pics\""},
      // A disabled folder points at home itself.
      {"XDG_PICTURES_DIR=\"$HOME/\"", "/home/p", "/home/p"},
      // Not taken: relative, unquoted, unterminated, another $HOME…, a comment.
      {"XDG_PICTURES_DIR=\"Pictures\"", "/home/p", "/home/p/Pictures"},
      {"XDG_PICTURES_DIR=$HOME/Bilder", "/home/p", "/home/p/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder", "/home/p", "/home/p/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", "/home/p", "/home/p/Pictures"},
      {"# XDG_PICTURES_DIR=\"/x\"", "/home/p", "/home/p/Pictures"},
      {"XDG_PICTURES_DIRS=\"/x\"", "/home/p", "/home/p/Pictures"},
      // The last line wins.
      {"XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"", "/home/p", "/b"},
      // Without a home only an absolute folder can be told.
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", "", ""},
      {"XDG_PICTURES_DIR=\"/srv/pics\"", "", "/srv/pics"},
  };
  for (const Case& c : cases) EXPECT_EQ(PicturesDirFrom(c.file, c.home), c.want) << c.file;
}

}  // namespace
}  // namespace settings
