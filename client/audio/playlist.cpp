/*
 * Lists one folder, keeps the names whose extension marks them as music and loads each such file
 * whole into memory, still encoded. musicExtension decides by the name alone, readWhole turns a
 * path into bytes or null, and loadPlaylist gathers what is left into tracks whose pcm stays null.
 * A file that cannot be used costs only itself, while a failed listing costs the whole result.
 */
#include "client/audio/playlist.h"

#include <filesystem>
#include <fstream>

namespace audio {

namespace fs = std::filesystem;

std::string musicExtension(std::string_view name) {
  const size_t dot = name.find_last_of('.');
  // substr throws when its start is npos, so a name without a dot has to leave here.
  if (dot == std::string_view::npos) return "";
  // A dot in a folder name is no extension.
  if (name.find_first_of("/\\", dot) != std::string_view::npos) return "";
  std::string ext(name.substr(dot));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext;
}

namespace {

std::shared_ptr<const std::vector<uint8_t>> readWhole(const fs::path& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size == 0 || size > kMaxMusicFileBytes) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto data = std::make_shared<std::vector<uint8_t>>(size_t(size));
  in.read(reinterpret_cast<char*>(data->data()), std::streamsize(size));
  // A file that shrank while being read keeps what was there.
  data->resize(size_t(in.gcount()));
  if (data->empty()) return nullptr;
  return data;
}

}  // namespace

common::Result<std::vector<Track>> loadPlaylist(const std::string& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec == std::errc::no_such_file_or_directory) return std::vector<Track>{};
  if (ec) return common::Fail("open " + dir + ": " + ec.message());
  std::vector<Track> tracks;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeEc;
    if (it->is_directory(typeEc)) continue;
    const std::string name = it->path().filename().string();
    const std::string ext = musicExtension(name);
    if (ext != ".mp3" && ext != ".oga" && ext != ".ogg") continue;
    auto data = readWhole(it->path());
    if (!data) continue;
    tracks.push_back(Track{name, std::move(data), nullptr});
  }
  // A failed increment turns the iterator into the end iterator, so the loop stops as if it were
  // done and only ec tells the two apart. The tracks read so far are dropped.
  if (ec) return common::Fail("read " + dir + ": " + ec.message());
  return tracks;
}

}  // namespace audio
