#pragma once
// Loading an effect clip from the built-in asset set into the game's PCM.

#include <optional>
#include <span>
#include <string_view>

#include "common/result.h"
#include "platform/asset_store.h"
#include "platform/audio.h"

namespace audio {

// decodeClip picks the decoder by the file's extension: ".ogg" is Ogg Vorbis,
// ".wav" is WAV (through SDL); anything else is an error. The result is
// resampled to 48 000 Hz stereo.
common::Result<platform::PCM> decodeClip(std::string_view path, std::span<const uint8_t> bytes);

// loadClip reads and decodes one clip. A clip that is missing, has an unknown
// extension or decodes to nothing gives no value silently; a decoding failure
// is logged as "audio: decode <path>: <error>".
std::optional<platform::PCM> loadClip(const platform::AssetStore& assets, std::string_view path);

}  // namespace audio
