/*
 * Turns the bytes of a sound clip into the game's PCM, choosing the decoder by file extension.
 * loadClip filters the path, reads the asset and calls decodeClip, which hands Ogg to DecodeAll
 * and WAV to SDL followed by a Converter. Errors travel up as results until loadClip logs them and
 * gives no value.
 */
#include "client/audio/clip.h"

#include <SDL.h>

#include <string>

#include "client/audio/convert.h"
#include "client/audio/decoder.h"
#include "common/log.h"

namespace audio {

namespace {

// The text after the last "." of the last path element, without the dot.
std::string_view extension(std::string_view path) {
  // Only the last path element counts: "audio.ogg/noext" has no extension.
  const size_t slash = path.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view() : base.substr(dot + 1);
}

common::Result<platform::PCM> decodeWav(std::span<const uint8_t> bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return common::Fail(SDL_GetError());
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The 1 makes SDL close rw, even when loading fails.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return common::Fail(SDL_GetError());
  // The stream takes the file's own sample format, channels and rate.
  Converter conv;
  platform::PCM out;
  auto s = conv.Start(spec.channels, spec.freq, out, spec.format);
  if (s) s = conv.PutBytes(buf, len, out);
  // Freed before s is checked, so the error return does not leak the buffer.
  SDL_FreeWAV(buf);
  if (!s) return common::Unexpected{s.error()};
  conv.Finish(out);
  return out;
}

}  // namespace

common::Result<platform::PCM> decodeClip(std::string_view path, std::span<const uint8_t> bytes) {
  const std::string_view ext = extension(path);
  if (ext == "ogg") return DecodeAll(Codec::OggVorbis, bytes);
  if (ext == "wav") return decodeWav(bytes);
  return common::Fail("unknown clip format");
}

std::optional<platform::PCM> loadClip(const platform::AssetStore& assets, std::string_view path) {
  const std::string_view ext = extension(path);
  // Checked before reading, so an unknown extension stays silent instead of being logged as a
  // decoding failure.
  if (ext != "ogg" && ext != "wav") return std::nullopt;
  auto bytes = assets.Read(path);
  if (!bytes) return std::nullopt;
  auto pcm = decodeClip(path, *bytes);
  if (!pcm) {
    common::LogLine("audio: decode " + std::string(path) + ": " + pcm.error().message);
    return std::nullopt;
  }
  if (pcm->empty()) return std::nullopt;
  return std::move(*pcm);
}

}  // namespace audio
