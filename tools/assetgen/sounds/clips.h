#pragma once
// The table of built-in sound clips: where each is stored in the asset set and
// the recipe that synthesises it.

#include <string>
#include <vector>

#include "common/result.h"
#include "tools/assetgen/sounds/dsp.h"

namespace assetgen {

struct SoundEntry {
  std::string path;  // "audio/click.wav"; the extension picks the file format
  Signal (*make)();
};

const std::vector<SoundEntry>& SoundTable();
// Every sound file the generator writes, relative to the output folder.
std::vector<std::string> SoundFileNames();
// The encoded file of one entry (WAV or Ogg Vorbis, mono, 48 000 Hz).
common::Result<std::vector<uint8_t>> GenerateSound(const SoundEntry& entry);

}  // namespace assetgen
