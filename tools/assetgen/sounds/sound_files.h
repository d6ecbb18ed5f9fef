#pragma once
// Writers for the two clip formats the game reads: 16-bit PCM WAV and Ogg
// Vorbis (through libvorbisenc). Both are deterministic for the same input.

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace assetgen {

// Samples are interleaved floats in -1…+1; values outside are clipped.
std::vector<uint8_t> EncodeWav(std::span<const float> samples, int channels, int rate);

// quality is libvorbisenc's VBR quality, -0.1…1. The stream serial number is
// fixed so that the same input always gives the same bytes.
common::Result<std::vector<uint8_t>> EncodeOggVorbis(std::span<const float> samples, int channels,
                                                     int rate, float quality);

}  // namespace assetgen
