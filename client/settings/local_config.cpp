#include "client/settings/local_config.h"

#include <fcntl.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace settings {
namespace {

// Creates every missing folder of `dir` for the player alone (0700): the file
// inside holds the client id, which is all a player needs to prove who they
// are, so folders made for it show nothing to other users either. The mode is
// set again after mkdir, which the umask may have narrowed so far that the
// next folder could not be made inside.
bool makeDirs(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makeDirs(dir.substr(0, slash))) return false;
  if (::mkdir(dir.c_str(), 0700) == 0) return ::chmod(dir.c_str(), 0700) == 0;
  return errno == EEXIST;
}

// The folder that holds the file is the settings' own, so a mode left wider
// by an older client or by hand is taken back to 0700. Folders above it, such
// as ~/.config, belong to the player's system and keep their modes.
common::Result<void> makePrivate(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0)
    return common::Fail("cannot read " + dir + ": " + std::strerror(errno));
  if ((st.st_mode & 0777) == 0700) return {};
  if (::chmod(dir.c_str(), 0700) != 0)
    return common::Fail("cannot make " + dir + " private: " + std::strerror(errno));
  return {};
}

}  // namespace

std::string ConfigPath() {
  std::string home;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
    home = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    home = std::string(h) + "/.config";
  } else {
    return "";
  }
  return home + "/kolta2d/client.json";
}

LocalConfig DecodeLocalConfig(std::string_view json) {
  LocalConfig c;
  simdjson::dom::parser parser;
  simdjson::padded_string padded(json);
  simdjson::dom::element doc;
  if (parser.parse(padded).get(doc) != simdjson::SUCCESS) return c;
  simdjson::dom::object obj;
  if (doc.get_object().get(obj) != simdjson::SUCCESS) return c;
  for (auto field : obj) {
    const std::string_view key = field.key;
    const simdjson::dom::element v = field.value;
    std::string_view s;
    bool b = false;
    int64_t n = 0;
    if (key == "clientId" && v.get_string().get(s) == simdjson::SUCCESS) c.ClientID = s;
    if (key == "name" && v.get_string().get(s) == simdjson::SUCCESS) c.Name = s;
    if (key == "language" && v.get_string().get(s) == simdjson::SUCCESS) c.Language = s;
    if (key == "color" && v.get_int64().get(n) == simdjson::SUCCESS && n >= INT_MIN && n <= INT_MAX)
      c.Color = int(n);
    if (key == "musicOff" && v.get_bool().get(b) == simdjson::SUCCESS) c.MusicOff = b;
    if (key == "weatherOff" && v.get_bool().get(b) == simdjson::SUCCESS) c.WeatherOff = b;
    if (key == "reducedFx" && v.get_bool().get(b) == simdjson::SUCCESS) c.ReducedFx = b;
    if (key == "fullscreen" && v.get_bool().get(b) == simdjson::SUCCESS) c.Fullscreen = b;
    if (key == "edgeScroll" && v.get_bool().get(b) == simdjson::SUCCESS) c.EdgeScroll = b;
    if (key == "buildHelpOff" && v.get_bool().get(b) == simdjson::SUCCESS) c.BuildHelpOff = b;
    // A scale out of range is not the player's choice: automatic again.
    if (key == "uiScale" && v.get_int64().get(n) == simdjson::SUCCESS)
      c.UiScale = n >= 100 && n <= 200 ? int(n) : 0;
    // Only the rates the settings offer; any other is the default again.
    if (key == "frameRate" && v.get_int64().get(n) == simdjson::SUCCESS)
      c.FrameRate =
          std::find(std::begin(kFrameRates), std::end(kFrameRates), n) != std::end(kFrameRates)
              ? int(n)
              : kFrameRates[0];
  }
  return c;
}

std::string EncodeLocalConfig(const LocalConfig& c) {
  rapidjson::StringBuffer buf;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
  w.SetIndent(' ', 2);
  w.StartObject();
  w.Key("clientId");
  w.String(c.ClientID.data(), rapidjson::SizeType(c.ClientID.size()));
  w.Key("name");
  w.String(c.Name.data(), rapidjson::SizeType(c.Name.size()));
  w.Key("language");
  w.String(c.Language.data(), rapidjson::SizeType(c.Language.size()));
  w.Key("color");
  w.Int(c.Color);
  if (c.MusicOff) {
    w.Key("musicOff");
    w.Bool(true);
  }
  if (c.WeatherOff) {
    w.Key("weatherOff");
    w.Bool(true);
  }
  if (c.ReducedFx) {
    w.Key("reducedFx");
    w.Bool(true);
  }
  if (c.Fullscreen) {
    w.Key("fullscreen");
    w.Bool(true);
  }
  if (c.EdgeScroll) {
    w.Key("edgeScroll");
    w.Bool(true);
  }
  if (c.BuildHelpOff) {
    w.Key("buildHelpOff");
    w.Bool(true);
  }
  if (c.UiScale != 0) {
    w.Key("uiScale");
    w.Int(c.UiScale);
  }
  if (c.FrameRate != kFrameRates[0]) {
    w.Key("frameRate");
    w.Int(c.FrameRate);
  }
  w.EndObject();
  return std::string(buf.GetString(), buf.GetSize());
}

LocalConfig LoadLocalConfig(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return DecodeLocalConfig(ss.str());
}

common::Result<void> SaveLocalConfig(const std::string& path, const LocalConfig& c) {
  if (path.empty()) return {};
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash);
  if (!makeDirs(dir)) return common::Fail("cannot create " + dir + ": " + std::strerror(errno));
  if (!dir.empty())
    if (auto r = makePrivate(dir); !r) return r;
  const std::string data = EncodeLocalConfig(c);
  const std::string tmp = path + ".tmp";
  // A temporary file left by a crash goes first, so that the one written here
  // is made afresh with the mode below and cannot be a link planted earlier.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT)
    return common::Fail("cannot remove " + tmp + ": " + std::strerror(errno));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return common::Fail("cannot write " + tmp + ": " + std::strerror(errno));
  // Owner-only before the first byte, as the client id is the player's only
  // credential; the rename keeps the mode, so an older, wider file is
  // replaced by a private one. Set explicitly: a restrictive umask must not
  // hide the file from the player, and a permissive one must not widen it.
  if (::fchmod(fd, 0600) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return common::Fail("cannot write " + tmp + ": " + std::strerror(err));
  }
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of nothing without an error would loop forever; call it full.
      const int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(tmp.c_str());
      return common::Fail("cannot write " + tmp + ": " + std::strerror(err));
    }
    done += size_t(n);
  }
  // errno is kept before close() and unlink() can overwrite it.
  int err = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return common::Fail("cannot write " + tmp + ": " + std::strerror(err));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return common::Fail("cannot replace " + path + ": " + std::strerror(errno));
  }
  return {};
}

std::string NewUUID() {
  std::random_device rd;  // the operating system's random source
  uint8_t b[16];
  for (int i = 0; i < 16; i += 4) {
    const uint32_t r = rd();
    std::memcpy(b + i, &r, 4);
  }
  b[6] = uint8_t((b[6] & 0x0F) | 0x40);
  b[8] = uint8_t((b[8] & 0x3F) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return out;
}

}  // namespace settings
