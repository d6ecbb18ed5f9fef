#pragma once
// The music playlist: the Ogg Vorbis and MP3 files of one folder.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/audio.h"

namespace audio {

struct Track {
  std::string Name;                                  // file name without folder
  std::shared_ptr<const std::vector<uint8_t>> Data;  // the encoded file
  // Decoded PCM: null until decoded; empty when decoding failed, and the
  // track is skipped from then on.
  std::shared_ptr<const platform::PCM> pcm;
};

// Files larger than this are not read: a track of this size would run for
// hours and its PCM would not fit in memory anyway.
constexpr uintmax_t kMaxMusicFileBytes = uintmax_t(256) << 20;

// musicExtension gives the lower-cased extension of a file name including its
// dot (".mp3"), or "" when the name has none.
std::string musicExtension(std::string_view name);

// loadPlaylist reads every ".mp3", ".oga" and ".ogg" file (in any letter case)
// of dir, unsorted. A missing folder is an empty playlist; any other listing
// failure is an error. Files that cannot be read, are empty or too large are
// left out silently.
common::Result<std::vector<Track>> loadPlaylist(const std::string& dir);

}  // namespace audio
