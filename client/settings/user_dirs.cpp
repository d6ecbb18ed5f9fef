/*
 * Finds the user's pictures folder from the XDG user-dirs.dirs file. PicturesDir reads the
 * environment and the file, then hands the text to PicturesDirFrom, which does the parsing without
 * touching either. A missing file is the same as an empty one: the result is Pictures under the
 * home folder, or empty when no home is known.
 */
#include "client/settings/user_dirs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace settings {
namespace {

// The quoted value of a line `XDG_PICTURES_DIR="…"`, with backslash escapes
// undone; nothing when the line is not one.
bool quotedValue(std::string_view line, std::string& out) {
  constexpr std::string_view kName = "XDG_PICTURES_DIR";
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (!line.starts_with(kName)) return false;
  line.remove_prefix(kName.size());
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  // Requiring '=' next refuses longer names: XDG_PICTURES_DIR_OLD passes the prefix test but stops
  // here.
  if (line.empty() || line.front() != '=') return false;
  line.remove_prefix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.empty() || line.front() != '"') return false;
  out.clear();
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '"') return true;
    // The character after a backslash is taken literally, so an escaped quote does not end the
    // value.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    out += line[i];
  }
  return false;  // no closing quote
}

}  // namespace

std::string PicturesDirFrom(std::string_view userDirs, const std::string& home) {
  const std::string fallback = home.empty() ? "" : home + "/Pictures";
  std::string found;
  bool have = false;
  while (!userDirs.empty()) {
    const size_t nl = userDirs.find('\n');
    std::string_view line = userDirs.substr(0, nl);
    // A last line without a newline takes all that is left, which ends the loop.
    userDirs.remove_prefix(nl == std::string_view::npos ? userDirs.size() : nl + 1);
    std::string v;
    if (!quotedValue(line, v)) continue;
    // The last line that names the folder wins, as when the file is sourced.
    if (v.starts_with("$HOME")) {
      // The 5 is the length of "$HOME". "$HOME/Pics" leaves "/Pics" and is accepted; "$HOMEX/Pics"
      // leaves "X/Pics" and is skipped, as it names another variable.
      const std::string_view rest = std::string_view(v).substr(5);
      if (home.empty() || !(rest.empty() || rest.front() == '/')) continue;
      found = home + std::string(rest);
    } else if (v.starts_with("/")) {
      found = v;
    } else {
      continue;
    }
    have = true;
  }
  // Trailing slashes are cut below, but a lone "/" is kept.
  if (!have) return fallback;
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

std::string PicturesDir() {
  const char* h = std::getenv("HOME");
  // A relative HOME is treated as unknown.
  const std::string home = h && *h == '/' ? h : "";
  std::string configHome;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
    configHome = x;
  else if (!home.empty())
    configHome = home + "/.config";
  std::string text;
  if (!configHome.empty()) {
    std::ifstream in(configHome + "/user-dirs.dirs", std::ios::binary);
    std::ostringstream ss;
    if (in) ss << in.rdbuf();
    text = ss.str();
  }
  return PicturesDirFrom(text, home);
}

}  // namespace settings
